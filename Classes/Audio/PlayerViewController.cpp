/*
 * The bar that plays a list of tracks: viewDidLoad lays out the time labels, the seek slider and
 * the download, previous, play/pause, next and mode buttons, and start builds a stream for the
 * current index and a one-second progress timer. The stream's status, duration and buffering
 * reports are moved to the main queue and drive the play button, the slider and the labels. A
 * finished track goes through next, which, like previous, picks the new index by the play mode,
 * rebuilds the stream and tells the delegate. tracks_, currentTrackIndex_, curreMusicModelType_
 * and streamer_ are shared by all of these, and each new stream is made only after the old one is
 * released.
 */
#include "Audio/PlayerViewController.h"

#include "Core/CoreDunMar.h"
#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/Random.h"
#include "Foundation/RunLoop.h"
#include "Model/NewsManager.h"
#include "Model/Track.h"
#include "Render/Font.h"
#include "UIKit/Device.h"
#include "UIKit/Screen.h"
#include "Utility/UIImageStretch.h"
#include "Widgets/TipHandler.h"

namespace {

// The repeating timer made by start refreshes the slider and the time labels at this period, in
// seconds.
constexpr double kProgressInterval = 1.0;
// Height of the background strip, which stays pinned to the bottom of the root view through its
// flexible top margin.
constexpr double kBackgroundHeight = 110;
// Contexts that tell the stream's three observations apart.
int kStatusContext;
// Only the addresses of these variables matter: each report's context is compared with them, and
// their values are never read.
int kDurationContext;
int kBufferingRatioContext;

// What the stream is made for: the track's audio address.
class TrackAudioFile : public media::AudioFile {
public:
    // The stream keeps the track alive through this pointer for as long as it holds the file.
    explicit TrackAudioFile(TrackPtr track) : track_(std::move(track)) {}
    // A track without an address gets one no stream can play: its stream fails like any unplayable one.
    // A downloaded song whose file has gone since its track was made plays from its own address on the net.
    ns::URL audioFileURL() const override {
        static const ns::URL kNoAudio = *ns::URL::URLWithString("about:blank");
        const auto& url = track_->audioFileURL();
        // If the play address is missing, cannot be parsed, has no scheme or is itself a file
        // address, the stale file address is returned as it is and the stream fails on it.
        if (url && url->isFileURL() && !ns::FileManager::defaultManager().fileExistsAtPath(url->path())) {
            const auto remote = track_->playURL() ? ns::URL::URLWithString(*track_->playURL()) : std::nullopt;
            if (remote && remote->scheme() && !remote->isFileURL()) return *remote;
        }
        return url.value_or(kNoAudio);
    }

private:
    TrackPtr track_;
};

// The elapsed and total time labels: 9-point white text, centred, on a clear background.
std::shared_ptr<ui::Label> makeTimeLabel(const ui::Rect& frame) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::fontWithName("HelveticaNeue", 9));
    label->setTextAlignment(ui::NSTextAlignmentCenter);
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

ui::ButtonPtr makeButton(const ui::Rect& frame, const char* imageName) {
    auto button = std::make_shared<ui::Button>(frame, ui::UIButtonTypeCustom);
    button->setImage(ui::Image::imageNamed(imageName), ui::UIControlStateNormal);
    return button;
}

// Right edge of a button, used to place each control a fixed gap after the one before it.
double right(const ui::ButtonPtr& button) {
    return button->frame().origin.x + button->frame().size.width;
}

}  // namespace

// Off by default; it must be set before the view loads, since only viewDidLoad reads it.
PlayerViewController::PlayerViewController() {
    shouldReizeView_ = false;
}

// Releasing the stream removes its three observations before the stream is dropped.
PlayerViewController::~PlayerViewController() {
    releaseStreamer();
}

// Any value other than single or shuffle gets the sequential text.
const char* PlayerViewController::toastForMode(std::int32_t mode) {
    switch (mode) {
        case kSingle:
            return "单曲播放模式";
        case kShuffle:
            return "随机播放模式";
        default:
            return "顺序播放模式";
    }
}

const char* PlayerViewController::imageNameForMode(std::int32_t mode) {
    switch (mode) {
        case kSingle:
            return "music_setting_ single.png";
        case kShuffle:
            return "music_setting_random.png";
        default:
            return "music_setting_orderplayer.png";
    }
}

