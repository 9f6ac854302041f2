#include "Media/PlaybackEngine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Clock.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/Thread.h"

namespace media::detail {

namespace {

constexpr std::size_t kCapacityFrames = 2 * kSampleRate;  // two seconds decoded ahead, at most
constexpr std::size_t kChunkFrames = 4096;
constexpr std::size_t kResumeFrames = kSampleRate / 2;  // buffering ends with half a second in hand
constexpr double kTickSeconds = 0.05;

std::atomic<int> liveWork{0};

// The local engines' decoding, for localDecodingCaughtUp.
struct LocalDecodings {
    std::mutex mutex;
    std::vector<const PlaybackEngine::Decoding*> decodings;
};

LocalDecodings& localDecodings() {
    static ns::NoDestructor<LocalDecodings> decodings;
    return *decodings;
}

double now() {
    return ns::currentClock().now();
}

std::string queueLabel(const std::string& itemName) {
    const std::size_t slash = itemName.find_last_of('/');
    return "media.decoding " + (slash == std::string::npos ? itemName : itemName.substr(slash + 1));
}

}  // namespace

// Shared by the engine on main and the tasks on its queue; the tasks own it too, so work still under way
// when the engine goes (a slow read) finishes against state that is still there.
struct PlaybackEngine::Decoding {
    Decoding(Opener open, std::function<void()> unblocking, bool isLocal, const std::string& itemName)
        : opener(std::move(open)),
          unblock(std::move(unblocking)),
          local(isLocal),
          queue(dispatch::Queue::serial(queueLabel(itemName))) {
        if (local) {
            std::lock_guard lock(localDecodings().mutex);
            localDecodings().decodings.push_back(this);
        }
    }
    ~Decoding() {
        if (local) {
            std::lock_guard lock(localDecodings().mutex);
            std::erase(localDecodings().decodings, this);
        }
    }

    // Under `mutex`: whether the caller is to post the task, none being queued or running.
    bool claimTask() {
        if (posted) {
            return false;
        }
        posted = true;
        ++liveWork;
        return true;
    }
    static void post(const std::shared_ptr<Decoding>& self) {
        self->queue->async([self] { self->run(); });
    }
    // Under `mutex`: the task ends.
    void endTask() {
        posted = false;
        --liveWork;
    }
    std::size_t availableFrames() const { return (ring.size() - ringOffset) / kChannels; }
    // Under `mutex`: what main asked for is done, so no task is needed until main asks again.
    bool caughtUp() const { return stop || !posted; }

    void wakeMain() { dispatch::Queue::main()->async(ns::bindWeak(engine, &PlaybackEngine::poll)); }
    void open();
    void run();

    const Opener opener;
    const std::function<void()> unblock;
    const bool local;
    const std::shared_ptr<dispatch::Queue> queue;
    std::weak_ptr<PlaybackEngine> engine;  // set before the first task

    // The decoding queue's.
    bool openTried = false;
    std::unique_ptr<AudioDecoder> decoder;
    std::vector<std::int16_t> chunk;

