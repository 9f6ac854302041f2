#pragma once
// ProgressFilePlayer: a sound file played and paused by turns on a round play button, whose ring it feeds
// every 0.1 s. The local line player and the recorder's own playback each keep one. Main thread (debug builds
// check it).

#include <functional>
#include <memory>
#include <string>

#include "Foundation/Error.h"
#include "Foundation/ScheduledWork.h"
#include "Media/FilePlayer.h"

class AudioButton;

class ProgressFilePlayer {
public:
    // The button is asked afresh at each use: the owner's delegate names it.
    using ButtonSource = std::function<std::shared_ptr<AudioButton>()>;
    enum class Toggle { Playing, Paused, Unopened };

    explicit ProgressFilePlayer(ButtonSource button);
    ProgressFilePlayer(const ProgressFilePlayer&) = delete;
    ProgressFilePlayer& operator=(const ProgressFilePlayer&) = delete;

    // Another file than the current one is started from its beginning; the same one pauses or resumes. A file
    // that cannot be opened leaves the button ready (Unopened, the reason in `error`). The caller sets the
    // button's picture for the answer.
    Toggle toggle(const std::string& path, const std::weak_ptr<media::FilePlayerDelegate>& delegate,
                  ns::Error* error);
    // The button back to ready; the player and the timer go.
    void reset();
    bool isPlaying() const { return player_ && player_->isPlaying(); }
    const std::shared_ptr<media::FilePlayer>& player() const { return player_; }

private:
    void tick();

    ButtonSource button_;
    std::shared_ptr<media::FilePlayer> player_;
    // Last, so it stops before what its ticks read goes.
    ns::ScheduledWork timer_;
};