// Whole seconds as m:ss, for example 125.7 becomes 125, then "2:05"; zero, negative and NaN input
// all give "0:00".
std::string PlayerViewController::minuteTime(double seconds) {
    const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
    const long minutes = whole / 60;
    const long rest = whole % 60;
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

// Applies at once when the button exists; otherwise viewDidLoad reads the flag when it makes the
// button.
void PlayerViewController::setDisableDownLoadBtn(bool disable) {
    disableDownLoadBtn_ = disable;
    if (isViewLoaded() && downloadBtn_) downloadBtn_->setHidden(disable);
}

// Only a weak pointer is captured, so a button never keeps the bar alive and a touch after the bar
// is gone does nothing. shared_from_this requires the bar to be owned by a shared_ptr.
void PlayerViewController::addButtonAction(const ui::ButtonPtr& button, const char* selector,
                                           void (PlayerViewController::*method)(ui::Control*)) {
    // The bar's buttons act on touch-down.
    std::weak_ptr<PlayerViewController> weak =
        std::static_pointer_cast<PlayerViewController>(shared_from_this());
    button->addTarget(
        std::weak_ptr<const void>(weak), selector,
        [weak, method](ui::Control& sender, ui::Event*) {
            if (auto self = weak.lock()) ((*self).*method)(&sender);
        },
        ui::UIControlEventTouchDown);
}

void PlayerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::clearColor());
    const double W = root->bounds().size.width;
    const double H = root->bounds().size.height;

    playerBackgroundView_ =
        std::make_shared<ui::ImageView>(ui::Rect{0, H - kBackgroundHeight, W, kBackgroundHeight});
    playerBackgroundView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleTopMargin);
    root->addSubview(playerBackgroundView_);

    // The 4-inch screen keeps the controls where they are; other screens raise them when the embedder asks.
    const ui::Size pixels = ui::Screen::mainScreen().currentMode().size;
    const bool raise = shouldReizeView_ && !(pixels.width == 640 && pixels.height == 1136);
    // Worked: raised gives y0 71 and y1 79; otherwise 81 and 94. y0 is the row of the slider and
    // labels, and the buttons sit below y1.
    const double y0 = raise ? 71 : 81;
    const double y1 = raise ? y0 + 8 : y0 + 13;
    // Before iOS 7 the time labels are drawn 5 (total: 5.5) points lower than the slider.
    const bool before7 = !ui::systemVersionAtLeast("7.0");

    playTimeLabel_ = makeTimeLabel({15, y0 + (before7 ? 5 : 0), 30, 13});
    root->addSubview(playTimeLabel_);

    progressSlider_ = std::make_shared<ui::Slider>(ui::Rect{45, y0, 225, 13});
    auto thumb = ui::Image::imageNamed("silder_thum.png");
    progressSlider_->setThumbImage(thumb, ui::UIControlStateNormal);
    progressSlider_->setThumbImage(thumb, ui::UIControlStateHighlighted);
    progressSlider_->setMinimumTrackImage(ui::Image::imageNamed("music_ progress_played"),
                                          ui::UIControlStateNormal);
    progressSlider_->setMaximumTrackImage(
        UIImageStretch::stretchableImageByWidthCenter(ui::Image::imageNamed("silder_track1.png")),
        ui::UIControlStateNormal);
    // Continuous, so each change while dragging seeks the stream.
    progressSlider_->setContinuous(true);
    auto self = std::static_pointer_cast<PlayerViewController>(shared_from_this());
    progressSlider_->addTarget(self, "_actionSliderProgress:", &PlayerViewController::_actionSliderProgress,
                               ui::UIControlEventValueChanged);
    root->addSubview(progressSlider_);

    playTotalTimeLabel_ = makeTimeLabel({270, y0 + (before7 ? 5.5 : 0), 30, 13});
    root->addSubview(playTotalTimeLabel_);

    // With the gaps below, the buttons start at x 13, 60, 134, 220 and 280; the play button is
    // larger and placed higher so that the centres line up.
    downloadBtn_ = makeButton({13, y1 + 27, 25, 25}, "music_download.png");
    downloadBtn_->setHidden(disableDownLoadBtn_);
    addButtonAction(downloadBtn_, "_actionDownload:", &PlayerViewController::_actionDownload);
    root->addSubview(downloadBtn_);

    buttonPrevious_ = makeButton({right(downloadBtn_) + 22, y1 + 22, 40, 40}, "music_player_previous.png");
    addButtonAction(buttonPrevious_, "_actionPrevious:", &PlayerViewController::_actionPrevious);
    root->addSubview(buttonPrevious_);

    buttonPlayPause_ = makeButton({right(buttonPrevious_) + 34, y1 + 14, 52, 52}, "music_playe.png");
    addButtonAction(buttonPlayPause_, "_actionPlayPause:", &PlayerViewController::_actionPlayPause);
    root->addSubview(buttonPlayPause_);

    buttonNext_ = makeButton({right(buttonPlayPause_) + 34, y1 + 22, 40, 40}, "music_next.png");
    addButtonAction(buttonNext_, "_actionNext:", &PlayerViewController::_actionNext);
    root->addSubview(buttonNext_);

    playModeButton_ = makeButton({right(buttonNext_) + 20, y1 + 25, 30, 30}, "music_setting_orderplayer.png");
    addButtonAction(playModeButton_, "_actionPlayModeChange:", &PlayerViewController::_actionPlayModeChange);
    root->addSubview(playModeButton_);

    addObserverForLRCNotification();
}

