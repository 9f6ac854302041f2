/*
 * Checks the text helpers: version-aware and case-insensitive comparison, percent encoding and
 * decoding, and UTF-16 unit counting and offset mapping over UTF-8 strings. It also covers UTF-8
 * validation, conversion from other encodings, whole-text regular expressions, UUID string format,
 * and a seeded random generator.
 */
#include <gtest/gtest.h>

#include "Foundation/Random.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/UUID.h"

namespace {

TEST(TextHelpers, NumericVersionComparison) {
    // Components compare as numbers, so 1.10 beats 1.9 and 007 equals 7, and a twenty-digit
    // component still outranks 9. When the shared components are equal, the version with fewer
    // components sorts lower, and empty text sorts below 1.
    struct Case {
        const char* a;
        const char* b;
        ns::ComparisonResult expected;
    } cases[] = {
        {"10.2", "7.0", ns::NSOrderedDescending},  {"6.1.4", "7.0", ns::NSOrderedAscending},
        {"7.0", "7.0", ns::NSOrderedSame},         {"1.10", "1.9", ns::NSOrderedDescending},
        {"7.0", "7.0.1", ns::NSOrderedAscending},  {"7", "7.0", ns::NSOrderedAscending},
        {"7.1", "7.0.9", ns::NSOrderedDescending}, {"007.0", "7.0", ns::NSOrderedSame},
        {"5.1.1", "6.0", ns::NSOrderedAscending},  {"12345678901234567890", "9", ns::NSOrderedDescending},
        {"2.0b", "2.0a", ns::NSOrderedDescending}, {"", "1", ns::NSOrderedAscending},
    };
    // Each case is also checked with its arguments swapped, expecting the negated result.
    for (const auto& c : cases) {
        EXPECT_EQ(ns::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(ns::compareVersions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
    // Without the numeric option digits compare one by one.
    EXPECT_EQ(ns::compare("10.2", "7.0"), ns::NSOrderedAscending);
}

TEST(TextHelpers, CaseInsensitiveComparison) {
    EXPECT_EQ(ns::caseInsensitiveCompare("WeiXin", "weixin"), ns::NSOrderedSame);
    EXPECT_EQ(ns::caseInsensitiveCompare("HTTP", "https"), ns::NSOrderedAscending);
    // Plain compare orders by character value, which puts uppercase B before a; ignoring case
    // reverses that order.
    EXPECT_EQ(ns::compare("a", "B"), ns::NSOrderedDescending);
    EXPECT_EQ(ns::caseInsensitiveCompare("a", "B"), ns::NSOrderedAscending);
}

TEST(TextHelpers, PercentEncoding) {
    // keep lists the characters left as they are; every other byte of the UTF-8 text becomes %XX
    // in uppercase hex.
    struct Case {
        const char* text;
        std::string_view keep;
        const char* encoded;
    } cases[] = {
        {"abc-._~XYZ019", ns::kURLUnreservedCharacters, "abc-._~XYZ019"},
        {"a b&c=d/e?f", ns::kURLUnreservedCharacters, "a%20b%26c%3Dd%2Fe%3Ff"},
        {"a b&c=d/e?f", ns::kURLPathCharacters, "a%20b&c=d/e?f"},
        {"中文", ns::kURLUnreservedCharacters, "%E4%B8%AD%E6%96%87"},
        {"+%#", ns::kURLUnreservedCharacters, "%2B%25%23"},
        {"\x01\x7f", ns::kURLUnreservedCharacters, "%01%7F"},
        {"", ns::kURLUnreservedCharacters, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::percentEncode(c.text, c.keep), c.encoded) << c.text;
        EXPECT_EQ(ns::percentDecode(c.encoded), std::string(c.text)) << c.encoded;
    }
    // Decoding does not turn + into a space, and it accepts the lowercase escape %2b.
    EXPECT_EQ(ns::percentDecode("a+b%2b"), std::string("a+b+"));
    // Each of these malformed inputs yields an empty result rather than a partial string.
    for (const char* bad : {"%", "%4", "%zz", "%E4%B8", "%FF"}) EXPECT_FALSE(ns::percentDecode(bad)) << bad;
}

TEST(TextHelpers, UTF16CountingAndCutting) {
    // "中文" 2 units, "a" 1, the emoji outside the basic plane 2.
    const std::string text = "中文a\xF0\x9F\x98\x80!";
    EXPECT_EQ(ns::utf16Length(text), 6u);
    EXPECT_EQ(ns::utf16Length(""), 0u);
    EXPECT_EQ(ns::codePoints(text), (std::vector<char32_t>{0x4E2D, 0x6587, 'a', 0x1F600, '!'}));

    // 中 and 文 are three bytes and one unit each, so unit 2 is byte 6. The emoji is four bytes and
    // two units, so unit 5 is byte 11.
    EXPECT_EQ(ns::byteOffsetForUTF16Offset(text, 2), 6u);
    EXPECT_EQ(ns::byteOffsetForUTF16Offset(text, 3), 7u);
    EXPECT_EQ(ns::byteOffsetForUTF16Offset(text, 4), 7u);  // inside the pair: the emoji's start
    EXPECT_EQ(ns::byteOffsetForUTF16Offset(text, 5), 11u);
    EXPECT_EQ(ns::byteOffsetForUTF16Offset(text, 99), text.size());
    EXPECT_EQ(ns::utf16OffsetForByteOffset(text, 7), 3u);
    EXPECT_EQ(ns::utf16OffsetForByteOffset(text, 11), 5u);
    EXPECT_EQ(ns::utf16OffsetForByteOffset(text, 4), 1u);  // inside "文"

    EXPECT_EQ(ns::substringToIndex(text, 3), "中文a");
    EXPECT_EQ(ns::substringFromIndex(text, 3), "\xF0\x9F\x98\x80!");
    // Ranges are start and length in UTF-16 units; a start of 5 with length 100 is clamped to the
    // text's end.
    EXPECT_EQ(ns::substringWithRange(text, 1, 2), "文a");
    EXPECT_EQ(ns::substringWithRange(text, 5, 100), "!");
}

TEST(TextHelpers, ValidationAndEncodings) {
    EXPECT_TRUE(ns::isValidUTF8("中文 and ascii \xF0\x9F\x98\x80"));
    for (std::string_view bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\x80"})
        EXPECT_FALSE(ns::isValidUTF8(bad));
    EXPECT_EQ(ns::utf16Length("\xE4\xB8"), 2u);  // each stray byte counts as one replacement character

    // "中文" in GB18030's two-byte form, and a four-byte sequence (81 30 81 30 is U+0080).
    EXPECT_EQ(ns::stringFromGB18030("\xD6\xD0\xCE\xC4"), std::string("中文"));
    EXPECT_EQ(ns::stringFromGB18030("\x81\x30\x81\x30"), std::string("\xC2\x80"));
    EXPECT_FALSE(ns::stringFromGB18030("\xD6"));  // cut in the middle of a character
    // The FF FE byte-order mark selects little-endian UTF-16 and is left out of the result.
    EXPECT_EQ(ns::stringWithData(ns::Data{0xFF, 0xFE, 'h', 0, 'i', 0}, ns::NSUTF16StringEncoding),
              std::string("hi"));
    // Data that is not valid in the named encoding yields no string.
    EXPECT_FALSE(ns::stringWithData(ns::Data{0xFF}, ns::NSUTF8StringEncoding));
}

TEST(TextHelpers, RegularExpressionsMatchTheWholeText) {
    // The pattern must cover the whole text, so a leading character or an extra digit fails.
    EXPECT_TRUE(ns::matchesRegularExpression("13800138000", "1[0-9]{10}"));
    EXPECT_FALSE(ns::matchesRegularExpression("x13800138000", "1[0-9]{10}"));
    EXPECT_FALSE(ns::matchesRegularExpression("138001380001", "1[0-9]{10}"));
    // An invalid pattern reports no match instead of throwing.
    EXPECT_FALSE(ns::matchesRegularExpression("anything", "([unclosed"));
}

TEST(TextHelpers, UUIDsAndRandomNumbers) {
    std::string a = ns::UUID().UUIDString(), b = ns::UUID().UUIDString();
    // The string must be uppercase hex, with version digit 4 and variant digit 8, 9, A or B.
    EXPECT_TRUE(ns::matchesRegularExpression(
        a, "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"))
        << a;
    EXPECT_NE(a, b);

    // Reseeding with the same value must replay the same sequence.
    ns::seedRandom(42);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 20; ++i) first.push_back(ns::random(10));
    ns::seedRandom(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ns::random(10), first[static_cast<std::size_t>(i)]);
    for (auto v : first) EXPECT_LT(v, 10u);
    // random(n) returns values from 0 to n-1, and both random(0) and random(1) return 0.
    EXPECT_EQ(ns::random(0), 0u);
    EXPECT_EQ(ns::random(1), 0u);
}

}  // namespace
