/*
 * Tests the bundle layer: the settings document built from the bundle's settings.json with an
 * override file and an in-memory override merged over it, the info group and resource lookup,
 * .strings tables for localized text, and reading text files in a chosen encoding. Bundle keeps
 * its main path, settings path and in-memory override as process-wide state. The fixture therefore
 * points the main bundle at a fresh temporary folder before each test and restores everything
 * afterwards. When a test changes what settings() should read, it calls setSettingsPath again so
 * the cached document is dropped.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "support/TempDir.h"

namespace {

using ns::Bundle;
using ns::Value;

// Creates the parent folders first, with intermediates, so callers can write nested names such as
// images/tab_home.png. A failing ASSERT here returns only from this helper, so the calling test
// carries on and fails at a later expectation.
void writeText(const std::string& path, std::string_view text) {
    std::string folder = path.substr(0, path.rfind('/'));
    ASSERT_TRUE(ns::FileManager::defaultManager().createDirectoryAtPath(folder, true));
    ASSERT_TRUE(ns::writeToFile(text, path));
}

// A bundle folder of the test's own, put back to the previous one afterwards.
class BundleTest : public ::testing::Test {
protected:
    // Saves the current main bundle path before redirecting it. It then clears the settings path,
    // the in-memory override and DQ_SETTINGS, so no file or environment value from another test
    // leaks into the merged settings.
    void SetUp() override {
        previous_ = Bundle::main().bundlePath();
        Bundle::setMainBundlePath(bundle.path());
        Bundle::setSettingsPath(std::nullopt);
        Bundle::setSettingsOverride(std::nullopt);
        ::unsetenv("DQ_SETTINGS");
    }
    // Clears both overrides before restoring the saved bundle path. DQ_SETTINGS is left alone here
    // because the test that sets it unsets it itself.
    void TearDown() override {
        Bundle::setSettingsPath(std::nullopt);
        Bundle::setSettingsOverride(std::nullopt);
        Bundle::setMainBundlePath(previous_);
    }

    // Acts as the main bundle; its settings.json is the bottom layer of every merge.
    testing_support::TempDir bundle;
    // Holds override files outside the bundle folder, so they never count as bundle resources.
    testing_support::TempDir scratch;

private:
    // The main bundle path in force before SetUp, put back by TearDown.
    std::string previous_;
};

// The merge rules checked here: dictionaries merge key by key at every depth, while arrays and
// scalars from the override replace the base value. A null removes the key, so it then reads as
// missing. For example, screen {width 320, height 568} under {height 480} becomes {width 320,
// height 480}.
TEST_F(BundleTest, SettingsOverrideIsDeepMergedOverTheBundle) {
    writeText(bundle.file("settings.json"), R"({
        "api": {"baseURL": "http://127.0.0.1:8765/", "requestCipherKey": "12345678"},
        "platform": {"systemVersion": "7.0", "screen": {"width": 320, "height": 568, "scale": 2},
                     "languages": ["zh-Hans", "en"], "model": "iPhone"},
        "info": {"CFBundleIdentifier": "com.dunmar.mavelotte", "CFBundleVersion": "1.0"}
    })");
    writeText(scratch.file("override.json"), R"({
        "api": {"baseURL": "http://127.0.0.1:9999/"},
        "platform": {"screen": {"height": 480}, "languages": ["en"], "model": null, "systemVersion": "6.1"},
        "extra": {"new": true}
    })");
    // From here settings() reads the bundle file and merges this file over it.
    Bundle::setSettingsPath(scratch.file("override.json"));

    Value s = Bundle::main().settings();
    EXPECT_EQ(s["api"]["baseURL"], Value("http://127.0.0.1:9999/"));
    EXPECT_EQ(s["api"]["requestCipherKey"], Value("12345678"));  // untouched sibling stays
    EXPECT_EQ(s["platform"]["screen"]["width"], Value(320));     // merged one level deeper
    EXPECT_EQ(s["platform"]["screen"]["height"], Value(480));
    EXPECT_EQ(s["platform"]["languages"], Value(ns::Array{"en"}));  // arrays replace
    EXPECT_TRUE(s["platform"]["model"].isMissing());                // null removes
    EXPECT_EQ(s["platform"]["systemVersion"], Value("6.1"));
    EXPECT_EQ(s["extra"]["new"], Value(true));

    // An in-memory override lies on top of both; removing it goes back.
    Bundle::setSettingsOverride(
        Value(ns::Dictionary{{"platform", ns::Dictionary{{"systemVersion", "5.1"}}}}));
    // The in-memory layer wins for systemVersion, while height 480 still comes from the override
    // file below it.
    EXPECT_EQ(Bundle::main().settings()["platform"]["systemVersion"], Value("5.1"));
    EXPECT_EQ(Bundle::main().settings()["platform"]["screen"]["height"], Value(480));
    Bundle::setSettingsOverride(std::nullopt);
    EXPECT_EQ(Bundle::main().settings()["platform"]["systemVersion"], Value("6.1"));

    // Without an explicit file, $DQ_SETTINGS names it; a broken override file is ignored.
    Bundle::setSettingsPath(std::nullopt);
    // DQ_SETTINGS is only consulted while no explicit path is set. Since the document is cached,
    // the variable must be set before the cache is dropped on the next line.
    writeText(scratch.file("env.json"), R"({"platform": {"systemVersion": "8.0"}})");
    ::setenv("DQ_SETTINGS", scratch.file("env.json").c_str(), 1);
    Bundle::setSettingsPath(std::nullopt);  // forget the cached document
    EXPECT_EQ(Bundle::main().settings()["platform"]["systemVersion"], Value("8.0"));
    ::unsetenv("DQ_SETTINGS");
    writeText(scratch.file("broken.json"), R"({"platform": )");
    Bundle::setSettingsPath(scratch.file("broken.json"));
    // A file that fails to parse adds nothing, so the value falls back to the bundle's own 7.0.
    EXPECT_EQ(Bundle::main().settings()["platform"]["systemVersion"], Value("7.0"));
}

// The info dictionary is the "info" group of settings.json, and resources resolve under the bundle
// folder.
TEST_F(BundleTest, InfoDictionaryAndResources) {
    writeText(
        bundle.file("settings.json"),
        R"({"info": {"CFBundleIdentifier": "com.dunmar.mavelotte", "CFBundleShortVersionString": "2.1"}})");
    writeText(bundle.file("schema.sql"), "create table x(y);");
    writeText(bundle.file("images/tab_home.png"), "png");
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.dunmar.mavelotte");
    EXPECT_EQ(Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString"), Value("2.1"));
    EXPECT_TRUE(Bundle::main().objectForInfoDictionaryKey("CFBundleVersion").isMissing());
    EXPECT_EQ(Bundle::main().resourcePath(), bundle.path());

    // The name and type are joined with a dot. An empty type accepts a name that already carries
    // its extension, and a third argument names a subfolder.
    EXPECT_EQ(Bundle::main().pathForResource("schema", "sql"), bundle.file("schema.sql"));
    EXPECT_EQ(Bundle::main().pathForResource("schema.sql", ""), bundle.file("schema.sql"));
    EXPECT_EQ(Bundle::main().pathForResource("tab_home", "png", "images"),
              bundle.file("images/tab_home.png"));
    EXPECT_FALSE(Bundle::main().pathForResource("schema", "txt"));
    // A name that steps out of the bundle with .., an unknown extension and an empty name all give
    // no path.
    EXPECT_FALSE(Bundle::main().pathForResource("../schema", "sql"));
    EXPECT_FALSE(Bundle::main().pathForResource("", ""));
}

// The language comes from platform.language in settings, which selects zh-Hans.lproj. The table
// format allows block and line comments, escaped quotes and \n, \U hex escapes and unquoted keys.
// An unknown key returns the given default, or else the key itself.
TEST_F(BundleTest, LocalizedStringsFromTheLanguageTable) {
    writeText(bundle.file("settings.json"), R"({"platform": {"language": "zh-Hans"}})");
    writeText(bundle.file("zh-Hans.lproj/Localizable.strings"),
              "/* the app's words */\n"
              "\"Today\" = \"今天\";\n"
              "// a line comment\n"
              "\"quote\" = \"say \\\"hi\\\"\\n\";\n"
              "\"escaped\" = \"\\U4e2d\\U6587\";\n"
              "bare = \"bare key\";\n");
    writeText(bundle.file("Localizable.strings"), "\"Today\" = \"Today\"; \"only here\" = \"top\";");
    writeText(bundle.file("Errors.strings"), "\"e1\" = \"network\";");
    // A UTF-16 little-endian copy of the table with a byte-order mark: each ASCII byte is followed
    // by a zero byte.
    ns::Data utf16{0xFF, 0xFE};
    for (char c : std::string("\"k\" = \"v\";"))
        utf16.push_back(static_cast<std::uint8_t>(c)), utf16.push_back(0);
    ASSERT_TRUE(ns::writeToFile(utf16, bundle.file("Wide.strings")));

    const Bundle& b = Bundle::main();
    EXPECT_EQ(b.localizedString("Today", "", ""), "今天");
    EXPECT_EQ(b.localizedString("quote"), "say \"hi\"\n");
    EXPECT_EQ(b.localizedString("escaped"), "中文");
    EXPECT_EQ(b.localizedString("bare"), "bare key");
    EXPECT_EQ(b.localizedString("only here"), "only here");  // the language's table answers, not the top one
    EXPECT_EQ(b.localizedString("missing", "fallback"), "fallback");
    EXPECT_EQ(b.localizedString("missing"), "missing");
    EXPECT_EQ(b.localizedString("e1", "", "Errors"), "network");
    EXPECT_EQ(b.localizedString("k", "", "Wide"), "v");
    // A table that does not exist behaves like a missing key and returns the key.
    EXPECT_EQ(b.localizedString("x", "", "NoSuchTable"), "x");
    EXPECT_EQ(ns::NSLocalizedString("Today", "comment"), "今天");

    // Malformed text gives no table at all rather than the entries parsed before the error.
    EXPECT_FALSE(ns::parseStringsFile("\"unterminated = \"x\";"));
    EXPECT_FALSE(ns::parseStringsFile("\"a\" = \"b\""));  // no ";"
}

