#pragma once
// PlayerSuperViewController: the full-screen music page. It keeps the playlist and the track to start on, and
// shows the song's title in its bar and the singer's photo and name, with the app's one player bar under the
// photo playing the list from that track. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Audio/PlayerViewController.h"
#include "Model/AbstractScreens.h"
#include "Shell/HXViewController.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"

class PlayerSuperViewController : public HXViewController, public PlayerSuperViewControllerSetup {
public:
    ~PlayerSuperViewController() override;
    std::string className() const override { return "PlayerSuperViewController"; }

    // The one player bar of every music page, made on first use in sequential mode with its controls
    // raised on screens that need it.
    static const std::shared_ptr<PlayerViewController>& playerViewController();

    // YES hides the download button (the song is on the phone already); only before initPlayerViewController.
    void setDisableDownLoadBtn(bool disable) override;
    bool disableDownLoadBtn() const { return disableDownLoadBtn_; }
    void setSingerPhotoUrl(const std::optional<std::string>& url) override { singerPhotoUrl_ = url; }
    const std::optional<std::string>& singerPhotoUrl() const { return singerPhotoUrl_; }
    void setSingerName(const std::optional<std::string>& name) override { singerName_ = name; }
    const std::optional<std::string>& singerName() const { return singerName_; }
    void setSongtitle(const std::optional<std::string>& title) override { songtitle_ = title; }
    const std::optional<std::string>& songtitle() const { return songtitle_; }
    // The playlist and the track to start on; the download-button setting is fixed from here on.
    void initPlayerViewController(const std::vector<TrackPtr>& tracks, long currentTrackIndex) override;
    const std::vector<TrackPtr>& tracks() const { return tracks_; }
    long currentTrackIndex() const { return currentTrackIndex_; }

    void viewDidLoad() override;
    const std::shared_ptr<ui::ImageView>& photoView() const { return photoView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

private:
    bool disableDownLoadBtn_ = false;
    bool playerMade_ = false;
    std::optional<std::string> singerPhotoUrl_;
    std::optional<std::string> singerName_;
    std::optional<std::string> songtitle_;
    std::vector<TrackPtr> tracks_;
    long currentTrackIndex_ = 0;
    std::shared_ptr<ui::ImageView> photoView_;
    std::shared_ptr<ui::Label> nameLabel_;
};
