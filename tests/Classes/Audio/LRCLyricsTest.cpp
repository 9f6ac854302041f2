// Lyric text: which tags are taken, the order of the keys, the row that follows the playing second with both
// bounds inclusive, and a bounded fuzz run over malformed text.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Audio/LRCLyrics.h"

namespace {

// Builds the text of every row, index 0 up to timeArray.size() - 1, so a test can compare the
// whole parse, in key order, against one expected vector.
std::vector<std::string> rowTexts(const LRCLyrics& lyrics) {
    std::vector<std::string> texts;
    for (long row = 0; row < static_cast<long>(lyrics.timeArray.size()); ++row)
        texts.push_back(lyrics.textOfRow(row));
    return texts;
}

TEST(LRCLyrics, KeysAreSortedByTimeAndOneLineMayCarrySeveralTags) {
    // The ti and ar tags do not have the time shape and add no keys. The line with two tags gives
    // D to both 00:20 and 00:40, and "[00:30.00]" with nothing after it adds no key, so five keys
    // remain out of six time tags.
    const LRCLyrics lyrics = LRCLyrics::parse(
        "[ti:山间的小路]\n[ar:歌手]\n[00:10.00]A\n[00:05.00]B\n[01:02.50]C\n[00:20.00][00:40.00]D\n[00:30.00]"
        "\n");
    // A key keeps only minutes and seconds: "[01:02.50]" becomes "01:02", and the fraction is
    // dropped before the key is sorted.
    EXPECT_EQ(lyrics.timeArray, (std::vector<std::string>{"00:05", "00:10", "00:20", "00:40", "01:02"}));
    EXPECT_EQ(rowTexts(lyrics), (std::vector<std::string>{"B", "A", "D", "D", "C"}));
    // times follows timeArray index for index: "01:02" gives 1 * 60 + 2 = 62.
    EXPECT_EQ(lyrics.times, (std::vector<long>{5, 10, 20, 40, 62}));
}

TEST(LRCLyrics, OnlyTagsOfTheLongFormAreTaken) {
    struct Case {
        const char* line;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"[01:23.45]x", {"01:23"}},
        {"[1:23.45]x", {}},            // one-digit minutes
        {"[001:23.45]x", {}},          // three-digit minutes
        {"[01:23.4]x", {}},            // one fraction digit: 8 characters
        {"[01:23]x", {}},              // no fraction
        {"[ab:cd.ef]x", {"ab:cd"}},    // letters pass the shape; they read as 0
        {"[01:23.45]", {}},            // no text
        {"[01:23.45] \r", {"01:23"}},  // a carriage return is text
        {"text without tags", {}},
        {"[01:23.45]a]b", {"01:23"}},  // "a" is a piece that is no tag; the text is "b"
        {"\xEF\xBB\xBF[01:23.45]x\n[01:24.00]y", {"01:23", "01:24"}},  // a byte-order mark first
        {"[01:23.45]x\xEF\xBB\xBF", {"01:23"}},                        // elsewhere it is text
    };
    // Each case is parsed alone, and its input is streamed into the failure message so a failing
    // case names itself.
    for (const Case& c : cases) EXPECT_EQ(LRCLyrics::parse(c.line).timeArray, c.keys) << c.line;
    EXPECT_EQ(LRCLyrics::parse("[01:23.45]a]b").textOfRow(0), "b");
    // The leading space is kept as well as the carriage return, so the text is not trimmed at
    // either end.
    EXPECT_EQ(LRCLyrics::parse("[01:23.45] \r").textOfRow(0), " \r");
}

TEST(LRCLyrics, OddTimesSortWhereTheirNumbersPutThem) {
    const LRCLyrics lyrics =
        LRCLyrics::parse("[99:99.00]late\n[-1:00.00]negative\n[ab:cd.ef]letters\n[00:01.00]one");
    EXPECT_EQ(rowTexts(lyrics), (std::vector<std::string>{"negative", "letters", "one", "late"}));
    // 99:99 is not capped at 59 seconds: 99 * 60 + 99 = 6039, which puts "late" last.
    EXPECT_EQ(lyrics.times, (std::vector<long>{-60, 0, 1, 99 * 60 + 99}));
    // A later line with the same key gives its text to every row of that key.
    EXPECT_EQ(rowTexts(LRCLyrics::parse("[00:01.00]a\n[00:01.50]b")), (std::vector<std::string>{"b", "b"}));
}