// --- Driving

void PlayerViewController::start() {
    // Buttons are enabled for the mode before the stream is rebuilt; the timer is bound weakly, so
    // a tick after the bar is gone does nothing.
    enablePreviousAndNext();
    _resetStreamer();
    std::weak_ptr<PlayerViewController> weak =
        std::static_pointer_cast<PlayerViewController>(shared_from_this());
    timer_ = ns::ScheduledWork(ns::Timer::scheduledTimer(
        kProgressInterval, true, ns::bindWeak(weak, &PlayerViewController::updateProgress)));
}

// Stops both timers and the stream, then puts the buttons back in their idle state: download shown
// unless disabled, previous and next enabled, play image.
void PlayerViewController::stop() {
    timer_.reset();
    lrcTimer_.reset();
    if (streamer_) streamer_->stop();
    releaseStreamer();
    if (downloadBtn_ && !disableDownLoadBtn_) downloadBtn_->setHidden(false);
    if (buttonPrevious_) buttonPrevious_->setEnabled(true);
    if (buttonNext_) buttonNext_->setEnabled(true);
    setPlayImage();
}

void PlayerViewController::pause() {
    // Pauses only a stream that is neither paused nor idle, so repeated calls are harmless.
    if (!streamer_) return;
    const auto status = streamer_->status();
    if (status != media::StreamPlayerStatusPaused && status != media::StreamPlayerStatusIdle)
        streamer_->pause();
}

void PlayerViewController::resume() {
    if (!streamer_) return;
    const auto status = streamer_->status();
    if (status == media::StreamPlayerStatusPaused || status == media::StreamPlayerStatusIdle)
        streamer_->play();
}

// Shares the button path with a null sender, so the previous-track tip shows for remote use too.
void PlayerViewController::playPreviousTrack() {
    _actionPrevious(nullptr);
}

// The Remote trigger shows no tip, and at the end of a sequential list it restarts the last track
// instead of stopping.
void PlayerViewController::playNextTrack() {
    next(NextTrigger::Remote);
}

void PlayerViewController::resetPlayButton() {
    setPlayImage();
}

void PlayerViewController::hideDownloadButton() {
    if (downloadBtn_) downloadBtn_->setHidden(true);
}

TrackPtr PlayerViewController::currentTrackData() const {
    // The index is unsigned; any value at or past the end, including an empty list, gives null.
    return currentTrackIndex_ < tracks_.size() ? tracks_[currentTrackIndex_] : nullptr;
}

void PlayerViewController::setPlayImage() {
    if (buttonPlayPause_)
        buttonPlayPause_->setImage(ui::Image::imageNamed("music_playe.png"), ui::UIControlStateNormal);
}

// Only sequential mode limits the buttons: previous is off at index 0 and next is off at the last
// index. With an empty list last is -1, so previous is off and next stays on.
void PlayerViewController::enablePreviousAndNext() {
    bool previous = true;
    bool following = true;
    if (curreMusicModelType_ == kSequential) {
        const long last = static_cast<long>(tracks_.size()) - 1;
        previous = currentTrackIndex_ != 0;
        following = static_cast<long>(currentTrackIndex_) != last;
    }
    if (buttonPrevious_) buttonPrevious_->setEnabled(previous);
    if (buttonNext_) buttonNext_->setEnabled(following);
}

// --- The stream

void PlayerViewController::releaseStreamer() {
    if (!streamer_) return;
    // Paused first, then the observations are removed with the same contexts they were added with,
    // and only then is the stream dropped.
    streamer_->pause();
    const void* observer = static_cast<const void*>(this);
    streamer_->removeObserver(observer, "status", &kStatusContext);
    streamer_->removeObserver(observer, "duration", &kDurationContext);
    streamer_->removeObserver(observer, "bufferingRatio", &kBufferingRatioContext);
    streamer_.reset();
}

