/*
 * Pins the edge cases of the string helpers: which characters URL encoding keeps, how decoding
 * fails, emptiness and whitespace checks, query-string parsing and building, the e-mail pattern,
 * and lenient trimming and value conversion. Each test feeds small literal inputs straight to the
 * helpers and compares exact results, so a changed rule fails exactly one expectation.
 */
#include <gtest/gtest.h>

#include "Utility/HXGlobalUtil.h"
#include "Utility/NSStringWBHelper.h"
#include "Utility/NSStringemail.h"
#include "Utility/NSStringurlEncoding.h"

namespace {

const std::string zhongChar = "\xE4\xB8\xAD";  // 中

TEST(NSStringurlEncoding, KeepsOnlyUnreservedCharacters) {
    using namespace NSStringurlEncoding;
    // Space and apostrophe are escaped while '~' is kept, so only unreserved characters pass
    // through unchanged.
    EXPECT_EQ(urlEncoding("a b'c~"), "a%20b%27c~");
    EXPECT_EQ(urlEncoding("&=+/?#-._"), "%26%3D%2B%2F%3F%23-._");
    EXPECT_EQ(urlEncoding(zhongChar), "%E4%B8%AD");
    // The same character is two bytes in GB18030, so the escapes follow the requested encoding,
    // not UTF-8.
    EXPECT_EQ(URLEncodedString(zhongChar, ns::NSGB18030StringEncoding), "%D6%D0");
    // A lone 0xFF byte is not valid UTF-8, so the result is no value rather than a partial string.
    EXPECT_EQ(URLEncodedString("\xFF", ns::NSUTF8StringEncoding), std::nullopt);

    // Both '+' and %20 decode to a space, and the three escaped UTF-8 bytes join back into one
    // character.
    EXPECT_EQ(urlDecoding("a+b%20c%E4%B8%AD"), "a b c" + zhongChar);
    // A truncated UTF-8 sequence or an escape with one hex digit yields no value at all.
    EXPECT_EQ(urlDecoding("%E4%B8"), std::nullopt);
    EXPECT_EQ(urlDecoding("%4"), std::nullopt);
}

TEST(NSStringWBHelper, EmptinessContainmentAndWhitespace) {
    using namespace NSStringWBHelper;
    EXPECT_TRUE(isEmptyString(std::nullopt));
    EXPECT_TRUE(isEmptyString(""));
    // Whitespace alone does not count as empty; only a missing or zero-length string does.
    EXPECT_FALSE(isEmptyString("  "));

    // An empty needle is contained in any string, and option 0 makes the search case-sensitive.
    EXPECT_TRUE(containsString("Hello", "", 0));
    EXPECT_FALSE(containsString("Hello", "ELL", 0));
    EXPECT_TRUE(containsString("Hello", "ELL", ns::NSCaseInsensitiveSearch));
    // The predicate sees UTF-16 code units; the Chinese character is above 255 while ASCII letters
    // are not.
    EXPECT_TRUE(containsCharacterInSet("ab" + zhongChar, [](char16_t u) { return u >= 256; }));
    EXPECT_FALSE(containsCharacterInSet("ab", [](char16_t u) { return u >= 256; }));

    EXPECT_TRUE(hasLeadingWhitespace("\tx"));
    EXPECT_TRUE(hasLeadingWhitespace("\rx"));
    EXPECT_FALSE(hasLeadingWhitespace(""));
    // Tab and CR count as leading whitespace, but the no-break space does not.
    EXPECT_FALSE(hasLeadingWhitespace("\xC2\xA0x"));  // no-break space
}

TEST(NSStringWBHelper, QueryDictionary) {
    using namespace NSStringWBHelper;
    // The input mixes an empty segment, a key without '=', a value with two '=', an escape that is
    // not UTF-8, and a GB18030 value after a newline. Only a, b and c survive: the later a=3
    // overrides a=1, and "; " also separates pairs.
    const ns::Dictionary d = queryDictionaryUsingEncoding(
        "a=1&&b=x%20y; c=2&bad&d=1=2&a=3&e=%FF&\n f=" + std::string("%D6%D0"), ns::NSUTF8StringEncoding);
    EXPECT_EQ(d, (ns::Dictionary{{"a", "3"}, {"b", "x y"}, {"c", "2"}}));
    EXPECT_EQ(queryDictionaryUsingEncoding("f=%D6%D0", ns::NSGB18030StringEncoding),
              (ns::Dictionary{{"f", zhongChar}}));

    // Appended values are percent-encoded, including '?' and '='; a URL that already has a query
    // gets '&' instead of '?'.
    EXPECT_EQ(stringByAddingQueryDictionary("http://x", {{"a", "1?=2"}, {"b", "c"}}),
              "http://x?a=1%3F%3D2&b=c");
    EXPECT_EQ(stringByAddingQueryDictionary("http://x?z=0", {{"a", "1"}}), "http://x?z=0&a=1");
}

TEST(NSStringemail, Pattern) {
    EXPECT_TRUE(NSStringemail::isValidEmail("john.doe7@c.com"));
    EXPECT_TRUE(NSStringemail::isValidEmail("a_b%c+d-e@mail.example.org"));
    // A domain without a dot fails, as does a six-letter last label; leading spaces are not
    // trimmed before matching.
    EXPECT_FALSE(NSStringemail::isValidEmail("john@localhost"));
    EXPECT_FALSE(NSStringemail::isValidEmail("john@c.museum"));
    EXPECT_FALSE(NSStringemail::isValidEmail(" john@c.com"));
}

TEST(HXGlobalUtil, TrimAndLenientValues) {
    // Missing input passes through, non-ASCII whitespace is trimmed at both ends while the inner
    // space stays, and all-whitespace input gives "".
    EXPECT_EQ(HXGlobalUtil::trimString(std::nullopt), std::nullopt);
    EXPECT_EQ(HXGlobalUtil::trimString(" \n\xE3\x80\x80" + zhongChar + " x\xC2\xA0\t"), zhongChar + " x");
    EXPECT_EQ(HXGlobalUtil::trimString(" \n "), "");

    // Leading digits parse and the rest is ignored; a non-numeric string gives 0, not the default;
    // a double truncates. Only null or missing values take the default.
    EXPECT_EQ(HXIntValueWithDefault(ns::Value("42abc"), 7), 42);
    EXPECT_EQ(HXIntValueWithDefault(ns::Value("abc"), 7), 0);
    EXPECT_EQ(HXIntValueWithDefault(ns::Value(3.9), 7), 3);
    EXPECT_EQ(HXIntValueWithDefault(ns::Value::null(), 7), 7);
    EXPECT_EQ(HXIntValueWithDefault(ns::Value(), 7), 7);

    EXPECT_EQ(HXStringValueWithDefault(ns::Value("a"), ns::Value("x")), ns::Value("a"));
    // An empty string falls back to the default. A non-string value gives "" when the default is a
    // value or null, but stays missing when the default is missing.
    EXPECT_EQ(HXStringValueWithDefault(ns::Value(""), ns::Value("x")), ns::Value("x"));
    EXPECT_EQ(HXStringValueWithDefault(ns::Value(5), ns::Value(1)), ns::Value(""));
    EXPECT_EQ(HXStringValueWithDefault(ns::Value(5), ns::Value::null()), ns::Value(""));
    EXPECT_TRUE(HXStringValueWithDefault(ns::Value(5), ns::Value()).isMissing());
}

}  // namespace
