/*
 * Tests the walk host in two layers. parseWalkOptions is checked on bare argument lists, both for
 * the values it fills in and for the error text it gives on each refused combination. runWalkHost
 * is then run end to end against a small registered app delegate inside a HostSandbox. The fixture
 * points the host at the sandbox's bundle, a home folder, a settings file and a script file. Each
 * test writes a script, runs the host, and inspects the exit status, the snapshot files and the
 * index.html page in the output folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/Object.h"
#include "Foundation/Sandbox.h"
#include "UIKit/Button.h"
#include "UIKit/Label.h"
#include "UIKit/Window.h"
#include "support/HostSandbox.h"
#include "tools/walk/WalkHost.h"

namespace {

// A one-screen app: a button that shows the API address of the settings it was launched with.
class WalkTestDelegate : public ui::ApplicationDelegate {
public:
    // Builds the one screen the walk drives: a white window whose only subview at launch is a
    // custom button, so a tap by its title has one target.
    bool didFinishLaunchingWithOptions(ui::Application&, const ns::Dictionary&) override {
        auto screen = window();
        screen->setBackgroundColor(ui::Color::whiteColor());
        auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
        button->setFrame(ui::Rect{60, 300, 200, 44});
        button->setTitle("显示地址", ui::UIControlStateNormal);
        // The action keeps only a weak reference, because the window owns the button and the
        // button keeps this closure. If the window is gone, lock fails and the tap adds nothing.
        std::weak_ptr<ui::Window> weak = screen;
        button->addTarget(
            {}, "show",
            [weak](ui::Control&, ui::Event*) {
                auto label = std::make_shared<ui::Label>(ui::Rect{10, 100, 300, 30});
                // The settings are read at tap time, not at launch, so the label shows whatever
                // settings the host laid over the bundle. A missing key shows "none" instead of
                // failing.
                label->setText(ns::Bundle::main().settings()["api"]["baseURL"].text().value_or("none"));
                if (auto w = weak.lock()) w->addSubview(label);
            },
            ui::UIControlEventTouchUpInside);
        screen->addSubview(button);
        screen->makeKeyAndVisible();
        return true;
    }
};

TEST(WalkOptions, ReadsTheCommandLine) {
    // Both spellings are accepted: a flag followed by its value as the next argument, and a flag
    // joined to its value with an equals sign.
    auto parsed = walk::parseWalkOptions(
        {"--home", "out/demo/home", "--settings=s.json", "--script", "walk.script", "--out", "shots"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.host.home, "out/demo/home");
    EXPECT_EQ(parsed.host.settings, "s.json");
    EXPECT_EQ(parsed.walk.script, "walk.script");
    EXPECT_EQ(parsed.walk.outputFolder, "shots");
    EXPECT_FALSE(parsed.walk.exitAfterFirstFrame);

    // With only a script named, the output folder falls back to out/demo.
    auto defaults = walk::parseWalkOptions({"--script", "walk.script"});
    EXPECT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.walk.outputFolder, "out/demo");

    // Timing mode needs no script, and the last check shows that script stays empty.
    auto timing = walk::parseWalkOptions(
        {"--exit-after-first-frame", "--first-frame-shows", "日常会话", "--first-frame-timeout", "5"});
    ASSERT_EQ(timing.error, "");
    EXPECT_TRUE(timing.walk.exitAfterFirstFrame);
    EXPECT_EQ(timing.walk.firstFrameText, "日常会话");
    EXPECT_EQ(timing.walk.firstFrameTimeout, 5);
    EXPECT_FALSE(timing.walk.script);
}

TEST(WalkOptions, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Each case pairs an argument list with a fragment of the expected message. Refused inputs
    // include an empty value after an equals sign, a zero or non-numeric timeout, a value given to
    // the bare flag, timing mixed with a script, and first-frame text without timing mode.
    const Case cases[] = {
        {{}, "needs --script FILE or --exit-after-first-frame"},
        {{"--home", "h"}, "needs --script FILE or --exit-after-first-frame"},
        {{"--script", "a", "--colour", "red"}, "unknown option '--colour'"},
        {{"--script"}, "--script needs a value"},
        {{"--out=", "--script", "a"}, "bad value for --out"},
        {{"--exit-after-first-frame", "--first-frame-timeout", "0"}, "bad value for --first-frame-timeout"},
        {{"--exit-after-first-frame", "--first-frame-timeout", "soon"},
         "bad value for --first-frame-timeout"},
        {{"--exit-after-first-frame=yes"}, "unknown option"},
        {{"--script", "a", "--exit-after-first-frame"}, "do not go together"},
        {{"--script", "a", "--first-frame-shows", "x"}, "needs --exit-after-first-frame"},
    };
    for (const auto& c : cases) {
        auto parsed = walk::parseWalkOptions(c.arguments);
        // Only the fragment is looked for, so the wording around it may change. On failure the
        // first argument and the actual message are printed to tell the cases apart.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos)
            << (c.arguments.empty() ? "" : c.arguments[0]) << " -> " << parsed.error;
    }
}

class WalkHostRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class registry lives for the whole process while SetUp runs before every test, so
        // the delegate is registered only once.
        static std::once_flag once;
        std::call_once(once, [] { ns::ClassRegistry::registerClass<WalkTestDelegate>("WalkTestDelegate"); });
        // Every path points into the sandbox's temporary folder. The script file is only named
        // here, and each test writes it before running.
        options.host.bundle = sandbox.bundle.path();
        options.host.home = files.file("home");
        options.host.settings = files.file("over.json");
        options.host.delegateClass = "WalkTestDelegate";
        options.walk.script = files.file("walk.script");
        options.walk.outputFolder = files.file("out");
    }

    // runWalkHost gets an argv holding just the program name and a closing null entry, with argc
    // 1.
    int run() {
        char name[] = "dq-walk";
        char* argv[] = {name, nullptr};
        return walk::runWalkHost(options, 1, argv);
    }
    int run(const std::string& script) {
        ns::writeToFile(std::string_view(script), *options.walk.script);
        return run();
    }
    // A missing index page reads as an empty string, so the find checks fail as ordinary
    // expectations instead of throwing.
    std::string index() { return ns::stringWithContentsOfFile(files.file("out/index.html")).value_or(""); }

    testing_support::HostSandbox sandbox;
    const testing_support::TempDir& files = sandbox.files;
    walk::ParsedWalkOptions options;
};

TEST_F(WalkHostRunTest, RunsTheWalkAgainstTheAppLaunchedWithTheGivenSandboxAndSettings) {
    // The walk taps the button by its title, then waits, with a limit of 2, for the base URL that
    // HostSandbox lays over the bundle settings, then takes a snapshot. Seeing that value shows
    // that the app was launched with the given settings file.
    int status =
        run("tap \"显示地址\"\n"
            "wait-for \"" +
            std::string(testing_support::HostSandbox::kLaidOverBaseURL) +
            "\" 2\n"
            "snapshot shown\n");
    EXPECT_EQ(status, 0);
    // The host also switched the process's home directory to the given home folder, and the first
    // snapshot's file name starts with 01.
    EXPECT_EQ(ns::homeDirectory(), files.file("home"));
    EXPECT_TRUE(std::filesystem::exists(files.file("out/01-shown.png")));
    EXPECT_NE(index().find("01-shown.png"), std::string::npos);
}

TEST_F(WalkHostRunTest, AWalkWithProblemsStillWritesItsIndexAndFails) {
    int status = run("tap \"没有这个\"\nsnapshot anyway\n");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(std::filesystem::exists(files.file("out/01-anyway.png")));
    EXPECT_NE(index().find("line 1: no visible view showed"), std::string::npos);
}

TEST_F(WalkHostRunTest, AWalkThatCannotStartSaysWhyOnItsIndexPage) {
    ns::writeToFile(std::string_view("snapshot x\n"), *options.walk.script);
    // An unregistered delegate class stops the run before any step, so no snapshot exists, but the
    // reason still reaches the index page.
    options.host.delegateClass = "NoSuchDelegate";
    EXPECT_EQ(run(), ui::kHostExitNoDelegate);
    EXPECT_FALSE(std::filesystem::exists(files.file("out/01-x.png")));
    EXPECT_NE(index().find("no app delegate: no class NoSuchDelegate is registered"), std::string::npos);

    options.host.delegateClass = "WalkTestDelegate";
    // A script file that was never written counts as a usage failure, with its own exit code.
    options.walk.script = files.file("missing.script");
    EXPECT_EQ(run(), ui::kHostExitUsage);
    EXPECT_FALSE(std::filesystem::exists(files.file("out/01-x.png")));
}

TEST_F(WalkHostRunTest, TimingEndsAtTheFirstFrameShowingTheText) {
    // Timing mode runs no script and succeeds when a frame shows the text. The button title is on
    // screen at launch, so the first run returns 0. Text that never appears, with a 0.2 timeout,
    // makes the second run return 1.
    options.walk.script.reset();
    options.walk.exitAfterFirstFrame = true;
    options.walk.firstFrameText = "显示地址";
    EXPECT_EQ(run(), 0);
    options.walk.firstFrameText = "没有这个";
    options.walk.firstFrameTimeout = 0.2;
    EXPECT_EQ(run(), 1);
}

}  // namespace
