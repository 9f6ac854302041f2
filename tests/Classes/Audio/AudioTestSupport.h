#pragma once
// What the audio tests share: a sandbox, the bundle, a key window on a fresh UIKit, the media platform with
// silent output, the sound fixtures, and playing on the manual clock while real threads decode.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/CoreDunMar.h"
#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Sandbox.h"
#include "Foundation/UserDefaults.h"
#include "Media/MediaTesting.h"
#include "UIKit/Button.h"
#include "UIKit/ViewFinder.h"
#include "UIKit/Window.h"
#include "Widgets/FXTipView.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace audio_testing {

// Sine tones made at build time: tone-1s.{mp3,m4a,wav,ogg}, tone-3s.mp3.
inline std::string fixture(const std::string& name) {
    return std::string(DQ_MEDIA_FIXTURES_DIR) + "/" + name;
}

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ns::setHomeDirectory(home.path());
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        media::testing::resetMedia();
        media::testing::setMediaSettings(&settings);
        window = ui::Window::create({0, 0, 320, 568});
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        ns::testing::runUntilIdle();
        media::testing::resetMedia();
    }
    void applySettings() { media::testing::setMediaSettings(&settings); }
    // The demo server with the sample content and media, enciphering as the bundle's settings do; started.
    static std::unique_ptr<demo::DemoServer> startDemoServer() {
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.mediaDir = DQ_DEMO_MEDIA_DIR;
        options.cipherKey = "12345678";
        auto server = std::make_unique<demo::DemoServer>(options);
        EXPECT_TRUE(server->start());
        return server;
    }

    // Moves the manual clock in small steps, letting the decoding threads keep up, until the predicate holds
    // or `clockSeconds` passed.
    static bool playUntil(const std::function<bool()>& predicate, double clockSeconds) {
        for (double passed = 0; passed < clockSeconds; passed += 0.05) {
            if (ns::testing::spinUntil(predicate, 0.02)) return true;
            ns::testing::advance(0.05);
        }
        return ns::testing::spinUntil(predicate, 1);
    }
    // The clock moved on by `seconds` in small steps, the decoding threads keeping up.
    static void play(double seconds) {
        for (double passed = 0; passed + 1e-9 < seconds; passed += 0.05) {
            ns::testing::spinUntil([] { return false; }, 0.002);
            ns::testing::advance(std::min(0.05, seconds - passed));
        }
    }

    // The "连播" switch of a dialogue screen on the window, as a user finds it: the button that shows the
    // switch's play or pause picture.
    std::shared_ptr<ui::Button> continueSwitch() const {
        return ui::testing::findView<ui::Button>(window, [](const ui::Button& button) {
            const auto image = ui::testing::shownImage(button);
            return image == "dialogue_continue_play" || image == "dialogue_continue_pause";
        });
    }

    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& subview : window->subviews())
            if (auto tip = std::dynamic_pointer_cast<FXTipView>(subview))
                texts.push_back(tip->textLabel()->text());
        return texts;
    }

    testing_support::TempDir home;
    media::testing::MediaSettings settings;
    ui::WindowPtr window;
};

}  // namespace audio_testing
