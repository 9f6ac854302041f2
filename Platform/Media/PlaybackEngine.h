#pragma once
// What every player shares: decoding work that opens the sound, seeks in it and fills a bounded buffer of
// it, and a main-thread side that takes from that buffer as the run loop's clock moves, hands it to the
// output sink and keeps the position. Main sends the work its messages (start, seek, decode more, stop) as
// tasks on a serial queue of the engine's own and never waits for it: what is not decoded yet is not played,
// and the engine buffers until it is. Letting the engine go waits for nothing either: the work looks at the
// stop flag between reads, and a read already under way finishes on its own, the work owning what it uses.
// Players turn the engine's reports into their own states and notices. Main thread, apart from the decoding
// work inside. Internal to Media.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/RunLoop.h"
#include "Foundation/ScheduledWork.h"
#include "Media/AudioDecoder.h"
#include "Media/AudioSink.h"

namespace media::detail {

class PlaybackEngine : public std::enable_shared_from_this<PlaybackEngine> {
public:
    // Runs on the decoding queue; may block while a stream's first bytes arrive.
    using Opener = std::function<std::unique_ptr<AudioDecoder>(std::string* error)>;

    // Each on a main pass of the engine's own (a tick, the decoding work's word, or one put off from a call),
    // never from inside a call on the engine, so an owner may let the engine go in any of them; after
    // shutdown() none comes. What a call itself changes (buffering at play, an end found by pause) is read
    // from the engine after the call.
    struct Reports {
        std::function<void(double seconds)> durationKnown;
        std::function<void(bool buffering)> bufferingChanged;
        std::function<void()> ended;  // the natural end, once
        // Opening or decoding, once; `opening` when the sound never opened (not there, or not audio).
        std::function<void(const std::string& why, bool opening)> failed;
    };

    // `local`: the sound is all there (a file, streamed or not), so only the decoding work lies between main
    // and it (see localDecodingCaughtUp). `unblock` ends whatever the opener or the decoder waits on or reads
    // from (a fetch, a slow file), so work nobody wants any more ends at its next read.
    static std::shared_ptr<PlaybackEngine> make(Opener opener, std::string itemName, bool local,
                                                std::function<void()> unblock = {});
    ~PlaybackEngine();

    Reports reports;

    // Starts the decoding work, which opens the sound and decodes ahead, without playing. play() does it too.
    void prepare();
    // Buffers (isBuffering) until the sound is there.
    void play();
    // What played up to now counts. When that was the last of the sound, the engine is done on return and
    // reports the end on a later pass.
    void pause();
    bool isPlaying() const { return playing_; }
    bool isBuffering() const { return buffering_; }
    // Ended, failed or shut down: it plays no more.
    bool isDone() const { return done_; }
    // Seconds from the start, moving with the clock while playing.
    double currentTime() const;
    void seek(double seconds);
    double duration() const { return duration_; }
    void setVolume(float volume) { volume_ = volume; }
    // Tells the decoding work to stop and completes the output, without waiting for the work. Idempotent;
    // the engine reports nothing afterwards.
    void shutdown();

    // Engines' decoding work queued or running in the process, that of engines let go included. Any thread.
    static int liveDecodingWork();
    // Whether every local engine's decoding work has done what main asked of it (opened, sought, the buffer
    // full or the sound decoded to its end): a device's clock, which waits for nobody, finds it so when the
    // work keeps up. Any thread.
    static bool localDecodingCaughtUp();

    struct Decoding;  // what main and the decoding work share

private:
    PlaybackEngine(Opener opener, std::string itemName, bool local, std::function<void()> unblock);
    void startWork();
    // How the sound ended: played out, or failed (`opening`: it never opened); `durationFound` when its
    // length was learnt only by decoding it all.
    struct Ending {
        std::optional<std::string> failure;
        bool opening = false;
        bool durationFound = false;
    };
    enum class Due { Played, RanShort, Ended };

    void poll();
    void tick();
    void scheduleTick();
    // Hands the sink what the clock says has played since the last time. RanShort when the decoding work had
    // not caught up; Ended, with how, when nothing more will come.
    Due playDue(Ending& ending);
    std::size_t take(std::vector<std::int16_t>& out, std::size_t frames);
    // Ends playing and tells the work to end, without waiting for it.
    void stopWork();
    // Plays no more and completes the output; reports nothing.
    void finish();
    // The reports of an end, each only while the engine has not been shut down.
    void reportEnding(const Ending& ending);

    const std::string itemName_;
    const std::shared_ptr<Decoding> decoding_;

    // Main thread.
    bool started_ = false;
    bool playing_ = false;
    bool buffering_ = false;
    bool done_ = false;      // ended, failed or shut down
    bool shutDown_ = false;  // let go by its owner: reports nothing more
    bool durationReported_ = false;
    double duration_ = 0;
    std::int64_t positionFrames_ = 0;
    double lastTick_ = 0;
    double carry_ = 0;
    float volume_ = 1;
    ns::ScheduledWork tickItem_;
    std::unique_ptr<AudioSink> sink_;
};

}  // namespace media::detail
