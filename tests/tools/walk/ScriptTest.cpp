/*
 * Tests walk::parseScript, which turns script text into a list of commands and a list of problems.
 * A valid line becomes one ScriptCommand whose kind, line number and arguments (points, texts,
 * seconds, flags) are checked here, with defaults filling in omitted timeouts. A malformed line
 * adds exactly one problem naming its line and no command, and parsing goes on with the next line.
 * It also pins down isPlainName, which decides which names are accepted as plain.
 */
#include <gtest/gtest.h>

#include "tools/walk/Script.h"

namespace {

using Kind = walk::ScriptCommand::Kind;

TEST(Script, ReadsEveryCommandWithItsArguments) {
    auto script = walk::parseScript(
        "# the walk\n"
        "tap 160 300\n"
        "tap \"学习\"   # a label\n"
        "\n"
        "drag 300 400 40 400\n"
        "drag 1 2 3 4 0.8 still\n"
        "swipe-back\n"
        "swipe-back 200\n"
        "wait 1.5\n"
        "wait-for \"今日推荐\"\n"
        "wait-for \"x\" 3\n"
        "snapshot 01_intro\n"
        "dump intro.tree\n");
    // The message after << is built only when the assertion fails, so problems[0] is read only
    // when there is one.
    ASSERT_TRUE(script.problems.empty()) << script.problems[0].description();
    ASSERT_EQ(script.commands.size(), 11u);
    const auto& c = script.commands;

    // Numbers make a Tap at a point, while a quoted text makes a TapText.
    EXPECT_EQ(c[0].kind, Kind::Tap);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[0].from, (ui::Point{160, 300}));
    EXPECT_EQ(c[1].kind, Kind::TapText);
    EXPECT_EQ(c[1].text, "学习");
    EXPECT_EQ(c[1].line, 3);
    EXPECT_EQ(c[2].kind, Kind::Drag);
    EXPECT_EQ(c[2].to, (ui::Point{40, 400}));
    // A drag without a duration gets the default, and a trailing still sets the flag.
    EXPECT_DOUBLE_EQ(c[2].seconds, walk::kDefaultDragSeconds);
    EXPECT_DOUBLE_EQ(c[3].seconds, 0.8);
    EXPECT_FALSE(c[2].still);
    EXPECT_TRUE(c[3].still);
    EXPECT_EQ(c[4].kind, Kind::SwipeBack);
    // swipe-back without a height leaves y empty.
    EXPECT_FALSE(c[4].y.has_value());
    EXPECT_EQ(c[5].y, 200);
    EXPECT_EQ(c[6].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c[6].seconds, 1.5);
    EXPECT_EQ(c[7].kind, Kind::WaitFor);
    EXPECT_DOUBLE_EQ(c[7].seconds, walk::kDefaultWaitForSeconds);
    EXPECT_DOUBLE_EQ(c[8].seconds, 3);
    EXPECT_EQ(c[9].kind, Kind::Snapshot);
    EXPECT_EQ(c[9].text, "01_intro");
    EXPECT_EQ(c[10].kind, Kind::Dump);
    EXPECT_EQ(c[10].text, "intro.tree");
    EXPECT_EQ(c[10].line, 13);
}

