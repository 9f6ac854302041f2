/*
 * Tests the process host. It parses the host's own command-line options and hands unknown ones to
 * handlers the program supplies. It builds the app delegate from a registered class name, chooses
 * the bundle path and runs a hosted program. HostRunTest sets up a sandbox bundle, a home folder
 * and a settings file, then calls runHost with a HostedRun. The HostedRun's run callback launches
 * the app and reads a settings value, and its failedToStart callback records the reason. Each
 * refusal case changes one option, checks the exit status, then restores the options.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/Object.h"
#include "Foundation/Sandbox.h"
#include "UIKit/Application.h"
#include "UIKit/ProcessHost.h"
#include "support/HostSandbox.h"

namespace {

// An application delegate with no behaviour, and a plain object that is not one, so lookup by name
// can be tested both ways.
class HostTestDelegate : public ui::ApplicationDelegate {};
class NotADelegate : public ns::Object {};

// The host finds delegates by class name.
void registerHostTestClasses() {
    // call_once limits the registration to one time per process, since several tests call this
    // helper.
    static std::once_flag once;
    std::call_once(once, [] {
        ns::ClassRegistry::registerClass<HostTestDelegate>("HostTestDelegate");
        ns::ClassRegistry::registerClass<NotADelegate>("NotADelegate");
    });
}

TEST(HostOptions, ReadsTheHostsOptionsAndHandsTheProgramItsOwn) {
    ui::HostOptions options;
    std::string script;
    bool flag = false;
    // Each program option gives its name, whether it takes a value, and a handler whose return
    // says if the value was accepted.
    const std::vector<ui::ProgramOption> program = {
        {"--script", true, [&](const std::string& value) { return !(script = value).empty(); }},
        {"--flag", false, [&](const std::string&) { return flag = true; }},
    };
    // Values may follow as a separate argument or after '='; --script and --flag are not host
    // options and go to the program's handlers.
    std::string error =
        ui::parseHostOptions({"--home", "out/demo/home", "--settings=s.json", "--bundle", "b", "--delegate",
                              "Other", "--date", "1772443800", "--script", "walk.script", "--flag"},
                             options, program);
    ASSERT_EQ(error, "");
    EXPECT_EQ(options.home, "out/demo/home");
    EXPECT_EQ(options.settings, "s.json");
    EXPECT_EQ(options.bundle, "b");
    EXPECT_EQ(options.delegateClass, "Other");
    EXPECT_EQ(options.startDate, 1772443800.0);
    EXPECT_FALSE(options.help);
    EXPECT_EQ(script, "walk.script");
    EXPECT_TRUE(flag);

    // With no arguments, no error is returned and the optional fields stay empty.
    ui::HostOptions defaults;
    EXPECT_EQ(ui::parseHostOptions({}, defaults), "");
    EXPECT_FALSE(defaults.delegateClass);
    EXPECT_FALSE(defaults.home);
    EXPECT_FALSE(defaults.startDate);

    ui::HostOptions help;
    // -h sets help and is not an error.
    EXPECT_EQ(ui::parseHostOptions({"-h"}, help), "");
    EXPECT_TRUE(help.help);
}

// Each bad argument list must give an error containing the expected text; --script is unknown here
// because this program list only has --flag, and --flag takes no value, so '--flag=yes' is
// refused.
TEST(HostOptions, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--colour", "red"}, "unknown option '--colour'"},
        {{"walk.script"}, "unknown option 'walk.script'"},
        {{"--script", "walk.script"}, "unknown option '--script'"},  // no program took it
        {{"--home"}, "--home needs a value"},
        {{"--home="}, "bad value for --home: ''"},
        {{"--date", "0"}, "bad value for --date"},
        {{"--date", "soon"}, "bad value for --date"},
        {{"--date", "12s"}, "bad value for --date"},
        {{"--flag=yes"}, "unknown option '--flag=yes'"},
    };
    const std::vector<ui::ProgramOption> program = {
        {"--flag", false, [](const std::string&) { return true; }}};
    for (const auto& c : cases) {
        ui::HostOptions options;
        std::string error = ui::parseHostOptions(c.arguments, options, program);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.arguments[0] << " -> " << error;
    }
    // secondsOption returns the number for 0.5 and nothing for infinity or a negative value.
    EXPECT_EQ(ui::secondsOption("0.5"), 0.5);
    EXPECT_FALSE(ui::secondsOption("inf"));
    EXPECT_FALSE(ui::secondsOption("-3"));
}

TEST(ProcessHost, MakesTheDelegateByItsRegisteredClassName) {
    registerHostTestClasses();
    // Looks up a factory by the name the class was registered under.
    auto factory = ui::delegateFactoryForClass("HostTestDelegate");
    ASSERT_TRUE(factory);
    auto first = factory();
    EXPECT_TRUE(std::dynamic_pointer_cast<HostTestDelegate>(first));
    // Each call of the factory makes a new delegate.
    EXPECT_NE(factory(), first);  // a new one each time, as the platform asks once

    // The factory is empty for an unregistered name and for a registered class that is not an
    // application delegate.
    EXPECT_FALSE(ui::delegateFactoryForClass("NoSuchDelegate"));
    EXPECT_FALSE(ui::delegateFactoryForClass("NotADelegate"));
}

TEST(ProcessHost, FindsTheBuildsBundleAboveTheBinary) {
    namespace fs = std::filesystem;
    testing_support::TempDir build;
    fs::create_directories(build.file("bin"));
    const std::string binary = build.file("bin/mavelotte");
    ui::HostOptions options;

    // Saves the bundle environment variable so the test can clear and set it, restoring it at the
    // end.
    const char* saved = std::getenv("DQ_BUNDLE");
    std::string savedValue = saved ? saved : "";
    ::unsetenv("DQ_BUNDLE");

    // With nothing found, the result is a bundle folder beside the binary; once a bundle folder
    // exists one level up, that one is chosen instead.
    EXPECT_EQ(ui::chooseBundlePath(options, binary), build.file("bin/bundle"));
    fs::create_directories(build.file("bundle"));
    EXPECT_EQ(ui::chooseBundlePath(options, binary), build.file("bundle"));
    ::setenv("DQ_BUNDLE", "/opt/bundle", 1);
    EXPECT_EQ(ui::chooseBundlePath(options, binary), "/opt/bundle");
    options.bundle = "/elsewhere/./bundle";
    EXPECT_EQ(ui::chooseBundlePath(options, binary), "/elsewhere/bundle");

    if (saved)
        ::setenv("DQ_BUNDLE", savedValue.c_str(), 1);
    else
        ::unsetenv("DQ_BUNDLE");
}

class HostRunTest : public ::testing::Test {
protected:
    // Each run uses the sandbox bundle, a home folder and settings file from the sandbox, and the
    // test delegate.
    void SetUp() override {
        registerHostTestClasses();
        options.bundle = sandbox.bundle.path();
        options.home = files.file("home");
        options.settings = files.file("over.json");
        options.delegateClass = "HostTestDelegate";
        // The run callback launches the app with the host's factory, records the base URL from the
        // merged settings and returns 7, so the host's exit status can be checked as passed
        // through.
        hosted.run = [this](const ui::ApplicationDelegateFactory& factory) {
            ui::launchApplication(factory);
            ranWith = ns::Bundle::main().settings()["api"]["baseURL"].text().value_or("none");
            return 7;
        };
        hosted.failedToStart = [this](const std::string& why) { whyNot = why; };
    }

    // runHost gets a one-entry argv that ends in a null pointer.
    int run() {
        char name[] = "mavelotte";
        char* argv[] = {name, nullptr};
        return ui::runHost(options, 1, argv, hosted);
    }

    testing_support::HostSandbox sandbox;
    const testing_support::TempDir& files = sandbox.files;
    ui::HostOptions options;
    ui::HostedRun hosted;
    std::optional<std::string> ranWith;
    std::optional<std::string> whyNot;
};

TEST_F(HostRunTest, RunsTheProgramsRunAgainstTheAppLaunchedWithTheGivenSandboxAndSettings) {
    EXPECT_EQ(run(), 7);
    // The base URL comes from the laid-over settings file, so the override was applied before the
    // program ran.
    EXPECT_EQ(ranWith, testing_support::HostSandbox::kLaidOverBaseURL);
    EXPECT_TRUE(std::dynamic_pointer_cast<HostTestDelegate>(ui::Application::sharedApplication().delegate()));
    // The home directory is the given folder, and a Documents folder has been created inside it.
    EXPECT_EQ(ns::homeDirectory(), files.file("home"));
    EXPECT_TRUE(std::filesystem::is_directory(files.file("home/Documents")));
    EXPECT_FALSE(ui::hostInterrupted());
}

// Bad delegate names fail with the no-delegate status and tell the program why; a missing bundle
// or settings file fails with the usage status and does not call failedToStart.
TEST_F(HostRunTest, RefusesToStartWithoutItsPieces) {
    struct Case {
        std::function<void(ui::HostOptions&)> change;
        int status;
        const char* why;  // what the program is told, when it is told
    };
    const Case cases[] = {
        {[](ui::HostOptions& o) { o.delegateClass = "NoSuchDelegate"; }, ui::kHostExitNoDelegate,
         "no app delegate: no class NoSuchDelegate is registered"},
        {[](ui::HostOptions& o) { o.delegateClass = "NotADelegate"; }, ui::kHostExitNoDelegate,
         "no class NotADelegate is registered"},
        {[](ui::HostOptions& o) { o.delegateClass.reset(); }, ui::kHostExitNoDelegate,
         "no delegate class is named"},
        {[](ui::HostOptions& o) { o.bundle = "/nonexistent/bundle"; }, ui::kHostExitUsage, nullptr},
        {[this](ui::HostOptions& o) { o.settings = files.file("missing.json"); }, ui::kHostExitUsage,
         nullptr},
    };
    for (const auto& c : cases) {
        // Options are restored after each case so that each case tests only one change.
        ui::HostOptions saved = options;
        c.change(options);
        ranWith.reset();
        whyNot.reset();
        EXPECT_EQ(run(), c.status);
        // The program's run never starts when the host refuses.
        EXPECT_FALSE(ranWith);
        if (c.why) {
            ASSERT_TRUE(whyNot);
            EXPECT_NE(whyNot->find(c.why), std::string::npos) << *whyNot;
        } else {
            EXPECT_FALSE(whyNot);
        }
        options = saved;
    }
}

}  // namespace