    mutable std::mutex mutex;
    std::vector<std::int16_t> ring;  // decoded, not yet played; bounded by kCapacityFrames
    std::size_t ringOffset = 0;      // in samples
    bool opened = false;
    std::optional<std::string> openFailure;
    double openedDuration = 0;
    bool decodedAll = false;
    std::optional<std::string> decodeFailure;
    std::optional<double> seekTarget;
    std::uint64_t seekGeneration = 0;
    std::int64_t framesDecoded = 0;  // since the last seek, for a duration the container did not give
    bool stop = false;
    bool wakePending = false;
    bool posted = false;  // a task is queued or running
};

void PlaybackEngine::Decoding::open() {
    openTried = true;
    {
        std::lock_guard lock(mutex);
        if (stop) {
            return;
        }
        // Room for the most the buffer holds before it is compacted (what is still to play, and as much
        // again played), taken once: growing it step by step would map and unmap its memory while main plays
        // from it.
        ring.reserve(2 * (kCapacityFrames + kChunkFrames) * kChannels);
    }
    std::string error;
    std::unique_ptr<AudioDecoder> made = opener(&error);
    {
        std::lock_guard lock(mutex);
        if (!made) {
            openFailure = error.empty() ? "the audio cannot be opened" : error;
        } else {
            opened = true;
            openedDuration = made->duration();
        }
    }
    decoder = std::move(made);
    wakeMain();
}

// One task: does what main asked (open, seek, fill the buffer) and ends, or stops as soon as it is told to,
// between reads. Main posts the next one when it asks for more.
void PlaybackEngine::Decoding::run() {
    if (!openTried) {
        open();
    }
    std::unique_lock lock(mutex);
    while (true) {
        if (stop || !decoder) {
            if (decoder) {
                lock.unlock();
                decoder.reset();  // here, not on main: closing may still touch the disk
                lock.lock();
            }
            endTask();
            return;
        }
        if (seekTarget) {
            const double target = *seekTarget;
            const std::uint64_t generation = seekGeneration;
            lock.unlock();
            const bool moved = decoder->seek(target);
            lock.lock();
            if (generation != seekGeneration) {
                continue;  // main asked for another position meanwhile
            }
            seekTarget.reset();
            decodedAll = false;
            decodeFailure.reset();
            framesDecoded = moved ? static_cast<std::int64_t>(target * kSampleRate) : framesDecoded;
            continue;
        }
        if (decodedAll || availableFrames() >= kCapacityFrames) {
            endTask();
            return;
        }
        const std::uint64_t generation = seekGeneration;
        lock.unlock();
        chunk.clear();
        const AudioDecoder::Status status = decoder->read(chunk, kChunkFrames);
        lock.lock();
        if (generation != seekGeneration) {
            continue;  // decoded before a seek: no longer wanted
        }
        if (ringOffset > 0 && ringOffset >= ring.size() / 2) {
            ring.erase(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(ringOffset));
            ringOffset = 0;
        }
        ring.insert(ring.end(), chunk.begin(), chunk.end());
        framesDecoded += static_cast<std::int64_t>(chunk.size() / kChannels);
        if (status == AudioDecoder::Status::End) {
            decodedAll = true;
        } else if (status == AudioDecoder::Status::Failed) {
            decodedAll = true;
            decodeFailure = decoder->failure().empty() ? "the audio cannot be decoded" : decoder->failure();
        }
        // Main hears once there is enough to play again (or nothing more will come), not at every chunk.
        if (decodedAll || (wakePending && availableFrames() >= kResumeFrames)) {
            wakePending = false;
            lock.unlock();
            wakeMain();
            lock.lock();
        }
    }
}

std::shared_ptr<PlaybackEngine> PlaybackEngine::make(Opener opener, std::string itemName, bool local,
                                                     std::function<void()> unblock) {
    std::shared_ptr<PlaybackEngine> engine(
        new PlaybackEngine(std::move(opener), std::move(itemName), local, std::move(unblock)));
    engine->decoding_->engine = engine;
    return engine;
}

PlaybackEngine::PlaybackEngine(Opener opener, std::string itemName, bool local, std::function<void()> unblock)
    : itemName_(std::move(itemName)),
      decoding_(std::make_shared<Decoding>(std::move(opener), std::move(unblock), local, itemName_)) {}

PlaybackEngine::~PlaybackEngine() {
    NS_ASSERT_MAIN_THREAD();
    shutdown();
}

int PlaybackEngine::liveDecodingWork() {
    return liveWork.load();
}

bool PlaybackEngine::localDecodingCaughtUp() {
    std::lock_guard lock(localDecodings().mutex);
    return std::all_of(localDecodings().decodings.begin(), localDecodings().decodings.end(),
                       [](const Decoding* decoding) {
                           std::lock_guard decodingLock(decoding->mutex);
                           return decoding->caughtUp();
                       });
}

void PlaybackEngine::prepare() {
    NS_ASSERT_MAIN_THREAD();
    if (!done_) {
        startWork();
    }
}

void PlaybackEngine::startWork() {
    if (started_) {
        return;
    }
    started_ = true;
    bool post = false;
    {
        std::lock_guard lock(decoding_->mutex);
        post = decoding_->claimTask();
    }
    if (post) {
        Decoding::post(decoding_);
    }
}

// Main: takes in what the decoding work reported. After each report the engine looks whether its owner let
// it go meanwhile.
void PlaybackEngine::poll() {
    NS_ASSERT_MAIN_THREAD();
    if (done_) {
        return;
    }
    std::optional<std::string> failure;
    bool opened = false;
    double openedDuration = 0;
    bool ready = false;
    {
        std::lock_guard lock(decoding_->mutex);
        failure = decoding_->openFailure;
        opened = decoding_->opened;
        openedDuration = decoding_->openedDuration;
        ready = decoding_->decodedAll || decoding_->availableFrames() >= kResumeFrames;
        if (buffering_ && !ready) {
            decoding_->wakePending = true;
        }
    }
    if (failure) {
        finish();
        reportEnding({failure, true, false});
        return;
    }
    if (opened && !durationReported_ && openedDuration > 0) {
        durationReported_ = true;
        duration_ = openedDuration;
        if (reports.durationKnown) {
            reports.durationKnown(duration_);
            if (done_) {
                return;
            }
        }
    }
    if (buffering_ && ready && playing_) {
        buffering_ = false;
        lastTick_ = now();
        carry_ = 0;
        if (reports.bufferingChanged) {
            reports.bufferingChanged(false);
            if (done_ || !playing_) {
                return;
            }
        }
        scheduleTick();
    }
}

void PlaybackEngine::play() {
    NS_ASSERT_MAIN_THREAD();
    if (done_ || playing_) {
        return;
    }
    playing_ = true;
    if (!sink_) {
        sink_ = makeOutputSink(itemName_);
    }
    lastTick_ = now();
    carry_ = 0;
    bool opened = false;
    {
        std::lock_guard lock(decoding_->mutex);
        opened = decoding_->opened;
        decoding_->wakePending = true;
    }
    // Only now: a sound not opened when play came buffers, however soon the work opens it.
    startWork();
    if (!opened) {
        buffering_ = true;  // the owner reads it; the work's word ends it
        return;
    }
    scheduleTick();
}

void PlaybackEngine::pause() {
    NS_ASSERT_MAIN_THREAD();
    if (!playing_) {
        return;
    }
    Ending ending;
    const bool ended = !buffering_ && playDue(ending) == Due::Ended;  // what played up to now counts
    playing_ = false;
    buffering_ = false;
    tickItem_.reset();
    if (ended) {
        // The last of the sound played before the pause came: the engine is done on return, and its owner,
        // which may let it go on hearing so, hears on a later pass instead of inside its own call.
        finish();
        dispatch::Queue::main()->async(ns::bindWeak(weak_from_this(), &PlaybackEngine::reportEnding, ending));
    }
}

double PlaybackEngine::currentTime() const {
    double seconds = static_cast<double>(positionFrames_) / kSampleRate;
    if (playing_ && !buffering_ && !done_) {
        seconds += std::max(0.0, now() - lastTick_);
    }
    return duration_ > 0 ? std::min(seconds, duration_) : seconds;
}

void PlaybackEngine::seek(double seconds) {
    NS_ASSERT_MAIN_THREAD();
    if (done_) {
        return;
    }
    seconds = std::max(0.0, duration_ > 0 ? std::min(seconds, duration_) : seconds);
    bool post = false;
    {
        std::lock_guard lock(decoding_->mutex);
        decoding_->seekTarget = seconds;
        ++decoding_->seekGeneration;
        decoding_->ring.clear();
        decoding_->ringOffset = 0;
        decoding_->decodedAll = false;
        decoding_->decodeFailure.reset();
        decoding_->wakePending = true;
        // Before the work started, its first task finds the position waiting.
        post = started_ && decoding_->claimTask();
    }
    if (post) {
        Decoding::post(decoding_);
    }
    positionFrames_ = static_cast<std::int64_t>(seconds * kSampleRate);
    lastTick_ = now();
    carry_ = 0;
    // The sound after the new position comes from the work; the next tick plays it, or buffers until the
    // work reports it ready.
}

// Only what is decoded already: main never waits for the work.
std::size_t PlaybackEngine::take(std::vector<std::int16_t>& out, std::size_t frames) {
    bool post = false;
    std::size_t count = 0;
    {
        std::lock_guard lock(decoding_->mutex);
        Decoding& d = *decoding_;
        count = std::min(d.availableFrames(), frames);
        out.assign(d.ring.begin() + static_cast<std::ptrdiff_t>(d.ringOffset),
                   d.ring.begin() + static_cast<std::ptrdiff_t>(d.ringOffset + count * kChannels));
        d.ringOffset += count * kChannels;
        // More is asked for once a chunk fits, not at every tick.
        post = !d.decodedAll && !d.stop && d.availableFrames() + kChunkFrames <= kCapacityFrames &&
               d.claimTask();
    }
    if (post) {
        Decoding::post(decoding_);
    }
    return count;
}

void PlaybackEngine::tick() {
    NS_ASSERT_MAIN_THREAD();
    tickItem_.reset();
    if (!playing_ || buffering_ || done_) {
        return;
    }
    Ending ending;
    switch (playDue(ending)) {
        case Due::Played:
            scheduleTick();
            return;
        case Due::Ended:
            finish();
            reportEnding(ending);
            return;
        case Due::RanShort:
            buffering_ = true;
            carry_ = 0;
            if (reports.bufferingChanged) {
                reports.bufferingChanged(true);
            }
            poll();  // the sound may have come meanwhile; poll does nothing once the engine was let go
            return;
    }
}

PlaybackEngine::Due PlaybackEngine::playDue(Ending& ending) {
    const double current = now();
    const double wanted = std::max(0.0, current - lastTick_) * kSampleRate + carry_;
    const auto frames = static_cast<std::size_t>(wanted);
    carry_ = wanted - static_cast<double>(frames);
    lastTick_ = current;
    std::vector<std::int16_t> samples;
    const std::size_t got = frames > 0 ? take(samples, frames) : 0;
    if (got > 0 && sink_) {
        if (volume_ != 1.0f) {
            const float volume = std::clamp(volume_, 0.0f, 1.0f);
            for (std::int16_t& sample : samples) {
                sample = static_cast<std::int16_t>(std::lround(sample * volume));
            }
        }
        sink_->write(samples.data(), got);
    }
    positionFrames_ += static_cast<std::int64_t>(got);
    if (got == frames) {
        return Due::Played;
    }
    bool all = false;
    std::int64_t decoded = 0;
    {
        std::lock_guard lock(decoding_->mutex);
        all = decoding_->decodedAll && decoding_->ring.size() == decoding_->ringOffset;
        ending.failure = decoding_->decodeFailure;
        decoded = decoding_->framesDecoded;
        decoding_->wakePending = true;
    }
    if (!all) {
        return Due::RanShort;
    }
    if (!ending.failure && duration_ <= 0 && decoded > 0 && !durationReported_) {
        durationReported_ = true;
        duration_ = static_cast<double>(decoded) / kSampleRate;
        ending.durationFound = true;
    }
    return Due::Ended;
}

void PlaybackEngine::scheduleTick() {
    if (tickItem_ || done_) {
        return;
    }
    tickItem_ = ns::ScheduledWork(ns::RunLoop::main().schedule(
        now() + kTickSeconds, ns::bindWeak(weak_from_this(), &PlaybackEngine::tick), ns::RunLoop::CommonModes,
        "audio playback"));
}

void PlaybackEngine::stopWork() {
    done_ = true;
    playing_ = false;
    buffering_ = false;
    tickItem_.reset();
    bool first = false;
    bool post = false;
    {
        std::lock_guard lock(decoding_->mutex);
        first = !decoding_->stop;
        decoding_->stop = true;
        // A task lets the decoder go on the queue; one running now does so at its next look at the flag.
        post = first && started_ && decoding_->claimTask();
    }
    if (post) {
        Decoding::post(decoding_);
    }
    if (first && decoding_->unblock) {
        decoding_->unblock();
    }
}

void PlaybackEngine::finish() {
    // The work has nothing more to do: it ends on its own.
    stopWork();
    if (sink_) {
        sink_->finish();
    }
}

void PlaybackEngine::reportEnding(const Ending& ending) {
    NS_ASSERT_MAIN_THREAD();
    if (shutDown_) {
        return;
    }
    if (ending.durationFound && reports.durationKnown) {
        reports.durationKnown(duration_);
        if (shutDown_) {
            return;
        }
    }
    if (ending.failure) {
        if (reports.failed) {
            reports.failed(*ending.failure, ending.opening);
        }
    } else if (reports.ended) {
        reports.ended();
    }
}

void PlaybackEngine::shutdown() {
    shutDown_ = true;
    stopWork();
    if (sink_) {
        sink_->finish();
        sink_.reset();
    }
}

}  // namespace media::detail
