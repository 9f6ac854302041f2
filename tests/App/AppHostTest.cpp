/*
 * Exercises the host that launches the app and runs a scripted walk: reading its command line,
 * making the delegate by registered class name, choosing the bundle folder, and whole runs.
 * registerHostTestDelegates registers three delegate classes once, so that delegateFactoryForClass
 * can find them by name. HostRunTest points the host at temporary bundle, home, settings, script
 * and output folders, and puts back the process-wide bundle, settings and home afterwards. Each
 * run writes the walk's script to the script path, then calls runHost with an argv that holds only
 * the program name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "App/AppHost.h"
#include "App/HostOptions.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/Object.h"
#include "Foundation/Sandbox.h"
#include "UIKit/Button.h"
#include "UIKit/Label.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/Window.h"
#include "support/TempDir.h"

namespace {

// An empty delegate, registered so that the factory test has a class it can make.
class HostTestDelegate : public ui::ApplicationDelegate {};
// Registered under a class name but not an ApplicationDelegate, so the factory must refuse it.
class NotADelegate : public ns::Object {};

// A one-screen app: a button that shows the API address of the settings it was launched with.
class WalkTestDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(ui::Application&, const ns::Dictionary&) override {
        auto screen = window();
        screen->setBackgroundColor(ui::Color::whiteColor());
        auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
        button->setFrame(ui::Rect{60, 300, 200, 44});
        button->setTitle("显示地址", ui::UIControlStateNormal);
        // The button's handler holds the window only weakly, because a strong capture would let
        // the window own a handler that owns the window.
        std::weak_ptr<ui::Window> weak = screen;
        button->addTarget(
            {}, "show",
            [weak](ui::Control&, ui::Event*) {
                auto label = std::make_shared<ui::Label>(ui::Rect{10, 100, 300, 30});
                label->setText(ns::Bundle::main().settings()["api"]["baseURL"].text().value_or("none"));
                // If the window is gone, the label is simply dropped.
                if (auto w = weak.lock()) w->addSubview(label);
            },
            ui::UIControlEventTouchUpInside);
        screen->addSubview(button);
        screen->makeKeyAndVisible();
        return true;
    }
};

}  // namespace

// The host finds delegates by class name: these, for the program's tests (see ProgramSetUp.cpp).
void registerHostTestDelegates() {
    // call_once lets program setup call this more than once without registering a class twice.
    static std::once_flag once;
    std::call_once(once, [] {
        ns::ClassRegistry::registerClass<HostTestDelegate>("HostTestDelegate");
        ns::ClassRegistry::registerClass<NotADelegate>("NotADelegate");
        ns::ClassRegistry::registerClass<WalkTestDelegate>("WalkTestDelegate");
    });
}

namespace {

host::ParsedHostOptions parse(std::vector<std::string> arguments) {
    return host::parseHostOptions(arguments);
}

TEST(HostOptions, ReadsTheCommandLine) {
    auto parsed = parse({"--home", "out/demo/home", "--settings=s.json", "--script", "walk.script", "--out",
                         "shots", "--bundle", "b", "--delegate", "Other"});
    // ASSERT stops the test here, so the options of a failed parse are never read.
    ASSERT_EQ(parsed.error, "");
    const auto& o = parsed.options;
    EXPECT_EQ(o.home, "out/demo/home");
    EXPECT_EQ(o.settings, "s.json");
    EXPECT_EQ(o.script, "walk.script");
    EXPECT_EQ(o.outputFolder, "shots");
    EXPECT_EQ(o.bundle, "b");
    EXPECT_EQ(o.delegateClass, "Other");
    EXPECT_FALSE(o.exitAfterFirstFrame);

    // An empty command line is not an error. The output folder falls back to out/demo, and the
    // optional home and delegate class stay empty.
    auto defaults = parse({});
    EXPECT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.options.outputFolder, "out/demo");
    EXPECT_FALSE(defaults.options.delegateClass);
    EXPECT_FALSE(defaults.options.home);

    auto timing =
        parse({"--exit-after-first-frame", "--first-frame-shows", "日常会话", "--first-frame-timeout", "5"});
    ASSERT_EQ(timing.error, "");
    EXPECT_TRUE(timing.options.exitAfterFirstFrame);
    EXPECT_EQ(timing.options.firstFrameText, "日常会话");
    EXPECT_EQ(timing.options.firstFrameTimeout, 5);
}

TEST(HostOptions, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Each expected text is matched as a substring, so the real message may carry more words. For
    // example, "--home=" gives an empty value and is reported as a bad value, not as a missing
    // one.
    const Case cases[] = {
        {{"--colour", "red"}, "unknown option '--colour'"},
        {{"walk.script"}, "unknown option 'walk.script'"},
        {{"--home"}, "--home needs a value"},
        {{"--home="}, "bad value for --home"},
        {{"--first-frame-timeout", "0"}, "bad value for --first-frame-timeout"},
        {{"--first-frame-timeout", "soon"}, "bad value for --first-frame-timeout"},
        {{"--exit-after-first-frame=yes"}, "unknown option"},
        {{"--script", "a", "--exit-after-first-frame"}, "do not go together"},
        {{"--first-frame-shows", "x"}, "needs --exit-after-first-frame"},
    };
    for (const auto& c : cases) {
        auto parsed = host::parseHostOptions(c.arguments);
        // On failure the message shows the first argument and the error the parser actually gave.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.arguments[0] << " -> " << parsed.error;
    }
}

TEST(AppHost, MakesTheDelegateByItsRegisteredClassName) {
    auto factory = host::delegateFactoryForClass("HostTestDelegate");
    ASSERT_TRUE(factory);
    auto first = factory();
    EXPECT_TRUE(std::dynamic_pointer_cast<HostTestDelegate>(first));
    // The two calls must give distinct objects, so the factory makes a new delegate each time it
    // is called.
    EXPECT_NE(factory(), first);  // a new one each time, as the platform asks once

    EXPECT_FALSE(host::delegateFactoryForClass("NoSuchDelegate"));
    // A registered name whose class is not an ApplicationDelegate gets no factory, just as an
    // unknown name gets none.
    EXPECT_FALSE(host::delegateFactoryForClass("NotADelegate"));
}

TEST(AppHost, FindsTheBuildsBundleAboveTheBinary) {
    namespace fs = std::filesystem;
    testing_support::TempDir build;
    fs::create_directories(build.file("bin"));
    const std::string binary = build.file("bin/mavelotte");
    host::HostOptions options;

    // The environment is process-wide, so DQ_BUNDLE is saved here and put back at the end of the
    // test.
    const char* saved = std::getenv("DQ_BUNDLE");
    std::string savedValue = saved ? saved : "";
    ::unsetenv("DQ_BUNDLE");

    // The order of choice, traced: with neither the variable nor a bundle folder above bin, the
    // result is bin/bundle next to the binary. Once build/bundle exists, that folder wins.
    // DQ_BUNDLE overrides both. An explicit --bundle overrides DQ_BUNDLE and comes back
    // normalised, so /elsewhere/./bundle becomes /elsewhere/bundle.
    EXPECT_EQ(host::chooseBundlePath(options, binary), build.file("bin/bundle"));
    fs::create_directories(build.file("bundle"));
    EXPECT_EQ(host::chooseBundlePath(options, binary), build.file("bundle"));
    ::setenv("DQ_BUNDLE", "/opt/bundle", 1);
    EXPECT_EQ(host::chooseBundlePath(options, binary), "/opt/bundle");
    options.bundle = "/elsewhere/./bundle";
    EXPECT_EQ(host::chooseBundlePath(options, binary), "/elsewhere/bundle");

    if (saved)
        ::setenv("DQ_BUNDLE", savedValue.c_str(), 1);
    else
        ::unsetenv("DQ_BUNDLE");
}

// The sandbox, bundle and settings the host sets are process-wide: put them back for the next test.
class HostRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBundle = ns::Bundle::main().bundlePath();
        savedHome = ns::homeDirectory();
        std::filesystem::create_directories(bundle.path());
        // The bundle gets the real settings from the source tree. over.json then overrides only
        // api.baseURL, with an address the walk looks for.
        std::filesystem::copy_file(std::string(DQ_SOURCE_DIR) + "/Resources/settings.json",
                                   bundle.file("settings.json"));
        ns::writeToFile(std::string_view(R"({"api": {"baseURL": "http://127.0.0.1:1/"}})"),
                        files.file("over.json"));
        options.bundle = bundle.path();
        options.home = files.file("home");
        options.settings = files.file("over.json");
        options.script = files.file("walk.script");
        options.outputFolder = files.file("out");
        options.delegateClass = "WalkTestDelegate";
    }
    void TearDown() override {
        // The settings path, main bundle and home are put back in TearDown so that later tests in
        // the process see their own values.
        ns::Bundle::setSettingsPath(std::nullopt);
        ns::Bundle::setMainBundlePath(savedBundle);
        ns::setHomeDirectory(savedHome);
    }

    int run(const std::string& script) {
        // The script lives in a file because the host reads it from options.script.
        ns::writeToFile(std::string_view(script), *options.script);
        char name[] = "mavelotte";
        char* argv[] = {name, nullptr};
        return host::runHost(options, 1, argv);
    }

    ui::testing::UIKitTestScope uikit;
    testing_support::TempDir bundle, files;
    host::HostOptions options;
    std::string savedBundle, savedHome;
};

TEST_F(HostRunTest, RunsTheWalkAgainstTheAppLaunchedWithTheGivenSandboxAndSettings) {
    int status =
        run("tap \"显示地址\"\n"
            "wait-for \"http://127.0.0.1:1/\" 2\n"
            "snapshot shown\n");
    EXPECT_EQ(status, 0);
    // The run leaves home set to the given folder and creates Documents inside it. The first
    // snapshot is named 01-shown.png, next to the walk's index.html.
    EXPECT_EQ(ns::homeDirectory(), files.file("home"));
    EXPECT_TRUE(std::filesystem::is_directory(files.file("home/Documents")));
    EXPECT_TRUE(std::filesystem::exists(files.file("out/01-shown.png")));
    EXPECT_TRUE(std::filesystem::exists(files.file("out/index.html")));
}

TEST_F(HostRunTest, AWalkWithProblemsStillWritesItsIndexAndFails) {
    int status = run("tap \"没有这个\"\nsnapshot anyway\n");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(std::filesystem::exists(files.file("out/01-anyway.png")));
    auto index = ns::stringWithContentsOfFile(files.file("out/index.html"));
    ASSERT_TRUE(index);
    EXPECT_NE(index->find("line 1: no visible view showed"), std::string::npos);
}

TEST_F(HostRunTest, RefusesToStartWithoutItsPieces) {
    struct Case {
        std::function<void(host::HostOptions&)> change;
        int status;
    };
    // Each case breaks one option. An unknown delegate gives kExitNoDelegate, while a missing
    // bundle, settings or script file gives kExitUsage.
    const Case cases[] = {
        {[](host::HostOptions& o) { o.delegateClass = "NoSuchDelegate"; }, host::kExitNoDelegate},
        {[](host::HostOptions& o) { o.bundle = "/nonexistent/bundle"; }, host::kExitUsage},
        {[this](host::HostOptions& o) { o.settings = files.file("missing.json"); }, host::kExitUsage},
        {[this](host::HostOptions& o) { o.script = files.file("missing.script"); }, host::kExitUsage},
    };
    // The script is valid, so only the option a case changes can make the run fail.
    ns::writeToFile(std::string_view("snapshot x\n"), *options.script);
    for (const auto& c : cases) {
        // The options are restored after each case, so the cases do not build on one another.
        host::HostOptions saved = options;
        c.change(options);
        char name[] = "mavelotte";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(host::runHost(options, 1, argv), c.status);
        // A refused start takes no snapshot.
        EXPECT_FALSE(std::filesystem::exists(files.file("out/01-x.png")));
        options = saved;
    }
    // Without the app, the walk's index page says why it is empty.
    auto index = ns::stringWithContentsOfFile(files.file("out/index.html"));
    ASSERT_TRUE(index);
    EXPECT_NE(index->find("no app delegate: no class NoSuchDelegate is registered"), std::string::npos);

    // Unless told otherwise, the host looks for the app delegate under its names.
    options.delegateClass.reset();
    char name[] = "mavelotte";
    char* argv[] = {name, nullptr};
    // With no delegate class given, the host tries ProjectAppDelegate and then AppDelegate, and
    // the index names both.
    EXPECT_EQ(host::runHost(options, 1, argv), host::kExitNoDelegate);
    index = ns::stringWithContentsOfFile(files.file("out/index.html"));
    ASSERT_TRUE(index);
    EXPECT_NE(index->find("no class ProjectAppDelegate or AppDelegate is registered"), std::string::npos);
}

}  // namespace
