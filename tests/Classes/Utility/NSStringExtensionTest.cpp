/*
 * Tests the string helpers: MD5 digests, width counts and cuts under two counting rules and a
 * capital-letter rule, and text measurement for layout before and after system 6.0. It also covers
 * entity decoding, building and reading URL queries, UTF-8 word splitting, bundle image paths and
 * the hardware address. Non-ASCII text is built from bytes. Tests that change the bundle path or
 * the settings override restore them.
 */
#include <gtest/gtest.h>

#include "Foundation/Bundle.h"
#include "Foundation/TextHelpers.h"
#include "Render/RenderSettings.h"
#include "Utility/NSStringExtension.h"
#include "Utility/NSStringSpecialCharacterCalculate.h"

namespace {

using namespace NSStringExtension;

// 中文 and friends written as bytes so the file's encoding never matters.
const std::string zhong = "\xE4\xB8\xAD";         // 中
const std::string wen = "\xE6\x96\x87";           // 文
const std::string eAcute = "\xC3\xA9";            // é, below 256
const std::string grinning = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units

TEST(NSStringExtension, Md5IsLowerHexOfBytesUpToFirstNul) {
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5("http://example.com/a.mp3"), "93dfad67e2e840fdb25d4e69a8a817b7");
    EXPECT_EQ(MD5("http://example.com/a.mp3"), md5("http://example.com/a.mp3"));
    // Input stops at the first NUL, so "abc\0def" given with length 7 hashes as "abc".
    EXPECT_EQ(md5(std::string_view("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
}

// For calculateTextNumber, four ideographs count 4, "abc" only 2, and text of blanks alone 0.
// characterNumber counts each UTF-16 unit below 256 as 1 and any other as 2, so 中文中文 is 8 and the
// emoji, two units, is 4.
TEST(NSStringExtension, WidthRules) {
    struct Case {
        std::string text;
        int halfWidth;  // calculateTextNumber
        int byteRule;   // characterNumber
    };
    const Case cases[] = {
        {"abc", 2, 3},  {"a b", 2, 3},    {zhong + wen + zhong + wen, 4, 8},
        {"  ", 0, 2},   {"\t", 0, 1},     {"", 0, 0},
        {eAcute, 1, 1}, {grinning, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calculateTextNumber(c.text), c.halfWidth);
        EXPECT_EQ(characterNumber(c.text), c.byteRule);
    }
}

// subStringToTextNumber gives nullopt for empty or blank-only text. In subStringToCharacterNumber,
// 中 and 文 cost 2 each, so a limit of 3 keeps only 中.
TEST(NSStringExtension, CutsStopBeforeTheUnitThatExceedsTheLimit) {
    EXPECT_EQ(subStringToTextNumber("ab" + zhong, 1), "ab");
    EXPECT_EQ(subStringToTextNumber("a", 0), "");
    EXPECT_EQ(subStringToTextNumber("   ", 5), std::nullopt);
    EXPECT_EQ(subStringToTextNumber("", 5), std::nullopt);
    // The stopping unit counts as seen: a blank start followed by a wide character is not "only blanks".
    EXPECT_EQ(subStringToTextNumber(" " + zhong, 1), " ");

    EXPECT_EQ(subStringToCharacterNumber(zhong + wen, 3), zhong);
    EXPECT_EQ(subStringToCharacterNumber(zhong + wen, 4), zhong + wen);
    EXPECT_EQ(subStringToCharacterNumber(eAcute + "x", 2), eAcute + "x");
    // Half a surrogate pair cannot stand on its own: the character goes whole or not at all.
    EXPECT_EQ(subStringToCharacterNumber("a" + grinning, 3), "a");
    EXPECT_EQ(subStringToCharacterNumber("a" + grinning, 5), "a" + grinning);
}

// Capital letters count double: "AB" is 4 and all double, "Ab" 3 and not, and empty text reports
// all double. The flag pointer may be null, and spc_stringToCharacterNumber cuts by the same
// widths, so "aBc" at 3 keeps "aB".
TEST(NSStringExtension, CapitalRule) {
    using namespace NSStringSpecialCharacterCalculate;
    struct Case {
        std::string text;
        unsigned width;
        bool allDouble;
    };
    const Case cases[] = {{"AB", 4, true}, {"Ab", 3, false}, {"", 0, true}, {zhong + "Z", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The flag starts opposite to the expected value, so the call must write it.
        bool allDouble = !c.allDouble;
        EXPECT_EQ(spc_getCharacterNumberAndIsAllDoubleByteCharacter(c.text, &allDouble), c.width);
        EXPECT_EQ(allDouble, c.allDouble);
        EXPECT_EQ(spc_getCharacterNumberAndIsAllDoubleByteCharacter(c.text, nullptr), c.width);
    }
    EXPECT_EQ(spc_stringToCharacterNumber("aBc", 3), "aB");
    EXPECT_EQ(spc_stringToCharacterNumber(zhong + "a", 2), zhong);
}

// The cell layout's measure: the text wrapped at the width, on either side of system 6.0.
class StringSize : public ::testing::Test {
protected:
    // Set once for the suite, before any font is made, so measurements use the source tree's
    // fonts.conf.
    static void SetUpTestSuite() { ui::render::setFontConfigPath(DQ_SOURCE_DIR "/Resources/fonts.conf"); }
    void TearDown() override { ns::Bundle::setSettingsOverride(std::nullopt); }
    static void useSystem(const char* version) {
        ns::Bundle::setSettingsOverride(
            ns::Value(ns::Dictionary{{"platform", ns::Value(ns::Dictionary{{"systemVersion", version}})}}));
    }
    ui::FontPtr font = ui::Font::systemFontOfSize(15);
};

// Versions on both sides of 6.0 must give the same three lines, and a null font measures as an
// empty size.
TEST_F(StringSize, WrapsAtTheWidthOnBothSidesOfSystemSix) {
    // Ten ideographs, each one em wide: four to a 60-point line, so three lines.
    std::string ten;
    for (int i = 0; i < 5; ++i) ten += zhong + wen;
    for (const char* version : {"7.0", "6.0", "5.1.1"}) {
        SCOPED_TRACE(version);
        useSystem(version);
        const ns::Size wrapped = stringSizeWithFont(ten, font, 60);
        EXPECT_DOUBLE_EQ(wrapped.height, 3 * font->lineHeight());
        EXPECT_LE(wrapped.width, 60);
        EXPECT_GT(wrapped.width, 45) << "a full line holds four ideographs";

        const ns::Size shortText = stringSizeWithFont(zhong + wen, font, 300);
        EXPECT_DOUBLE_EQ(shortText.height, font->lineHeight());
        EXPECT_NEAR(shortText.width, wrapped.width / 2, 0.01) << "fractions kept, no padding to the width";

        EXPECT_EQ(stringSizeWithFont(ten, nullptr, 60), ns::Size{});
    }
}

// Word wrapping must agree between the 7.0 and 5.0 paths, and this text needs more than two lines
// at 120 points.
TEST_F(StringSize, BothMeasuresAgreeOnLatinWords) {
    const std::string text = "Traditional festivals and their customs, with a dialogue to practise";
    useSystem("7.0");
    const ns::Size attributed = stringSizeWithFont(text, font, 120);
    useSystem("5.0");
    const ns::Size older = stringSizeWithFont(text, font, 120);
    EXPECT_EQ(attributed, older);
    EXPECT_GT(attributed.height, 2 * font->lineHeight());
    EXPECT_LE(attributed.width, 120);
}

// Only &lt;, &gt;, &quot;, &amp; and &nbsp; are replaced, &nbsp; by a plain space; any other
// entity passes through.
TEST(NSStringExtension, HtmlEntityDecodingKnowsFiveEntities) {
    EXPECT_EQ(htmlEntityDecoding("&lt;b&gt; &quot;x&quot; &amp; a&nbsp;b"), "<b> \"x\" & a b");
    EXPECT_EQ(htmlEntityDecoding("&#39; &copy; &apos;"), "&#39; &copy; &apos;");
    // An escaped entity is the text of that entity, not the character.
    EXPECT_EQ(htmlEntityDecoding("&amp;lt;"), "&lt;");
}

// serializeURL adds ? or & as the URL needs, percent-encodes blanks and & in values, and leaves
// out Data values. With no parameters it still adds ?. urlParametersStringFromDictionary encodes
// keys and = as well.
TEST(NSStringExtension, QueryTexts) {
    ns::Dictionary params{{"from", "wb2source"}, {"v", "a b&c"}, {"pic", ns::Value(ns::Data{1, 2})}};
    EXPECT_EQ(serializeURL("http://x.com/p", params), "http://x.com/p?from=wb2source&v=a%20b%26c");
    EXPECT_EQ(serializeURL("http://x.com/p?a=1", {{"b", 2}}), "http://x.com/p?a=1&b=2");
    EXPECT_EQ(serializeURL("http://x.com/p", {}), "http://x.com/p?");

    EXPECT_EQ(urlStringByAddParameter("http://x", "a=1"), "http://x?a=1");
    EXPECT_EQ(urlStringByAddParameter("http://x?", "a=1"), "http://x?a=1");
    EXPECT_EQ(urlStringByAddParameter("http://x?b=2", "a=1"), "http://x?b=2&a=1");

    EXPECT_EQ(urlParametersStringFromDictionary({}), "");
    EXPECT_EQ(urlParametersStringFromDictionary({{"a b", "x=y"}, {"n", 3}}), "a%20b=x%3Dy&n=3");
}

// Only the first "name=" is tried: when it ends a longer key, as in ab=1, the result is nullopt
// rather than going on to b=2. A match may start the text or follow ? or #. The value is
// percent-decoded, and %FF, which is not valid UTF-8, gives nullopt.
TEST(NSStringExtension, GetParamValueFromUrl) {
    struct Case {
        std::string url;
        std::string name;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"x?ab=1&b=2", "b", std::nullopt},  // the first "b=" follows "a"
        {"x?ab=1&b=2", "ab", "1"},
        {"x?k=a%20b", "k", "a b"},
        {"k=1&z=2", "k", "1"},
        {"x#k=v", "k", "v"},
        {"x?k=%FF", "k", std::nullopt},
        {"x?a=1", "k", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " " + c.name);
        EXPECT_EQ(getParamValueFromUrl(c.url, c.name), c.value);
    }
}

// An empty needle is found in any text, and matching is case-sensitive. words splits UTF-8 into
// whole characters and keeps a cut final sequence as its own piece.
TEST(NSStringExtension, ContainsAndWords) {
    EXPECT_TRUE(containsString("abc", ""));
    EXPECT_TRUE(containsString("abc", "bc"));
    EXPECT_FALSE(containsString("abc", "BC"));

    EXPECT_TRUE(words("").empty());
    EXPECT_EQ(words("a" + zhong + grinning), (std::vector<std::string>{"a", zhong, grinning}));
    // A text cut inside a character still gives back every byte.
    EXPECT_EQ(words("a\xE4\xB8"), (std::vector<std::string>{"a", "\xE4\xB8"}));
}

// The bundle path is joined with doubled slashes and its blank percent-encoded, and a named image
// gets @2x before its extension.
TEST(NSStringExtension, HtmlImgPathPointsIntoTheBundle) {
    const std::string previous = ns::Bundle::main().bundlePath();
    ns::Bundle::setMainBundlePath("/tmp/my bundle");
    EXPECT_EQ(htmlImgPath("icon.png"), "file:///tmp//my%20bundle//icon@2x.png");
    EXPECT_EQ(htmlImgPath(), "file:///tmp//my%20bundle//");
    ns::Bundle::setMainBundlePath(previous);
}

// The result is a colon-separated hex address or the name of the step that failed; a nonexistent
// interface forces the if_nametoindex failure.
TEST(NSStringExtension, MacAddressOrTheFailingStep) {
    const std::string address = getMacAddress();
    const bool isAddress = ns::matchesRegularExpression(address, "([0-9a-f]{1,2}:){5}[0-9a-f]{1,2}");
    EXPECT_TRUE(isAddress || address == "if_nametoindex failure" || address == "sysctl msgBuffer failure")
        << address;

    ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{
        {"platform", ns::Value(ns::Dictionary{{"hardwareAddressInterface", "no-such-if0"}})}}));
    EXPECT_EQ(getMacAddress(), "if_nametoindex failure");
    ns::Bundle::setSettingsOverride(std::nullopt);
}

}  // namespace
