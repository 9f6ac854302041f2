#pragma once
// A sandbox and settings per test, and helpers that play on the manual clock while real threads decode.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Sandbox.h"
#include "Foundation/WorkInFlight.h"
#include "Media/MediaTesting.h"
#include "UIKit/Recorder.h"
#include "support/TempDir.h"

namespace mediatest {

// Sound fixtures made at build time: tone-1s.{mp3,m4a,wav,ogg,aac}, tone-3s.mp3, tone-10s.mp3,
// steps-{cbr,vbr}.mp3, steps.{m4a,wav,ogg} and others (tests/Platform/Media/CMakeLists.txt).
inline std::string fixture(const std::string& name) {
    return std::string(DQ_MEDIA_FIXTURES_DIR) + "/" + name;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A gate the test closes in front of the decoding work's reads. A read at a closed gate waits there until the
// test says main went on with its passes; when that does not come within `ceilingSeconds` of real time, main
// was held waiting for the read (what these tests look for), which the gate remembers before it lets the
// read go on, so the test still ends.
class ReadGate {
public:
    explicit ReadGate(double ceilingSeconds = 5) : ceiling_(ceilingSeconds) {}

    // The read after the next `passing` ones waits.
    void close(int passing = 0) {
        std::lock_guard lock(mutex_);
        closedAfter_ = passes_ + passing;
        mainWentOn_ = false;
    }
    void mainWentOn() {
        {
            std::lock_guard lock(mutex_);
            mainWentOn_ = true;
        }
        changed_.notify_all();
    }
    // On the reading thread, before each read.
    void pass() {
        std::unique_lock lock(mutex_);
        if (closedAfter_ && passes_ >= *closedAfter_) {
            closedAfter_.reset();
            waiting_ = true;
            if (!changed_.wait_for(lock, std::chrono::duration<double>(ceiling_),
                                   [&] { return mainWentOn_; })) {
                mainWasHeld_ = true;
            }
            waiting_ = false;
        }
        ++passes_;
        if (mainWentOn_) {
            ++passesAfterMainWentOn_;
        }
    }
    bool readerWaiting() const {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    bool mainWasHeld() const {
        std::lock_guard lock(mutex_);
        return mainWasHeld_;
    }
    // Reads that went by once main went on, the one that waited included.
    int passesAfterMainWentOn() const {
        std::lock_guard lock(mutex_);
        return passesAfterMainWentOn_;
    }

private:
    const double ceiling_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<int> closedAfter_;
    int passes_ = 0;
    int passesAfterMainWentOn_ = 0;
    bool waiting_ = false;
    bool mainWentOn_ = false;
    bool mainWasHeld_ = false;
};

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::setHomeDirectory(home.path());
        media::testing::resetMedia();
        ui::testing::clearRecorded();
        media::testing::setMediaSettings(&settings);
    }
    void TearDown() override {
        ns::testing::runUntilIdle();
        media::testing::resetMedia();
    }
    // Every read of a local sound file by the players (the file player's, a streamed file's loading), or
    // every disk access of the kinds given, goes through `gate` until the test ends.
    static void readFilesThrough(const std::shared_ptr<ReadGate>& gate,
                                 std::vector<media::testing::FileAccess> kinds = {
                                     media::testing::FileAccess::FileRead,
                                     media::testing::FileAccess::StreamLoad}) {
        media::testing::setFileAccessHook([gate, kinds = std::move(kinds)](media::testing::FileAccess access,
                                                                           const std::string&, std::size_t) {
            if (std::find(kinds.begin(), kinds.end(), access) != kinds.end()) {
                gate->pass();
            }
        });
    }
    // Waits until the decoding work of every player made so far has ended, and whatever it started (a
    // streamed file's loading).
    static bool decodingEnded() {
        return ns::testing::settleWorkInFlight().empty() && media::testing::liveDecodingThreads() == 0;
    }
    // Applies changed settings.
    void applySettings() { media::testing::setMediaSettings(&settings); }

    // Moves the manual clock in small steps until the predicate holds or `clockSeconds` passed. Before each
    // step the work on other threads (decoding, fetching, loading) has done what it can, as a device's keeps
    // up with its clock: what the test sees never depends on how far that work got in some real time.
    static bool playUntil(const std::function<bool()>& predicate, double clockSeconds) {
        for (double passed = 0; passed < clockSeconds; passed += 0.05) {
            ns::testing::spinUntil([&] { return predicate() || ns::testing::workInFlight().empty(); });
            if (predicate()) {
                return true;
            }
            ns::testing::advance(0.05);
        }
        ns::testing::spinUntil([&] { return predicate() || ns::testing::workInFlight().empty(); });
        return predicate();
    }

    testing_support::TempDir home;
    media::testing::MediaSettings settings;
};

}  // namespace mediatest
