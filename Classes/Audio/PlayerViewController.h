#pragma once
// PlayerViewController: the embeddable player bar. It plays a list of tracks one at a time through the
// streaming player in one of three modes (0 sequential, 1 single, 2 shuffle), shows the elapsed time, a seek
// slider and the duration once a second, hands the current track to the download, and tells its delegate
// after every change of track. Above the controls a strip shows the track's lyrics, following the playing
// position ten times a second. An embedder puts the view into its own and drives the bar; the bar is never
// pushed. Main thread: the stream's reports are moved to main before they touch a control.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Audio/LRCLyrics.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/ScheduledWork.h"
#include "Foundation/Timer.h"
#include "Media/StreamPlayer.h"
#include "Model/AbstractScreens.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/Slider.h"
#include "UIKit/TableView.h"
#include "UIKit/ViewController.h"

// Posted at each track start with the track's picture address (a std::optional<std::string>) as object.
inline constexpr const char* kUpdateSingerPhotoNotificationName = "kUpdateSingerPhotoNotificationName";

class DQPlayerDelegate {
public:
    virtual ~DQPlayerDelegate() = default;
    // After the new track started, with its index (also when the index did not change).
    virtual void didClickPlayPrevious(int /*index*/) {}
    virtual void didClickPlayNext(int /*index*/) {}
};

class PlayerViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::TableViewRowHeightDelegate {
public:
    enum PlayMode : std::int32_t { kSequential = 0, kSingle = 1, kShuffle = 2 };

    PlayerViewController();
    ~PlayerViewController() override;
    std::string className() const override { return "PlayerViewController"; }

    // --- Settings, before start.
    std::int32_t curreMusicModelType() const { return curreMusicModelType_; }
    void setCurreMusicModelType(std::int32_t mode) { curreMusicModelType_ = mode; }
    bool shouldReizeView() const { return shouldReizeView_; }
    void setShouldReizeView(bool resize) { shouldReizeView_ = resize; }
    bool disableDownLoadBtn() const { return disableDownLoadBtn_; }
    void setDisableDownLoadBtn(bool disable);
    const std::vector<TrackPtr>& tracks() const { return tracks_; }
    void setTracks(std::vector<TrackPtr> tracks) { tracks_ = std::move(tracks); }
    std::uint32_t currentTrackIndex() const { return currentTrackIndex_; }
    void setCurrentTrackIndex(std::uint32_t index) { currentTrackIndex_ = index; }
    std::weak_ptr<DQPlayerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<DQPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    double currentTime() const { return currentTime_; }
    void setCurrentTime(double seconds) { currentTime_ = seconds; }

    // --- The view's parts; the embedder may restyle or replace some.
    void viewDidLoad() override;
    const std::shared_ptr<ui::ImageView>& playerBackgroundView() const { return playerBackgroundView_; }
    const std::shared_ptr<ui::Slider>& progressSlider() const { return progressSlider_; }
    const ui::ButtonPtr& playerRightButton() const { return playModeButton_; }
    void setPlayerRightButton(ui::ButtonPtr button) { playModeButton_ = std::move(button); }
    const ui::ButtonPtr& downloadBtn() const { return downloadBtn_; }
    void setDownloadBtn(ui::ButtonPtr button) { downloadBtn_ = std::move(button); }
    const std::shared_ptr<ui::Label>& playTimeLabel() const { return playTimeLabel_; }
    const std::shared_ptr<ui::Label>& playTotalTimeLabel() const { return playTotalTimeLabel_; }
    const ui::ButtonPtr& buttonPrevious() const { return buttonPrevious_; }
    const ui::ButtonPtr& buttonPlayPause() const { return buttonPlayPause_; }
    const ui::ButtonPtr& buttonNext() const { return buttonNext_; }

    // --- Driving the bar.
    void start();
    void stop();
    void pause();
    void resume();
    void playPreviousTrack();
    void playNextTrack();
    void resetPlayButton();
    void hideDownloadButton();
    TrackPtr currentTrackData() const;
    const std::shared_ptr<media::StreamPlayer>& streamer() const { return streamer_; }

    // --- The controls' actions (a sender: the user pressed the button).
    void _actionPlayPause(ui::Control* sender);
    void _actionNext(ui::Control* sender);
    void _actionPrevious(ui::Control* sender);
    void _actionPlayModeChange(ui::Control* sender);
    void _actionSliderProgress(ui::Control& sender);
    void _actionDownload(ui::Control* sender);
    void _actionRandom(ui::Control* sender);
    void _actionStop(ui::Control* sender);
    void _actionSliderVolume(ui::Control* sender) { (void)sender; }

    // "m:ss": whole seconds, minutes without leading zeros.
    static std::string minuteTime(double seconds);
    static const char* toastForMode(std::int32_t mode);
    static const char* imageNameForMode(std::int32_t mode);

    // --- Lyrics.
    void addObserverForLRCNotification();
    void reqesutLRCForcurrentTrack();
    void resetLRCData();
    void requestMusicLRCSucceed(const ns::Notification& notification);
    void updateLRC(std::string_view text);
    void showLRCTable();
    void showTime();
    void displaySondWord(long second);
    void updateLrcTableView(long row);
    const LRCLyrics& lyrics() const { return lyrics_; }
    std::uint32_t curreLRCLineNumber() const { return curreLRCLineNumber_; }
    const std::shared_ptr<ui::TableView>& LRCTableView() const { return LRCTableView_; }
    ns::Timer* lrcTimer() const { return lrcTimer_.timer(); }
    ns::Timer* timer() const { return timer_.timer(); }

    long tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;

private:
    // What moved the bar on: the next button, a caller without a sender, or the end of a track.
    enum class NextTrigger { Button, Remote, End };
    void next(NextTrigger trigger);
    void _resetStreamer();
    void releaseStreamer();
    void enablePreviousAndNext();
    void updateStatus();
    void updateProgress();
    void updateBufferingRatio();
    void updateBufflerProgress(double ratio) { (void)ratio; }
    void setPlayImage();
    void addButtonAction(const ui::ButtonPtr& button, const char* selector,
                         void (PlayerViewController::*method)(ui::Control*));

    std::shared_ptr<ui::Label> playTimeLabel_;
    std::shared_ptr<ui::Label> playTotalTimeLabel_;
    ui::ButtonPtr buttonPrevious_;
    ui::ButtonPtr buttonPlayPause_;
    ui::ButtonPtr buttonNext_;
    ui::ButtonPtr playModeButton_;
    std::shared_ptr<ui::Slider> progressSlider_;
    std::uint32_t currentTrackIndex_ = 0;
    ns::ScheduledWork timer_;
    ns::ScheduledWork lrcTimer_;
    std::shared_ptr<ui::TableView> LRCTableView_;
    ui::ButtonPtr downloadBtn_;
    bool disableDownLoadBtn_ = false;
    std::shared_ptr<ui::ImageView> playerBackgroundView_;
    bool shouldReizeView_ = false;
    std::vector<TrackPtr> tracks_;
    LRCLyrics lyrics_;
    std::uint32_t curreLRCLineNumber_ = 0;
    std::shared_ptr<media::StreamPlayer> streamer_;
    std::int32_t curreMusicModelType_ = kSequential;
    std::weak_ptr<DQPlayerDelegate> delegate_;
    double currentTime_ = 0;
    ns::NotificationObservation lrcObserver_;
};
