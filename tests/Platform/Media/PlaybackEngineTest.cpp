#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "Media/AudioDecoder.h"
#include "Media/PlaybackEngine.h"
#include "MediaTestSupport.h"

namespace {

using media::detail::AudioDecoder;
using media::detail::PlaybackEngine;

// A file's bytes behind a gate the test closes. The decoding thread's next read at a closed gate waits until
// main has gone on with its passes, and remembers when main did not within a ceiling of real time: main was
// then waiting for the decoding thread.
class GatedSource : public media::detail::ByteSource {
public:
    explicit GatedSource(std::string bytes) : bytes_(std::move(bytes)) {}

    long read(std::uint8_t* buffer, std::size_t length) override {
        std::unique_lock lock(mutex_);
        if (closed_) {
            if (!changed_.wait_for(lock, std::chrono::seconds(3), [&] { return mainWentOn_; })) {
                mainWasHeld_ = true;
            }
            closed_ = false;
        }
        const std::size_t left = bytes_.size() - static_cast<std::size_t>(position_);
        const std::size_t take = std::min(length, left);
        std::memcpy(buffer, bytes_.data() + position_, take);
        position_ += static_cast<std::int64_t>(take);
        return static_cast<long>(take);
    }
    bool seekTo(std::int64_t offset) override {
        std::lock_guard lock(mutex_);
        if (offset < 0 || offset > static_cast<std::int64_t>(bytes_.size())) {
            return false;
        }
        position_ = offset;
        return true;
    }
    std::int64_t position() const override {
        std::lock_guard lock(mutex_);
        return position_;
    }
    std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        mainWentOn_ = false;
    }
    void mainWentOn() {
        {
            std::lock_guard lock(mutex_);
            mainWentOn_ = true;
        }
        changed_.notify_all();
    }
    bool mainWasHeld() const {
        std::lock_guard lock(mutex_);
        return mainWasHeld_;
    }

private:
    const std::string bytes_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t position_ = 0;
    bool closed_ = false;
    bool mainWentOn_ = false;
    bool mainWasHeld_ = false;
};

class PlaybackEngineTest : public mediatest::MediaTest {
protected:
    // Moves the clock by passes of 50 ms, as a device's clock does, without letting the decoding thread
    // catch up first (advance() would).
    static void passTime(double seconds) {
        for (double passed = 0; passed < seconds - 1e-9; passed += 0.05) {
            auto& clock = ns::testing::manualClock();
            clock.setNow(clock.now() + 0.05);
            ns::testing::runUntilIdle();
        }
    }
};

// Opening a local sound and seeking in it are the decoding thread's work: main goes on with its passes,
// buffering, until the sound is there, and plays from where it was asked.
TEST_F(PlaybackEngineTest, MainNeverWaitsForTheDecodingThreadToOpenOrSeek) {
    auto source = std::make_shared<GatedSource>(mediatest::readFile(mediatest::fixture("tone-3s.mp3")));
    source->close();  // the opening itself waits at the gate
    auto engine = PlaybackEngine::make(
        [source](std::string* error) { return AudioDecoder::open(source, error); }, "gated", true);
    std::vector<bool> buffering;
    engine->reports.bufferingChanged = [&](bool now) { buffering.push_back(now); };
    engine->play();
    passTime(0.3);
    source->mainWentOn();
    EXPECT_TRUE(engine->isBuffering());
    EXPECT_EQ(engine->currentTime(), 0);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !engine->isBuffering(); }));
    passTime(0.5);
    EXPECT_NEAR(engine->currentTime(), 0.5, 0.001);

    ASSERT_TRUE(ns::testing::spinUntil(PlaybackEngine::localDecodingCaughtUp));
    source->close();
    engine->seek(2.5);
    passTime(0.3);
    source->mainWentOn();
    EXPECT_NEAR(engine->currentTime(), 2.5, 0.001);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !engine->isBuffering(); }));
    passTime(0.25);
    EXPECT_NEAR(engine->currentTime(), 2.75, 0.001);
    EXPECT_FALSE(source->mainWasHeld());
    EXPECT_EQ(buffering, (std::vector<bool>{true, false, true, false}));
    engine->shutdown();
}

}  // namespace