void PlayerViewController::_resetStreamer() {
    // The old stream goes first so its reports stop; an index outside the list leaves no stream at
    // all and only shows the play image.
    releaseStreamer();
    if (currentTrackIndex_ >= tracks_.size()) {
        setPlayImage();
        return;
    }
    resetLRCData();
    const TrackPtr track = tracks_[currentTrackIndex_];
    streamer_ = media::StreamPlayer::streamerWithAudioFile(std::make_shared<TrackAudioFile>(track));

    // Reports are handed to main without waiting; one from a stream let go since is dropped there.
    std::weak_ptr<PlayerViewController> weak =
        std::static_pointer_cast<PlayerViewController>(shared_from_this());
    // Kept weakly so that a report queued before a track change can tell it came from a stream
    // that has since been replaced.
    std::weak_ptr<media::StreamPlayer> stream = streamer_;
    auto report = [weak, stream](const std::string&, const ns::Dictionary&, void* context) {
        dispatch::Queue::main()->async([weak, stream, context] {
            auto self = weak.lock();
            if (!self || !self->streamer_ || self->streamer_ != stream.lock()) return;
            if (context == &kStatusContext) self->updateStatus();
            if (context == &kDurationContext) self->updateProgress();
            if (context == &kBufferingRatioContext) self->updateBufferingRatio();
        });
    };
    const std::weak_ptr<const void> observer = weak;
    streamer_->addObserver(observer, "status", ui::NSKeyValueObservingOptionNew, &kStatusContext, report);
    streamer_->addObserver(observer, "duration", ui::NSKeyValueObservingOptionNew, &kDurationContext, report);
    streamer_->addObserver(observer, "bufferingRatio", ui::NSKeyValueObservingOptionNew,
                           &kBufferingRatioContext, report);
    streamer_->setVolume(1.0);
    streamer_->play();

    updateBufferingRatio();
    // The track after this one in list order is fetched ahead, in every mode.
    const std::size_t following = currentTrackIndex_ + 1 < tracks_.size() ? currentTrackIndex_ + 1 : 0;
    media::StreamPlayer::setHintWithAudioFile(std::make_shared<TrackAudioFile>(tracks_[following]));
    reqesutLRCForcurrentTrack();

    // Posted after the stream starts, carrying the track's icon address (possibly none) for
    // anything that shows the singer's picture.
    ns::NotificationCenter::defaultCenter().post(
        kUpdateSingerPhotoNotificationName, std::make_shared<std::optional<std::string>>(track->iconURL()));
}

void PlayerViewController::updateStatus() {
    if (!streamer_) return;
    switch (streamer_->status()) {
        case media::StreamPlayerStatusPlaying:
            if (buttonPlayPause_)
                buttonPlayPause_->setImage(ui::Image::imageNamed("music_paue.png"), ui::UIControlStateNormal);
            break;
        case media::StreamPlayerStatusPaused:
            // Paused also resets the button image; idle only sets the title.
            if (buttonPlayPause_) buttonPlayPause_->setTitle("Play", ui::UIControlStateNormal);
            setPlayImage();
            break;
        case media::StreamPlayerStatusIdle:
            if (buttonPlayPause_) buttonPlayPause_->setTitle("Play", ui::UIControlStateNormal);
            break;
        case media::StreamPlayerStatusFinished:
            next(NextTrigger::End);
            break;
        default:
            break;
    }
}

// A zero duration, which is also the case with no stream, resets the slider and leaves the total
// label as it was; the elapsed label is set either way.
void PlayerViewController::updateProgress() {
    const double duration = streamer_ ? streamer_->duration() : 0;
    const double position = streamer_ ? streamer_->currentTime() : 0;
    if (duration == 0) {
        if (progressSlider_) progressSlider_->setValue(0, false);
    } else {
        if (progressSlider_) progressSlider_->setValue(position / duration, true);
        if (playTotalTimeLabel_) playTotalTimeLabel_->setText(minuteTime(duration));
    }
    if (playTimeLabel_) playTimeLabel_->setText(minuteTime(position));
}

// Passes the ratio on to the lyric/buffer display and logs the stream's hash once the whole file
// is buffered.
void PlayerViewController::updateBufferingRatio() {
    if (!streamer_) return;
    const double ratio = streamer_->bufferingRatio();
    updateBufflerProgress(ratio);
    if (ratio >= 1.0) ns::log("sha256: " + streamer_->sha256());
}

// --- Actions

void PlayerViewController::_actionPlayPause(ui::Control* /*sender*/) {
    if (!streamer_) return;
    const auto status = streamer_->status();
    // Paused or idle plays, and any other status pauses.
    if (status == media::StreamPlayerStatusPaused || status == media::StreamPlayerStatusIdle)
        streamer_->play();
    else
        streamer_->pause();
}

