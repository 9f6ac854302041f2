#pragma once
// What every player shares: a decoding thread that opens the sound, seeks in it and fills a bounded buffer
// of it, and a main-thread side that takes from that buffer as the run loop's clock moves, hands it to the
// output sink and keeps the position. Main tells the thread to start, seek, decode more or stop and never
// waits for it: what is not decoded yet is not played, and the engine buffers until it is. Players turn its
// reports into their own states and notices. Main thread, apart from the decoding thread inside. Internal to
// Media.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/RunLoop.h"
#include "Media/AudioDecoder.h"
#include "Media/AudioSink.h"

namespace media::detail {

class PlaybackEngine : public std::enable_shared_from_this<PlaybackEngine> {
public:
    // Runs on the decoding thread; may block while a stream's first bytes arrive.
    using Opener = std::function<std::unique_ptr<AudioDecoder>(std::string* error)>;

    struct Reports {  // each on main
        std::function<void(double seconds)> durationKnown;
        std::function<void(bool buffering)> bufferingChanged;
        std::function<void()> ended;  // the natural end, once
        // Opening or decoding, once; `opening` when the sound never opened (not there, or not audio).
        std::function<void(const std::string& why, bool opening)> failed;
    };

    // `local`: the sound is all there (a file), so only the decoding thread's own work lies between main and
    // it: tests on the manual clock let that work catch up before they move time (see addCatchUpCondition),
    // as it does on a device. `unblock` ends whatever the opener or the decoder waits on (a fetch), so the
    // thread can be joined.
    static std::shared_ptr<PlaybackEngine> make(Opener opener, std::string itemName, bool local,
                                                std::function<void()> unblock = {});
    ~PlaybackEngine();

    Reports reports;

    // Starts the decoding thread, which opens the sound and decodes ahead, without playing. play() does it
    // too.
    void prepare();
    void play();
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
    // Stops the thread and completes the output. Idempotent; the engine reports nothing afterwards.
    void shutdown();

    // Decoding threads alive in the process (tests check that every player frees its own).
    static int liveThreads();
    // Local engines whose threads have done what main asked of them (opened, sought, the buffer full or the
    // sound decoded to its end). Any thread.
    static bool localDecodingCaughtUp();

private:
    PlaybackEngine(Opener opener, std::string itemName, bool local, std::function<void()> unblock);
    void startThread();
    void decodeLoop();
    void wakeMain();
    void poll();
    void tick();
    void scheduleTick();
    std::size_t take(std::vector<std::int16_t>& out, std::size_t frames);
    bool caughtUp() const;
    // Ends playing and tells the thread to end, without waiting for it.
    void stopWork();
    void finishWith(const std::optional<std::string>& failure, bool opening = false);

    Opener opener_;
    std::string itemName_;
    const bool local_;
    std::function<void()> unblock_;
    std::thread thread_;

    // Shared with the decoding thread.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int16_t> ring_;  // decoded, not yet played; bounded by kCapacityFrames
    std::size_t ringOffset_ = 0;      // in samples
    bool opened_ = false;
    std::optional<std::string> openFailure_;
    double openedDuration_ = 0;
    bool decodedAll_ = false;
    std::optional<std::string> decodeFailure_;
    std::optional<double> seekTarget_;
    std::uint64_t seekGeneration_ = 0;
    std::int64_t framesDecoded_ = 0;  // since the last seek, for a duration the container did not give
    bool stop_ = false;
    bool wakePending_ = false;

    // Main thread.
    bool started_ = false;
    bool playing_ = false;
    bool buffering_ = false;
    bool done_ = false;  // ended, failed or shut down
    bool durationReported_ = false;
    double duration_ = 0;
    std::int64_t positionFrames_ = 0;
    double lastTick_ = 0;
    double carry_ = 0;
    float volume_ = 1;
    ns::RunLoop::ItemId tickItem_ = 0;
    std::unique_ptr<AudioSink> sink_;
};

}  // namespace media::detail