TEST(Script, ReadsTheInputCommands) {
    auto script = walk::parseScript(
        "type \"138 0000\"\nreturn\nalert \"确定\"\nsheet \"从相册选取\"\npick-image\n"
        "link \"阅读原文\"\n");
    ASSERT_TRUE(script.problems.empty()) << script.problems[0].description();
    ASSERT_EQ(script.commands.size(), 6u);
    const auto& c = script.commands;
    EXPECT_EQ(c[0].kind, Kind::Type);
    EXPECT_EQ(c[0].text, "138 0000");
    EXPECT_EQ(c[1].kind, Kind::Return);
    EXPECT_EQ(c[2].kind, Kind::AlertButton);
    EXPECT_EQ(c[2].text, "确定");
    EXPECT_EQ(c[3].kind, Kind::SheetButton);
    EXPECT_EQ(c[3].text, "从相册选取");
    EXPECT_EQ(c[4].kind, Kind::PickImage);
    EXPECT_EQ(c[5].kind, Kind::Link);
    EXPECT_EQ(c[5].text, "阅读原文");

    // Each of these is refused whole, with one problem and no command, whether its argument is
    // unquoted, missing or superfluous.
    for (const char* bad : {"type abc", "type", "return 1", "pick-image now", "alert", "link 3"}) {
        auto refused = walk::parseScript(bad);
        EXPECT_EQ(refused.problems.size(), 1u) << bad;
        EXPECT_TRUE(refused.commands.empty()) << bad;
    }
}

TEST(Script, SnapshotsNameTheStateTheyShow) {
    auto script = walk::parseScript(
        "snapshot plain\nsnapshot list \"今日推荐\" \"cover.png\"\nsnapshot playing live \"00:01\"\n"
        "wait-gone \"正在刷新...\" 4\nrequest \"demo-control/arm/x\"\ntap \"学习\"\n");
    ASSERT_TRUE(script.problems.empty()) << script.problems[0].description();
    ASSERT_EQ(script.commands.size(), 6u);
    const auto& c = script.commands;
    // A snapshot lists after its name the texts it must show; live before them marks it live, and
    // its check timeout falls back to the default.
    EXPECT_TRUE(c[0].texts.empty());
    EXPECT_FALSE(c[0].live);
    EXPECT_EQ(c[1].texts, (std::vector<std::string>{"今日推荐", "cover.png"}));
    EXPECT_FALSE(c[1].live);
    EXPECT_TRUE(c[2].live);
    EXPECT_EQ(c[2].texts, std::vector<std::string>{"00:01"});
    EXPECT_DOUBLE_EQ(c[2].seconds, walk::kDefaultSnapshotCheckSeconds);
    EXPECT_EQ(c[3].kind, Kind::WaitGone);
    EXPECT_DOUBLE_EQ(c[3].seconds, 4);
    EXPECT_EQ(c[4].kind, Kind::Request);
    EXPECT_EQ(c[4].text, "demo-control/arm/x");
    // A tap on text gets a default wait for its text.
    EXPECT_DOUBLE_EQ(c[5].seconds, walk::kDefaultTapTextSeconds);
}

TEST(Script, SwitchesTheNetworkTheAppSees) {
    auto script = walk::parseScript("network off\nnetwork on\n");
    ASSERT_TRUE(script.problems.empty()) << script.problems[0].description();
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].kind, Kind::Network);
    EXPECT_FALSE(script.commands[0].on);
    EXPECT_TRUE(script.commands[1].on);
    // network takes exactly one bare on or off; a missing, quoted or extra word is refused.
    for (const char* bad : {"network", "network maybe", "network \"off\"", "network off on"})
        EXPECT_EQ(walk::parseScript(bad).problems.size(), 1u) << bad;
}

TEST(Script, QuotedTextsKeepBlanksHashesAndEscapedQuotes) {
    // Inside quotes, blanks and # are kept, an escaped quote gives a quote and a doubled backslash
    // gives one backslash.
    auto script = walk::parseScript(R"(tap "  喜欢 # not a comment \"x\" \\ ")");
    ASSERT_TRUE(script.problems.empty());
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].text, R"(  喜欢 # not a comment "x" \ )");
}

