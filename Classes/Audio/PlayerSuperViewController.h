#pragma once
// PlayerSuperViewController: the full-screen music page. A dark background, the song's title in the bar with
// the singer's name under it, a large picture of the song, and under the picture the app's one music player
// bar with its lyric strip, playing the page's list. The page answers the remote control (play, pause, next,
// previous), keeps the now-playing information of the current track, and shares the track through the
// share board or by e-mail. Opened from a song row of a list or from the my-music list; the music stops when
// the page goes, unless a newer page has taken the bar meanwhile. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Audio/PlayerViewController.h"
#include "Content/NewsShareFlow.h"
#include "Model/AbstractScreens.h"
#include "Model/RecordAbstract.h"
#include "Shell/HXViewController.h"
#include "UIKit/Application.h"
#include "UIKit/ImageDownloader.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"

class PlayerSuperViewController : public HXViewController,
                                  public PlayerSuperViewControllerSetup,
                                  public DQPlayerDelegate,
                                  public ui::ImageDownloaderDelegate {
public:
    using Text = std::optional<std::string>;

    PlayerSuperViewController() = default;
    ~PlayerSuperViewController() override;
    std::string className() const override { return "PlayerSuperViewController"; }

    // The one player bar of every music page, made on first use in sequential mode with its controls
    // raised on screens other than the 4-inch one; it keeps the play mode chosen last from page to page.
    static const std::shared_ptr<PlayerViewController>& playerViewController();
    // Whether the bar is playing (holds a stream of) the song: its current track is the song's, by id and
    // address. The my-music list asks before it deletes a song's file.
    static bool isPlayingSong(const Abstract& song);

    // --- Set up, in this order, before the push.
    // YES hides the bar's download button (the songs are on the phone already); handed to the bar by
    // initPlayerViewController, so it must come first.
    void setDisableDownLoadBtn(bool disable) override { disableDownLoadBtn_ = disable; }
    bool disableDownLoadBtn() const { return disableDownLoadBtn_; }
    void setSongtitle(const Text& title) override { songtitle_ = title; }
    const Text& songtitle() const { return songtitle_; }
    void setSingerName(const Text& name) override { singerName_ = name; }
    const Text& singerName() const { return singerName_; }
    void setSingerPhotoUrl(const Text& url) override { singerPhotoUrl_ = url; }
    const Text& singerPhotoUrl() const { return singerPhotoUrl_; }
    // Hands the bar (made when there is none) the download flag, the tracks, the index and this page as its
    // delegate; the page keeps the tracks.
    void initPlayerViewController(const std::vector<TrackPtr>& tracks, long currentTrackIndex) override;
    const std::vector<TrackPtr>& songTracks() const { return songTracks_; }

    // --- The view
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    const std::shared_ptr<ui::ImageView>& singerPhoto() const { return singerPhoto_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    void backToParentViewController();

    // --- Tracks
    // The bar's current track; none when its index is outside the list.
    TrackPtr currentTrack() const;
    // The page's item, made afresh from the current track: its title, its picture and, as its link, the
    // song's address on the net. A track playing a downloaded file shares the address the song was
    // downloaded from, and a track with no address on the net shares no link: a file on the phone means
    // nothing to the people the link is sent to.
    std::shared_ptr<RecordAbstract> currentAbstract() const;
    // Title, singer and picture of the track; none clears them.
    void updateContentWithTrack(const TrackPtr& track);
    // A handler of kUpdateSingerPhotoNotificationName that the page never registers.
    void updateSingerPhoto(const ns::Notification& notification);
    void didClickPlayPrevious(int index) override;
    void didClickPlayNext(int index) override;

    // --- Remote control and now playing
    bool canBecomeFirstResponder() const override { return true; }
    void remoteControlReceivedWithEvent(ui::Event* event) override;
    // Title and singer of the current track, with the artwork when its picture is in the image cache; empty
    // without a current track.
    void configNowPlayingInfoCenter();
    // The picture from the image cache (memory, then disk), or none; a picture in neither is downloaded for
    // the now-playing artwork. Each call drops the download asked for before.
    ui::ImagePtr imageWithURL(const Text& url);
    void imageDownloaderDidFinishWithImage(ui::ImageDownloader& downloader, const ui::ImagePtr& image,
                                           const std::string& url, const ns::Dictionary& userInfo) override;

    // --- Sharing
    // The short link of the current track's address, asked for unless the page holds the one of that very
    // address: a share after a change of track asks again, and goes without a link until the answer.
    void generateWeiboShortLink();
    const Text& weiboShortLink() const { return shareFlow_->weiboShortLink(); }
    void setWeiboShortLink(const Text& link) { shareFlow_->setWeiboShortLink(link); }
    // The bar's share button: a new board with swipe-back off until it closes.
    void shareBarItemAction();
    void cellShareItemActionWithText(const Text& text);
    HXShareMessagePtr configShareMessage(const Text& copyText, int serviceType) const;
    void emailButtonAction();
    const std::shared_ptr<NewsShareFlow>& shareFlow() const { return shareFlow_; }

private:
    // Whether the app-wide bar still works for this page: its delegate is this page, alive or going away.
    bool ownsPlayer() const;
    void loadSingerPhoto(const Text& url);

    std::shared_ptr<NewsShareFlow> shareFlow_ = std::make_shared<NewsShareFlow>();
    std::shared_ptr<ui::Label> nameLabel_;
    bool disableDownLoadBtn_ = false;
    Text songtitle_;
    Text singerName_;
    Text singerPhotoUrl_;
    std::shared_ptr<ui::ImageView> singerPhoto_;
    std::vector<TrackPtr> songTracks_;
};
