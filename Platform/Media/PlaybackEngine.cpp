#include "Media/PlaybackEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Dispatch/Queue.h"
#include "Foundation/Clock.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/Thread.h"

namespace media::detail {

namespace {

constexpr std::size_t kCapacityFrames = 2 * kSampleRate;  // two seconds decoded ahead, at most
constexpr std::size_t kChunkFrames = 4096;
constexpr std::size_t kResumeFrames = kSampleRate / 2;  // buffering ends with half a second in hand
constexpr double kTickSeconds = 0.05;

std::atomic<int> threadCount{0};

// The local engines with a decoding thread, for tests that let their work catch up before moving time.
struct LocalEngines {
    std::mutex mutex;
    std::vector<const PlaybackEngine*> engines;
};

LocalEngines& localEngines() {
    static ns::NoDestructor<LocalEngines> engines;
    return *engines;
}

double now() {
    return ns::currentClock().now();
}

}  // namespace

std::shared_ptr<PlaybackEngine> PlaybackEngine::make(Opener opener, std::string itemName, bool local,
                                                     std::function<void()> unblock) {
    return std::shared_ptr<PlaybackEngine>(
        new PlaybackEngine(std::move(opener), std::move(itemName), local, std::move(unblock)));
}

PlaybackEngine::PlaybackEngine(Opener opener, std::string itemName, bool local, std::function<void()> unblock)
    : opener_(std::move(opener)),
      itemName_(std::move(itemName)),
      local_(local),
      unblock_(std::move(unblock)) {}

PlaybackEngine::~PlaybackEngine() {
    shutdown();
}

int PlaybackEngine::liveThreads() {
    return threadCount.load();
}

bool PlaybackEngine::localDecodingCaughtUp() {
    std::lock_guard lock(localEngines().mutex);
    return std::all_of(localEngines().engines.begin(), localEngines().engines.end(),
                       [](const PlaybackEngine* engine) { return engine->caughtUp(); });
}

// The decoding thread would wait now: nothing asked of it is left undone.
bool PlaybackEngine::caughtUp() const {
    std::lock_guard lock(mutex_);
    return stop_ || openFailure_ ||
           (opened_ && !seekTarget_ &&
            (decodedAll_ || (ring_.size() - ringOffset_) / kChannels >= kCapacityFrames));
}

void PlaybackEngine::prepare() {
    NS_ASSERT_MAIN_THREAD();
    if (!done_) {
        startThread();
    }
}

void PlaybackEngine::startThread() {
    if (started_) {
        return;
    }
    started_ = true;
    if (local_ && !ns::currentClock().advancesOnItsOwn()) {
        static std::once_flag once;
        std::call_once(once,
                       [] { ns::testing::addCatchUpCondition(&PlaybackEngine::localDecodingCaughtUp); });
        std::lock_guard lock(localEngines().mutex);
        localEngines().engines.push_back(this);
    }
    ++threadCount;
    // The thread works on `this`: the engine's destructor stops it and joins it (shutdown) before any member
    // goes, so the pointer never outlives the engine.
    thread_ = std::thread([this] {
        decodeLoop();
        --threadCount;
    });
}

void PlaybackEngine::decodeLoop() {
    std::string error;
    std::unique_ptr<AudioDecoder> decoder = opener_(&error);
    {
        std::lock_guard lock(mutex_);
        if (!decoder) {
            openFailure_ = error.empty() ? "the audio cannot be opened" : error;
        } else {
            opened_ = true;
            openedDuration_ = decoder->duration();
        }
    }
    wakeMain();
    if (!decoder) {
        return;
    }
    std::vector<std::int16_t> chunk;
    std::unique_lock lock(mutex_);
    // Room for the most the buffer holds before it is compacted (what is still to play, and as much again
    // played), taken once: growing it step by step would map and unmap its memory while main plays from it.
    ring_.reserve(2 * (kCapacityFrames + kChunkFrames) * kChannels);
    while (true) {
        changed_.wait(lock, [&] {
            return stop_ || seekTarget_ ||
                   (!decodedAll_ && (ring_.size() - ringOffset_) / kChannels < kCapacityFrames);
        });
        if (stop_) {
            return;
        }
        if (seekTarget_) {
            const double target = *seekTarget_;
            const std::uint64_t generation = seekGeneration_;
            lock.unlock();
            const bool moved = decoder->seek(target);
            lock.lock();
            if (generation != seekGeneration_) {
                continue;  // main asked for another position meanwhile
            }
            seekTarget_.reset();
            decodedAll_ = false;
            decodeFailure_.reset();
            framesDecoded_ = moved ? static_cast<std::int64_t>(target * kSampleRate) : framesDecoded_;
            changed_.notify_all();
            continue;
        }
        const std::uint64_t generation = seekGeneration_;
        lock.unlock();
        chunk.clear();
        const AudioDecoder::Status status = decoder->read(chunk, kChunkFrames);
        lock.lock();
        if (generation != seekGeneration_) {
            continue;  // decoded before a seek: no longer wanted
        }
        if (ringOffset_ > 0 && ringOffset_ >= ring_.size() / 2) {
            ring_.erase(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(ringOffset_));
            ringOffset_ = 0;
        }
        ring_.insert(ring_.end(), chunk.begin(), chunk.end());
        framesDecoded_ += static_cast<std::int64_t>(chunk.size() / kChannels);
        if (status == AudioDecoder::Status::End) {
            decodedAll_ = true;
        } else if (status == AudioDecoder::Status::Failed) {
            decodedAll_ = true;
            decodeFailure_ = decoder->failure().empty() ? "the audio cannot be decoded" : decoder->failure();
        }
        changed_.notify_all();
        // Main hears once there is enough to play again (or nothing more will come), not at every chunk.
        if (decodedAll_ || (wakePending_ && (ring_.size() - ringOffset_) / kChannels >= kResumeFrames)) {
            wakePending_ = false;
            lock.unlock();
            wakeMain();
            lock.lock();
        }
    }
}

void PlaybackEngine::wakeMain() {
    std::weak_ptr<PlaybackEngine> weak = weak_from_this();
    dispatch::Queue::main()->async([weak] {
        if (auto engine = weak.lock()) {
            engine->poll();
        }
    });
}

// Main: takes in what the decoding thread reported.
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
        std::lock_guard lock(mutex_);
        failure = openFailure_;
        opened = opened_;
        openedDuration = openedDuration_;
        ready = decodedAll_ || (ring_.size() - ringOffset_) / kChannels >= kResumeFrames;
        if (buffering_ && !ready) {
            wakePending_ = true;
        }
    }
    if (failure) {
        finishWith(failure, true);
        return;
    }
    if (opened && !durationReported_ && openedDuration > 0) {
        durationReported_ = true;
        duration_ = openedDuration;
        if (reports.durationKnown) {
            reports.durationKnown(duration_);
        }
    }
    if (done_) {
        return;  // the report released the engine's work
    }
    if (buffering_ && ready && playing_) {
        buffering_ = false;
        lastTick_ = now();
        carry_ = 0;
        if (reports.bufferingChanged) {
            reports.bufferingChanged(false);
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
    startThread();
    lastTick_ = now();
    carry_ = 0;
    bool opened = false;
    {
        std::lock_guard lock(mutex_);
        opened = opened_;
        wakePending_ = true;
    }
    if (!opened) {
        buffering_ = true;
        if (reports.bufferingChanged) {
            reports.bufferingChanged(true);
        }
        return;
    }
    scheduleTick();
}

void PlaybackEngine::pause() {
    NS_ASSERT_MAIN_THREAD();
    if (!playing_) {
        return;
    }
    if (!buffering_) {
        tick();  // what played up to now counts
    }
    playing_ = false;
    buffering_ = false;
    if (tickItem_) {
        ns::RunLoop::main().cancel(tickItem_);
        tickItem_ = 0;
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
    {
        std::lock_guard lock(mutex_);
        seekTarget_ = seconds;
        ++seekGeneration_;
        ring_.clear();
        ringOffset_ = 0;
        decodedAll_ = false;
        decodeFailure_.reset();
        wakePending_ = true;
    }
    changed_.notify_all();
    positionFrames_ = static_cast<std::int64_t>(seconds * kSampleRate);
    lastTick_ = now();
    carry_ = 0;
    // The sound after the new position comes from the thread; the next tick plays it, or buffers until the
    // thread reports it ready.
}

// Only what is decoded already: main never waits for the thread.
std::size_t PlaybackEngine::take(std::vector<std::int16_t>& out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    const std::size_t available = (ring_.size() - ringOffset_) / kChannels;
    const std::size_t count = std::min(available, frames);
    out.assign(ring_.begin() + static_cast<std::ptrdiff_t>(ringOffset_),
               ring_.begin() + static_cast<std::ptrdiff_t>(ringOffset_ + count * kChannels));
    ringOffset_ += count * kChannels;
    changed_.notify_all();
    return count;
}

void PlaybackEngine::tick() {
    NS_ASSERT_MAIN_THREAD();
    tickItem_ = 0;
    if (!playing_ || buffering_ || done_) {
        return;
    }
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
    if (got < frames) {
        std::optional<std::string> failure;
        bool all = false;
        std::int64_t decoded = 0;
        {
            std::lock_guard lock(mutex_);
            all = decodedAll_ && ring_.size() == ringOffset_;
            failure = decodeFailure_;
            decoded = framesDecoded_;
            wakePending_ = true;
        }
        if (all) {
            if (!failure && duration_ <= 0 && decoded > 0 && !durationReported_) {
                durationReported_ = true;
                duration_ = static_cast<double>(decoded) / kSampleRate;
                if (reports.durationKnown) {
                    reports.durationKnown(duration_);
                }
            }
            finishWith(failure);
            return;
        }
        buffering_ = true;
        carry_ = 0;
        if (reports.bufferingChanged) {
            reports.bufferingChanged(true);
        }
        poll();  // the sound may have come meanwhile
        return;
    }
    scheduleTick();
}

void PlaybackEngine::scheduleTick() {
    if (tickItem_ || done_) {
        return;
    }
    std::weak_ptr<PlaybackEngine> weak = weak_from_this();
    tickItem_ = ns::RunLoop::main().schedule(
        now() + kTickSeconds,
        [weak] {
            if (auto engine = weak.lock()) {
                engine->tick();
            }
        },
        ns::RunLoop::CommonModes, "audio playback");
}

void PlaybackEngine::stopWork() {
    done_ = true;
    playing_ = false;
    buffering_ = false;
    if (tickItem_) {
        ns::RunLoop::main().cancel(tickItem_);
        tickItem_ = 0;
    }
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (unblock_) {
        unblock_();
    }
}

void PlaybackEngine::finishWith(const std::optional<std::string>& failure, bool opening) {
    // The thread has nothing more to do: it ends now, and is joined when the engine goes.
    stopWork();
    if (sink_) {
        sink_->finish();
    }
    if (failure) {
        if (reports.failed) {
            reports.failed(*failure, opening);
        }
    } else if (reports.ended) {
        reports.ended();
    }
}

void PlaybackEngine::shutdown() {
    stopWork();
    if (thread_.joinable()) {
        thread_.join();
    }
    {
        std::lock_guard lock(localEngines().mutex);
        std::erase(localEngines().engines, this);
    }
    if (sink_) {
        sink_->finish();
        sink_.reset();
    }
}

}  // namespace media::detail