TEST(Script, BadLinesAreReportedWithTheirNumberAndTheRestStillRuns) {
    struct Case {
        const char* line;
        const char* message;  // part of the expected message
    };
    // Each case names only part of the message, so the full wording can grow around it.
    const Case cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"tap", "tap takes X Y"},
        {"tap 1", "tap takes X Y"},
        {"tap 1 two", "tap takes X Y"},
        {"tap \"\"", "needs a text"},
        {"tap \"open", "no closing quote"},
        {"tap \"a\"b", "followed by a space"},
        {"\"tap\" 1 2", "starts with a command"},
        {"drag 1 2 3", "drag takes"},
        {"drag 1 2 3 4 0", "above 0"},
        {"drag 1 2 3 4 still 1", "drag takes"},
        {"swipe-back 1 2", "at most a height"},
        {"wait", "wait takes SECONDS"},
        {"wait -1", "wait takes SECONDS"},
        {"wait nan", "wait takes SECONDS"},
        {"wait-for text", "wait-for takes"},
        {"wait-for \"a\" soon", "timeout"},
        {"play media/a.mp3", "play takes"},
        {"play \"media/a.mp3\" -1", "timeout"},
        {"snapshot", "snapshot takes a NAME"},
        {"snapshot a b", "the \"texts\" that must show"},
        {"snapshot a \"x\" live", "the \"texts\" that must show"},
        {"snapshot a \"\"", "the \"texts\" that must show"},
        {"snapshot ../../etc/passwd", "snapshot takes a NAME"},
        {"dump .hidden", "NAME must be"},
        {"dump a b", "takes one NAME"},
        {"snapshot \"two words\"", "snapshot takes a NAME"},
        {"wait-gone", "wait-gone takes"},
        {"request", "request takes"},
        {"request demo/x", "request takes"},
    };
    for (const auto& c : cases) {
        std::string text = std::string("wait 1\n") + c.line + "\nsnapshot after";
        auto script = walk::parseScript(text);
        ASSERT_EQ(script.problems.size(), 1u) << c.line;
        EXPECT_EQ(script.problems[0].line, 2) << c.line;
        EXPECT_NE(script.problems[0].message.find(c.message), std::string::npos)
            << c.line << " -> " << script.problems[0].message;
        // rfind from position 0 only matches at the start, so this checks a prefix.
        EXPECT_EQ(script.problems[0].description().rfind("line 2: ", 0), 0u);
        ASSERT_EQ(script.commands.size(), 2u) << c.line;
        EXPECT_EQ(script.commands[1].kind, Kind::Snapshot);
    }
}

TEST(Script, PlainNames) {
    // Letters, digits, dash, underscore and dot pass up to 64 characters; the empty name, .., a
    // slash and non-ASCII text are refused.
    EXPECT_TRUE(walk::isPlainName("03-study_list.v2"));
    EXPECT_FALSE(walk::isPlainName(""));
    EXPECT_FALSE(walk::isPlainName(".."));
    EXPECT_FALSE(walk::isPlainName("a/b"));
    EXPECT_FALSE(walk::isPlainName("页面"));
    EXPECT_FALSE(walk::isPlainName(std::string(65, 'a')));
    EXPECT_TRUE(walk::isPlainName(std::string(64, 'a')));
}

}  // namespace

TEST(Script, AppCommandsTakeANameAndTexts) {
    // The app name is a bare word and the texts after it are quoted.
    auto script = walk::parseScript("app share-board \"春晓\" \"http://a/1\"\napp mail-result \"sent\"\n");
    ASSERT_TRUE(script.problems.empty()) << script.problems[0].description();
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].kind, Kind::App);
    EXPECT_EQ(script.commands[0].text, "share-board");
    EXPECT_EQ(script.commands[0].texts, (std::vector<std::string>{"春晓", "http://a/1"}));
    EXPECT_EQ(script.commands[1].texts, std::vector<std::string>{"sent"});
    // Refused: no name, a quoted name, a bare word as a text, and a name that is not plain.
    for (const char* bad : {"app", "app \"name\"", "app share-board word", "app ../x"}) {
        auto refused = walk::parseScript(bad);
        EXPECT_EQ(refused.problems.size(), 1u) << bad;
        EXPECT_TRUE(refused.commands.empty()) << bad;
    }
}
