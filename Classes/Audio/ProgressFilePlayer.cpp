/*
 * Plays one sound file at a time for a round button. toggle opens the file on the first call, or
 * after a change of path, then alternates between play and pause. A 0.1 s timer, started with the
 * player, feeds the played fraction to the button's ring. reset stops the button, detaches and
 * drops the player and drops the timer. The button is fetched through button_ at each use, so when
 * there is none only its updates are skipped.
 */
#include "Audio/ProgressFilePlayer.h"

#include "Audio/AudioButton.h"
#include "Foundation/Log.h"
#include "Foundation/Thread.h"
#include "Foundation/Timer.h"
#include "Foundation/URL.h"

namespace {

constexpr double kProgressInterval = 0.1;

}  // namespace

ProgressFilePlayer::ProgressFilePlayer(ButtonSource button) : button_(std::move(button)) {}

ProgressFilePlayer::Toggle ProgressFilePlayer::toggle(
    const std::string& path, const std::weak_ptr<media::FilePlayerDelegate>& delegate, ns::Error* error) {
    NS_ASSERT_MAIN_THREAD();
    ns::log("playRecording");
    const ns::URL url = ns::URL::fileURLWithPath(path);
    // A different path goes through reset, so the new file opens fresh and starts from its
    // beginning.
    if (!player_ || !(player_->url() == url)) reset();

    if (!player_) {
        player_ = media::FilePlayer::initWithContentsOfURL(url, error);
        if (!player_) {
            // Nothing can play: no pause picture over silence.
            if (auto button = button_()) button->stop();
            return Toggle::Unopened;
        }
        player_->setDelegate(delegate);
        player_->setNumberOfLoops(0);
        // The timer goes with reset or with this object, before `this` does.
        timer_ = ns::ScheduledWork(
            ns::Timer::scheduledTimer(kProgressInterval, true, [this](ns::Timer&) { tick(); }));
    }

    Toggle answer = Toggle::Playing;
    if (player_->isPlaying()) {
        player_->pause();
        answer = Toggle::Paused;
    } else {
        player_->play();
        ns::log("playing");
    }
    return answer;
}

void ProgressFilePlayer::tick() {
    auto button = button_();
    if (!button) return;
    const double current = player_ ? player_->currentTime() : 0;
    const double duration = player_ ? player_->duration() : 0;
    // A fraction is sent only when 0 < current ≤ duration, e.g. 3 s of 12 gives 0.25; at 0 s or
    // with no player the ring shows 0, and nothing is divided by zero.
    button->setProgress(current > 0 && current <= duration ? static_cast<float>(current / duration) : 0.0f);
}

void ProgressFilePlayer::reset() {
    NS_ASSERT_MAIN_THREAD();
    if (auto button = button_()) button->stop();
    if (player_) {
        player_->setDelegate({});
        player_->stop();
        player_.reset();
    }
    timer_.reset();
}
