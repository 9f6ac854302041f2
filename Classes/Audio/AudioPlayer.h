#pragma once
// AudioPlayer: plays a dialogue line's voice from its address on the server, a play/pause toggle bound to
// the line's round play button (picture and a ring fed every 0.1 s). Each dialogue screen owns one. It sets
// the session up for playback and pauses and resumes itself around interruptions such as a call. Main
// thread (debug builds check it).

#include <memory>
#include <optional>

#include "Foundation/NotificationCenter.h"
#include "Foundation/ScheduledWork.h"
#include "Foundation/Timer.h"
#include "Foundation/URL.h"
#include "Media/URLPlayer.h"

class AudioButton;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    // The line played to its end or failed to play.
    virtual void didFinishPlayback() {}
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // Made through create(): the interruption notices need the player's owner.
    static std::shared_ptr<AudioPlayer> create();
    ~AudioPlayer();

    const std::shared_ptr<AudioButton>& button() const { return button_; }
    void setButton(std::shared_ptr<AudioButton> button) { button_ = std::move(button); }
    const std::optional<ns::URL>& url() const { return url_; }
    void setUrl(std::optional<ns::URL> url) { url_ = std::move(url); }
    std::weak_ptr<AudioPlayerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Play/pause toggle; after a stop the line starts again from its beginning. Without a URL the delegate
    // hears didFinishPlayback on a later pass, unless the player is stopped before.
    void play();
    // Ends playback of the bound line and resets its button.
    void stop();
    // stop, then play.
    void start();
    bool isPlaying() const;
    bool isPaused() const;
    bool isProcessing() const { return true; }

    const std::shared_ptr<media::URLPlayer>& player() const { return player_; }
    ns::Timer* timer() const { return timer_.timer(); }
    bool pausedByInterruption() const { return pausedByInterruption_; }

    // 1 an interruption began, 0 it ended.
    void handleInterruptionChangeToState(long state);

    AudioPlayer();

private:
    void subscribeToSession();
    void tick();
    void playFinish();
    void reportUnplayable();
    long wholeRate() const;

    std::shared_ptr<AudioButton> button_;
    std::optional<ns::URL> url_;
    ns::ScheduledWork timer_;
    bool pausedByInterruption_ = false;
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    std::shared_ptr<media::URLPlayer> player_;
    ns::NotificationObservation interruptionObserver_;
    ns::NotificationObservation endObserver_;
    ns::NotificationObservation failObserver_;
    // Counts the stops: an end posted for a line without an address belongs to the stop count it was posted
    // at.
    unsigned long stops_ = 0;
};
