#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "App/AppHost.h"
#include "App/HostOptions.h"
#include "Foundation/Object.h"
#include "support/TempDir.h"

namespace {

class HostTestDelegate : public ui::ApplicationDelegate {};
class NotADelegate : public ns::Object {};

NS_REGISTER_CLASS(HostTestDelegate);
NS_REGISTER_CLASS(NotADelegate);

host::ParsedHostOptions parse(std::vector<std::string> arguments) {
    return host::parseHostOptions(arguments);
}

TEST(HostOptions, ReadsTheCommandLine) {
    auto parsed = parse({"--home", "out/demo/home", "--settings=s.json", "--script", "walk.script", "--out",
                         "shots", "--bundle", "b", "--delegate", "Other"});
    ASSERT_EQ(parsed.error, "");
    const auto& o = parsed.options;
    EXPECT_EQ(o.home, "out/demo/home");
    EXPECT_EQ(o.settings, "s.json");
    EXPECT_EQ(o.script, "walk.script");
    EXPECT_EQ(o.outputFolder, "shots");
    EXPECT_EQ(o.bundle, "b");
    EXPECT_EQ(o.delegateClass, "Other");
    EXPECT_FALSE(o.exitAfterFirstFrame);

    auto defaults = parse({});
    EXPECT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.options.outputFolder, "out/demo");
    EXPECT_EQ(defaults.options.delegateClass, "AppDelegate");
    EXPECT_FALSE(defaults.options.home);

    auto timing = parse({"--exit-after-first-frame", "--first-frame-shows", "日常会话", "--first-frame-timeout",
                         "5"});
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
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.arguments[0] << " -> " << parsed.error;
    }
}

TEST(AppHost, MakesTheDelegateByItsRegisteredClassName) {
    auto factory = host::delegateFactoryForClass("HostTestDelegate");
    ASSERT_TRUE(factory);
    auto first = factory();
    EXPECT_TRUE(std::dynamic_pointer_cast<HostTestDelegate>(first));
    EXPECT_NE(factory(), first);  // a new one each time, as the platform asks once

    EXPECT_FALSE(host::delegateFactoryForClass("NoSuchDelegate"));
    EXPECT_FALSE(host::delegateFactoryForClass("NotADelegate"));
}

TEST(AppHost, FindsTheBuildsBundleAboveTheBinary) {
    namespace fs = std::filesystem;
    testing_support::TempDir build;
    fs::create_directories(build.file("bin"));
    const std::string binary = build.file("bin/mavelotte");
    host::HostOptions options;

    const char* saved = std::getenv("DQ_BUNDLE");
    std::string savedValue = saved ? saved : "";
    ::unsetenv("DQ_BUNDLE");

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

}  // namespace
