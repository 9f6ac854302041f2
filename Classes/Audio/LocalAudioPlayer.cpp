#include "Audio/LocalAudioPlayer.h"

#include "Audio/AudioButton.h"
#include "Dispatch/Queue.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/Thread.h"

std::shared_ptr<LocalAudioPlayer> LocalAudioPlayer::defaultPlayer() {
    // Kept to the end of the process: its players and timers are never torn down by exit.
    static ns::ProcessWide<std::shared_ptr<LocalAudioPlayer>> player(
        "LocalAudioPlayer::defaultPlayer", [] { return std::make_shared<LocalAudioPlayer>(); });
    return player.get();
}

LocalAudioPlayer::LocalAudioPlayer() : playback_([this] { return button(); }) {}

std::shared_ptr<AudioButton> LocalAudioPlayer::button() const {
    auto delegate = delegate_.lock();
    return delegate ? delegate->localPlayButton() : nullptr;
}

void LocalAudioPlayer::startPlayerWithFilePath(const std::string& path) {
    NS_ASSERT_MAIN_THREAD();
    ++starts_;
    ns::Error error;
    const auto answer = playback_.toggle(path, weak_from_this(), &error);
    if (answer == ProgressFilePlayer::Toggle::Unopened) {
        reportUnplayable();
        return;
    }
    if (auto playButton = button()) {
        playButton->setImageName(answer == ProgressFilePlayer::Toggle::Playing ? "dialogue_pause"
                                                                               : "dialogue_play");
        playButton->setNeedsLayout();
        playButton->setNeedsDisplay();
    }
}

// Reported as an end, so continuous play moves on to the next line; on a later pass, so a run of lines that
// cannot play (downloads deleted behind the app's back) is passed over one pass each, not one stack frame
// each inside the call that started the first. The end is dropped when a line was started or the player
// stopped meanwhile: that line's own end is what counts then.
void LocalAudioPlayer::reportUnplayable() {
    const unsigned long started = starts_;
    std::weak_ptr<LocalAudioPlayer> weak = weak_from_this();
    dispatch::Queue::main()->async([weak, started] {
        auto self = weak.lock();
        if (!self || self->starts_ != started || self->playback_.player()) return;
        if (auto delegate = self->delegate_.lock()) delegate->localPlayerDidFinishPlaying(*self, false);
    });
}

void LocalAudioPlayer::stopPlayer() {
    NS_ASSERT_MAIN_THREAD();
    ++starts_;
    playback_.reset();
}

bool LocalAudioPlayer::isPlaying() const {
    return playback_.isPlaying();
}

void LocalAudioPlayer::audioPlayerDidFinishPlaying(media::FilePlayer& /*player*/, bool successfully) {
    NS_ASSERT_MAIN_THREAD();
    stopPlayer();
    if (auto delegate = delegate_.lock()) delegate->localPlayerDidFinishPlaying(*this, successfully);
}

void LocalAudioPlayer::audioPlayerDecodeErrorDidOccur(media::FilePlayer& /*player*/, const ns::Error& error) {
    NS_ASSERT_MAIN_THREAD();
    stopPlayer();
    // A file found not to be audio at all is a line that cannot play, like a missing one.
    if (error.code() == media::kAudioFileUnsupportedDataFormatError) {
        if (auto delegate = delegate_.lock()) delegate->localPlayerDidFinishPlaying(*this, false);
        return;
    }
    if (auto delegate = delegate_.lock()) delegate->localPlayerDecodeErrorDidOccur(*this, error);
}

void LocalAudioPlayer::audioPlayerEndInterruption(media::FilePlayer& /*player*/) {
    NS_ASSERT_MAIN_THREAD();
    if (playback_.player()) playback_.player()->play();
}