void PlayerViewController::_actionNext(ui::Control* sender) {
    // A null sender means the call did not come from the button.
    next(sender ? NextTrigger::Button : NextTrigger::Remote);
}

// Sequential moves forward one; at the last index an End trigger stops the stream and returns
// without a rebuild or a delegate call, while a button or remote press restarts the same track.
// Shuffle draws any index, the current one included, and single keeps the index and restarts the
// track.
void PlayerViewController::next(NextTrigger trigger) {
    const std::size_t count = tracks_.size();
    if (count > 0) {
        if (curreMusicModelType_ == kSequential) {
            if (currentTrackIndex_ + 1 < count) {
                ++currentTrackIndex_;
            } else if (trigger == NextTrigger::End) {
                // The list has played to its end: playback stops there instead of repeating the last track.
                if (streamer_) streamer_->stop();
                setPlayImage();
                return;
            }
        } else if (curreMusicModelType_ == kShuffle) {
            currentTrackIndex_ = ns::random(static_cast<std::uint32_t>(count));
        }
    }
    // Tip only for the button, not in single mode, and only while the index is valid.
    if (trigger == NextTrigger::Button && curreMusicModelType_ != kSingle && currentTrackIndex_ < count)
        TipHandler::showTipOnlyTextWithNsstring(std::string("下一曲"));
    enablePreviousAndNext();
    _resetStreamer();
    // The delegate is held weakly and is told after the new stream has started.
    if (auto delegate = delegate_.lock()) delegate->didClickPlayNext(static_cast<int>(currentTrackIndex_));
}

void PlayerViewController::_actionPrevious(ui::Control* /*sender*/) {
    const std::size_t count = tracks_.size();
    if (count > 0) {
        if (curreMusicModelType_ == kSequential) {
            // At index 0 the index stays and the first track restarts.
            if (currentTrackIndex_ > 0) --currentTrackIndex_;
        } else if (curreMusicModelType_ == kShuffle) {
            currentTrackIndex_ = ns::random(static_cast<std::uint32_t>(count));
        }
    }
    if (curreMusicModelType_ != kSingle && currentTrackIndex_ < count)
        TipHandler::showTipOnlyTextWithNsstring(std::string("上一曲"));
    enablePreviousAndNext();
    _resetStreamer();
    if (auto delegate = delegate_.lock())
        delegate->didClickPlayPrevious(static_cast<int>(currentTrackIndex_));
}

void PlayerViewController::_actionPlayModeChange(ui::Control* sender) {
    // Steps through the three modes in turn; the button image changes only when the sender is a
    // button.
    curreMusicModelType_ = (curreMusicModelType_ + 1) % 3;
    if (auto button = dynamic_cast<ui::Button*>(sender))
        button->setImage(ui::Image::imageNamed(imageNameForMode(curreMusicModelType_)),
                         ui::UIControlStateNormal);
    TipHandler::showTipOnlyTextWithNsstring(std::string(toastForMode(curreMusicModelType_)));
    enablePreviousAndNext();
    // A track that finished before the mode changed is advanced again under the new mode.
    if (streamer_ && streamer_->status() == media::StreamPlayerStatusFinished) next(NextTrigger::End);
}

void PlayerViewController::_actionSliderProgress(ui::Control& /*sender*/) {
    if (!streamer_ || !progressSlider_) return;
    // The slider runs from 0 to 1, so 0.5 on a 200-second track seeks to 100 seconds.
    streamer_->setCurrentTime(streamer_->duration() * progressSlider_->value());
}

void PlayerViewController::_actionDownload(ui::Control* /*sender*/) {
    const TrackPtr track = currentTrackData();
    if (!track) return;
    auto core = CoreDunMar::sharedCore();
    // Without the core or its news manager the press does nothing.
    if (auto news = core ? newsManagerOf(*core) : nullptr) news->downloadMusicAbstract(track);
}

void PlayerViewController::_actionRandom(ui::Control* /*sender*/) {
    // Jumps to a random index and rebuilds the stream without updating the buttons, showing a tip
    // or telling the delegate.
    if (tracks_.empty()) return;
    currentTrackIndex_ = ns::random(static_cast<std::uint32_t>(tracks_.size()));
    _resetStreamer();
}

void PlayerViewController::_actionStop(ui::Control* /*sender*/) {
    // Stops the stream but keeps it and its observations, so its status reports still reach the
    // bar.
    if (streamer_) streamer_->stop();
}
