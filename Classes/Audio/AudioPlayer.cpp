#include "Audio/AudioPlayer.h"

#include <cmath>

#include "Audio/AudioButton.h"
#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Thread.h"
#include "Media/AudioSession.h"

namespace {

constexpr double kProgressInterval = 0.1;

}  // namespace

std::shared_ptr<AudioPlayer> AudioPlayer::create() {
    auto player = std::make_shared<AudioPlayer>();
    player->subscribeToSession();
    auto& session = media::AudioSession::sharedInstance();
    session.setCategory(media::AVAudioSessionCategoryPlayback);
    session.setActive(true);
    return player;
}

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer() {
    stop();
    button_.reset();
    media::AudioSession::sharedInstance().setActive(false);
}

void AudioPlayer::subscribeToSession() {
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    interruptionObserver_ = ns::NotificationCenter::defaultCenter().observe(
        media::AVAudioSessionInterruptionNotification, nullptr, [weak](const ns::Notification& notification) {
            auto self = weak.lock();
            if (!self) return;
            if (auto type = notification.userInfo[media::AVAudioSessionInterruptionTypeKey].integer())
                self->handleInterruptionChangeToState(static_cast<long>(*type));
        });
}

long AudioPlayer::wholeRate() const {
    return player_ ? static_cast<long>(player_->rate()) : 0;
}

bool AudioPlayer::isPlaying() const {
    return wholeRate() == 1;
}

bool AudioPlayer::isPaused() const {
    return wholeRate() == 0;
}

void AudioPlayer::play() {
    NS_ASSERT_MAIN_THREAD();
    if (!player_) {
        if (!url_) {
            reportUnplayable();
            return;
        }
        player_ = media::URLPlayer::initWithURL(*url_);
        std::weak_ptr<AudioPlayer> weak = weak_from_this();
        timer_ = ns::ScheduledWork(
            ns::Timer::scheduledTimer(kProgressInterval, true, ns::bindWeak(weak, &AudioPlayer::tick)));
        auto& center = ns::NotificationCenter::defaultCenter();
        // Narrowed to this player's item: another screen's line ending must not stop this one.
        const void* item = player_->currentItem().get();
        auto finish = ns::bindWeak(weak, &AudioPlayer::playFinish);
        endObserver_ = center.observe(media::AVPlayerItemDidPlayToEndTimeNotification, item, finish);
        failObserver_ = center.observe(media::AVPlayerItemFailedToPlayToEndTimeNotification, item, finish);
    }
    if (isPlaying()) {
        player_->pause();
        if (button_) button_->setImageName("dialogue_play");
    } else {
        player_->play();
        if (button_) button_->setImageName("dialogue_pause");
    }
    if (button_) {
        button_->setNeedsLayout();
        button_->setNeedsDisplay();
    }
}

void AudioPlayer::tick() {
    if (!isPlaying() || !button_) return;
    double progress = player_->currentTime() / player_->currentItem()->duration();
    if (progress > 1.0) progress = 1.0;
    // Not a number while the duration is unknown: the ring is left as it is.
    if (progress >= 0) button_->setProgress(static_cast<float>(progress));
}

void AudioPlayer::stop() {
    NS_ASSERT_MAIN_THREAD();
    ++stops_;
    if (button_) button_->stop();
    timer_.reset();
    endObserver_.reset();
    failObserver_.reset();
    if (player_) {
        player_->pause();
        player_.reset();
    }
}

void AudioPlayer::start() {
    NS_ASSERT_MAIN_THREAD();
    stop();
    play();
}

void AudioPlayer::playFinish() {
    stop();
    if (auto delegate = delegate_.lock()) delegate->didFinishPlayback();
}

// Nothing to play: reported as the end, so continuous play goes on; on a later pass, so a run of lines
// without an address is passed over one pass each, not one stack frame each inside the call that started the
// first. The button is reset at once; the end is dropped when the player was stopped or started a line
// meanwhile, as that line's own end is what counts then.
void AudioPlayer::reportUnplayable() {
    stop();
    const unsigned long stopped = stops_;
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    dispatch::Queue::main()->async([weak, stopped] {
        auto self = weak.lock();
        if (!self || self->stops_ != stopped || self->player_) return;
        if (auto delegate = self->delegate_.lock()) delegate->didFinishPlayback();
    });
}

void AudioPlayer::handleInterruptionChangeToState(long state) {
    NS_ASSERT_MAIN_THREAD();
    if (state == media::AVAudioSessionInterruptionTypeBegan) {
        if (isPlaying()) {
            player_->pause();
            pausedByInterruption_ = true;
        }
    } else if (state == media::AVAudioSessionInterruptionTypeEnded) {
        media::AudioSession::sharedInstance().setActive(true);
        if (isPaused() && pausedByInterruption_ && player_) {
            player_->play();
            pausedByInterruption_ = false;
        }
    }
}