// With keys {10, 20, 30}, both 25 and 30 give row 1 and only 31 gives row 2, so a second equal to
// a key still belongs to the row before it. A single key gives no row until the second has passed
// it, and an empty list never gives one.
TEST(LRCLyrics, FollowStepBoundsAreInclusive) {
    struct Case {
        std::vector<long> keys;
        long second;
        std::optional<long> row;
    };
    const Case cases[] = {
        {{10, 20}, 5, 0},        {{10, 20}, 10, 0},        {{10, 20}, 20, 0},     {{10, 20}, 21, 1},
        {{10, 20, 30}, 20, 0},   {{10, 20, 30}, 25, 1},    {{10, 20, 30}, 30, 1}, {{10, 20, 30}, 31, 2},
        {{10}, 5, std::nullopt}, {{10}, 10, std::nullopt}, {{10}, 11, 0},         {{}, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        LRCLyrics lyrics;
        lyrics.times = c.keys;
        // Only times is read by rowForSecond here; timeArray is given one entry per time so the
        // two vectors have the same length, as parse leaves them.
        lyrics.timeArray.assign(c.keys.size(), "00:00");
        EXPECT_EQ(lyrics.rowForSecond(c.second), c.row) << c.keys.size() << " keys, t = " << c.second;
    }
}

TEST(LRCLyrics, BoundedFuzzNeverBreaksTheOrder) {
    // Pieces of real lyric files and of what a server may send instead, shuffled and cut at random.
    const std::vector<std::string> parts = {"[00:",
                                            "01:",
                                            "59.",
                                            "12]",
                                            "[99:99.99]",
                                            "[-5:00.00]",
                                            "]",
                                            "[",
                                            "\n",
                                            "\r\n",
                                            "歌词",
                                            "<html>",
                                            "404 Not Found",
                                            ":",
                                            ".",
                                            "[ti:x]",
                                            "\xff\xfe",
                                            "\xe4\xb8",
                                            "[00:0\xe4\xb8\xad.00]",
                                            "text"};
    // A fixed seed makes every run of the test see the same 3000 inputs, so a failure repeats.
    std::mt19937 random(20261214);
    for (int run = 0; run < 3000; ++run) {
        std::string text;
        // Each input joins 0 to 39 random parts; a count of 0 gives the empty text.
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) text += parts[random() % parts.size()];
        // One run in four is cut short at a random length below its size, which can split a tag or
        // a multi-byte character such as the part that starts a two-byte sequence.
        if (random() % 4 == 0 && !text.empty()) text.resize(random() % text.size());
        const LRCLyrics lyrics = LRCLyrics::parse(text);
        // The checks hold for any input: the two vectors have equal length, the times are in
        // order, each time is what secondsOfKey reads from its key, and no kept row has empty
        // text.
        ASSERT_EQ(lyrics.timeArray.size(), lyrics.times.size()) << text;
        ASSERT_TRUE(std::is_sorted(lyrics.times.begin(), lyrics.times.end())) << text;
        for (std::size_t i = 0; i < lyrics.timeArray.size(); ++i) {
            ASSERT_EQ(lyrics.times[i], LRCLyrics::secondsOfKey(lyrics.timeArray[i])) << text;
            ASSERT_FALSE(lyrics.textOfRow(static_cast<long>(i)).empty()) << text;
        }
        // The probes fall before any key, at zero, inside the range and far past every key; any
        // row they give must be a valid index.
        for (long second : {-100L, 0L, 30L, 10000L}) {
            const auto row = lyrics.rowForSecond(second);
            if (row) {
                ASSERT_LT(*row, static_cast<long>(lyrics.times.size()));
            }
        }
    }
}

TEST(LRCLyrics, HundredThousandLinesAreAllKept) {
    std::string text;
    // The lines are written from i = 99999 down to 0, so the text arrives in falling time order
    // and parse has to sort all of it.
    for (int i = 100000; i-- > 0;) {
        char line[40];
        std::snprintf(line, sizeof line, "[%02d:%02d.00]line %d\n", (i / 60) % 100, i % 60, i);
        text += line;
    }
    const LRCLyrics lyrics = LRCLyrics::parse(text);
    EXPECT_EQ(lyrics.timeArray.size(), 100000u);
    EXPECT_TRUE(std::is_sorted(lyrics.times.begin(), lyrics.times.end()));
}

}  // namespace
