#include <cstring>
#include <mutex>

#include "Media/AudioDecoder.h"
#include "Media/PlaybackEngine.h"
#include "MediaTestSupport.h"

namespace {

using media::detail::AudioDecoder;
using media::detail::PlaybackEngine;

// A file's bytes behind a gate the test closes.
class GatedSource : public media::detail::ByteSource {
public:
    // `sized`: whether it tells its whole length, as a fetch without one does not.
    explicit GatedSource(std::string bytes, bool sized = true) : bytes_(std::move(bytes)), sized_(sized) {}

    long read(std::uint8_t* buffer, std::size_t length) override {
        gate.pass();
        std::lock_guard lock(mutex_);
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
    std::int64_t size() const override { return sized_ ? static_cast<std::int64_t>(bytes_.size()) : -1; }

    mediatest::ReadGate gate;

private:
    const std::string bytes_;
    const bool sized_;
    mutable std::mutex mutex_;
    std::int64_t position_ = 0;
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

std::shared_ptr<PlaybackEngine> gatedEngine(const std::shared_ptr<GatedSource>& source) {
    return PlaybackEngine::make([source](std::string* error) { return AudioDecoder::open(source, error); },
                                "gated", true);
}

// Opening a local sound and seeking in it are the decoding work's: main goes on with its passes, buffering,
// while the work is held at a read, and plays from where it was asked once the sound is there. The seek goes
// far beyond what two seconds decoded ahead can have read, so it has to read at the gate.
TEST_F(PlaybackEngineTest, MainNeverWaitsForTheDecodingWorkToOpenOrSeek) {
    auto source = std::make_shared<GatedSource>(mediatest::readFile(mediatest::fixture("tone-10s.mp3")));
    source->gate.close();  // the opening itself waits at the gate
    auto engine = gatedEngine(source);
    std::vector<bool> buffering;
    engine->reports.bufferingChanged = [&](bool now) { buffering.push_back(now); };
    engine->play();
    EXPECT_TRUE(engine->isBuffering());  // read after the call, never reported from inside it
    passTime(0.3);
    EXPECT_TRUE(engine->isBuffering());
    EXPECT_EQ(engine->currentTime(), 0);
    source->gate.mainWentOn();
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !engine->isBuffering(); }));
    passTime(0.4);  // within the half second in hand when buffering ends, however far the work got since
    EXPECT_NEAR(engine->currentTime(), 0.4, 0.001);

    source->gate.close();
    engine->seek(8);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return source->gate.readerWaiting(); }));
    passTime(0.3);
    EXPECT_TRUE(engine->isBuffering());
    EXPECT_NEAR(engine->currentTime(), 8, 0.001);
    source->gate.mainWentOn();
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !engine->isBuffering(); }));
    passTime(0.25);
    EXPECT_NEAR(engine->currentTime(), 8.25, 0.001);
    EXPECT_FALSE(source->gate.mainWasHeld());
    EXPECT_EQ(buffering, (std::vector<bool>{false, true, false}));
    engine->shutdown();
    EXPECT_TRUE(decodingEnded());
}

// An engine let go while its work is held in the middle of a read (opening, or seeking on a slow disk) goes
// at once; the read finishes on its own afterwards, against what the work owns, and the work ends.
TEST_F(PlaybackEngineTest, LettingGoNeverWaitsForAReadUnderWay) {
    for (const bool seeking : {false, true}) {
        SCOPED_TRACE(seeking ? "seeking" : "opening");
        auto source = std::make_shared<GatedSource>(mediatest::readFile(mediatest::fixture("tone-10s.mp3")));
        auto engine = gatedEngine(source);
        if (seeking) {
            engine->play();
            ASSERT_TRUE(ns::testing::spinUntil(PlaybackEngine::localDecodingCaughtUp));
            source->gate.close();
            engine->seek(8);
        } else {
            source->gate.close();
            engine->play();
        }
        ASSERT_TRUE(ns::testing::spinUntil([&] { return source->gate.readerWaiting(); }));
        engine.reset();
        source->gate.mainWentOn();
        EXPECT_TRUE(decodingEnded());
        EXPECT_FALSE(source->gate.mainWasHeld());
    }
}

// Nothing is reported once the engine is shut down, whichever report its owner shut it down in: the length of
// a sound that only its decoding tells (AAC in ADTS frames of unknown size), reported at its end just before
// the end itself; and the end a pause found, reported on a later pass, when the owner let the engine go
// before that pass.
TEST_F(PlaybackEngineTest, NothingIsReportedAfterShutdown) {
    for (const bool pausedAtTheEnd : {false, true}) {
        SCOPED_TRACE(pausedAtTheEnd ? "an end a pause found" : "the length found at the end");
        auto source =
            std::make_shared<GatedSource>(mediatest::readFile(mediatest::fixture("tone-1s.aac")), false);
        auto engine = gatedEngine(source);
        std::vector<std::string> heard;
        engine->reports.durationKnown = [&](double) {
            heard.push_back("duration");
            engine->shutdown();
        };
        engine->reports.ended = [&] { heard.push_back("ended"); };
        engine->reports.failed = [&](const std::string&, bool) { heard.push_back("failed"); };
        engine->play();
        ns::testing::advance(0.5);
        EXPECT_NEAR(engine->currentTime(), 0.5, 0.001);
        EXPECT_EQ(engine->duration(), 0) << "not known before the end";
        if (pausedAtTheEnd) {
            engine->reports.durationKnown = [&](double) { heard.push_back("duration"); };
            auto& clock = ns::testing::manualClock();
            clock.setNow(clock.now() + 1);
            engine->pause();
            EXPECT_TRUE(engine->isDone());
            engine->shutdown();
            ns::testing::runUntilIdle();
            EXPECT_TRUE(heard.empty());
        } else {
            ns::testing::advance(1);
            EXPECT_EQ(heard, (std::vector<std::string>{"duration"}));
        }
        engine.reset();
        EXPECT_TRUE(decodingEnded());
    }
}

}  // namespace
