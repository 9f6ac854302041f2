#include "Audio/LocalAudioPlayer.h"

#include "Audio/AudioButton.h"
#include "Foundation/Log.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/URL.h"

namespace {

constexpr double kProgressInterval = 0.1;

}  // namespace

std::shared_ptr<LocalAudioPlayer> LocalAudioPlayer::defaultPlayer() {
    // Kept to the end of the process: its players and timers are never torn down by exit.
    static const ns::NoDestructor<std::shared_ptr<LocalAudioPlayer>> player(
        std::make_shared<LocalAudioPlayer>());
    return *player;
}

std::shared_ptr<AudioButton> LocalAudioPlayer::button() const {
    auto delegate = delegate_.lock();
    return delegate ? delegate->localPlayButton() : nullptr;
}

void LocalAudioPlayer::startPlayerWithFilePath(const std::string& path) {
    ns::log("playRecording");
    const ns::URL url = ns::URL::fileURLWithPath(path);
    if (!audioPlayer_ || !(audioPlayer_->url() == url)) stopPlayer();

    if (!audioPlayer_) {
        ns::Error error;
        audioPlayer_ = media::FilePlayer::initWithContentsOfURL(url, &error);
        if (!audioPlayer_) {
            // Nothing can play: the button stays ready and the end is reported at once, so continuous play
            // moves on instead of waiting under a pause picture.
            if (auto playButton = button()) {
                playButton->stop();
                playButton->setNeedsLayout();
            }
            if (auto delegate = delegate_.lock()) delegate->localPlayerDidFinishPlaying(*this, false);
            return;
        }
        audioPlayer_->setDelegate(weak_from_this());
        audioPlayer_->setNumberOfLoops(0);
        std::weak_ptr<LocalAudioPlayer> weak = weak_from_this();
        timer_ = ns::Timer::scheduledTimer(kProgressInterval, true, [weak](ns::Timer&) {
            if (auto self = weak.lock()) self->tick();
        });
    }

    auto playButton = button();
    if (audioPlayer_->isPlaying()) {
        audioPlayer_->pause();
        if (playButton) playButton->setImageName("dialogue_play");
    } else {
        audioPlayer_->play();
        if (playButton) playButton->setImageName("dialogue_pause");
        ns::log("playing");
    }
    if (playButton) {
        playButton->setNeedsLayout();
        playButton->setNeedsDisplay();
    }
}

void LocalAudioPlayer::tick() {
    auto playButton = button();
    if (!playButton) return;
    const double current = audioPlayer_ ? audioPlayer_->currentTime() : 0;
    const double duration = audioPlayer_ ? audioPlayer_->duration() : 0;
    playButton->setProgress(current > 0 && current <= duration ? static_cast<float>(current / duration)
                                                               : 0.0f);
}

void LocalAudioPlayer::stopPlayer() {
    if (auto playButton = button()) playButton->stop();
    if (audioPlayer_) {
        audioPlayer_->setDelegate({});
        audioPlayer_->stop();
        audioPlayer_.reset();
    }
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

bool LocalAudioPlayer::isPlaying() const {
    return audioPlayer_ && audioPlayer_->isPlaying();
}

void LocalAudioPlayer::audioPlayerDidFinishPlaying(media::FilePlayer& /*player*/, bool successfully) {
    stopPlayer();
    if (auto delegate = delegate_.lock()) delegate->localPlayerDidFinishPlaying(*this, successfully);
}

void LocalAudioPlayer::audioPlayerDecodeErrorDidOccur(media::FilePlayer& /*player*/, const ns::Error& error) {
    stopPlayer();
    if (auto delegate = delegate_.lock()) delegate->localPlayerDecodeErrorDidOccur(*this, error);
}

void LocalAudioPlayer::audioPlayerEndInterruption(media::FilePlayer& /*player*/) {
    if (audioPlayer_) audioPlayer_->play();
}