// UTF-8 is the default encoding. The second file is written as raw bytes that only decode when the
// encoding is named, and reading them as UTF-8 gives no string at all.
TEST_F(BundleTest, TextFilesInUTF8AndGB18030) {
    writeText(bundle.file("utf8.txt"), "中文");
    ASSERT_TRUE(ns::writeToFile(std::string_view("\xD6\xD0\xCE\xC4"), bundle.file("gb.txt")));
    auto utf8 = Bundle::main().pathForResource("utf8", "txt");
    auto gb = Bundle::main().pathForResource("gb", "txt");
    ASSERT_TRUE(utf8 && gb);
    EXPECT_EQ(ns::stringWithContentsOfFile(*utf8), "中文");
    EXPECT_EQ(ns::stringWithContentsOfFile(*gb, ns::NSGB18030StringEncoding), "中文");
    EXPECT_FALSE(ns::stringWithContentsOfFile(*gb, ns::NSUTF8StringEncoding));  // undecodable: none
}

TEST_F(BundleTest, TheShippedSettingsFileHoldsTheGroupsTheAppReads) {
    // Switches to the repository's Resources folder; TearDown still restores the saved path.
    Bundle::setMainBundlePath(std::string(DQ_SOURCE_DIR) + "/Resources");
    Value s = Bundle::main().settings();
    EXPECT_EQ(s["api"]["baseURL"], Value("http://127.0.0.1:8765/"));
    EXPECT_EQ(s["api"]["requestCipherKey"], Value("12345678"));
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.dunmar.mavelotte");
    for (const char* key : {"CFBundleName", "CFBundleVersion", "CFBundleShortVersionString"})
        EXPECT_TRUE(Bundle::main().objectForInfoDictionaryKey(key).text()) << key;
    EXPECT_EQ(s["platform"]["systemVersion"], Value("7.0"));
    EXPECT_EQ(s["platform"]["screen"]["scale"], Value(2));
    EXPECT_EQ(s["platform"]["timeZone"], Value("Asia/Shanghai"));
    // The token must be exactly 64 characters, all lowercase hexadecimal digits.
    auto token = s["services"]["push"]["testToken"].text();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->size(), 64u);
    EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
