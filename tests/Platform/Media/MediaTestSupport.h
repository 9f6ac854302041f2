#pragma once
// A sandbox and settings per test, and helpers that play on the manual clock while real threads decode.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Sandbox.h"
#include "Media/MediaTesting.h"
#include "UIKit/Recorder.h"
#include "support/TempDir.h"

namespace mediatest {

// Sound fixtures made at build time: tone-1s.{mp3,m4a,wav,ogg}, tone-3s.mp3.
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
    // Applies changed settings.
    void applySettings() { media::testing::setMediaSettings(&settings); }

    // Moves the manual clock in small steps, letting real threads (decoding, fetching) keep up, until the
    // predicate holds or `clockSeconds` passed.
    static bool playUntil(const std::function<bool()>& predicate, double clockSeconds) {
        for (double passed = 0; passed < clockSeconds; passed += 0.05) {
            if (ns::testing::spinUntil(predicate, 0.02)) {
                return true;
            }
            ns::testing::advance(0.05);
        }
        return ns::testing::spinUntil(predicate, 1);
    }

    testing_support::TempDir home;
    media::testing::MediaSettings settings;
};

}  // namespace mediatest
