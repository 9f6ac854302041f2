#pragma once
// Text helpers with the phone's semantics. Texts are UTF-8; where the app counts or cuts characters it does
// so in UTF-16 units, as the phone's strings do.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Value.h"

namespace ns {

// ---- UTF-8 / UTF-16 ----

bool isValidUTF8(std::string_view text);

// Code points of the text; each byte of an invalid sequence counts as U+FFFD.
std::vector<char32_t> codePoints(std::string_view text);
std::string stringFromCodePoints(const std::vector<char32_t>& points);
void appendUTF8(std::string& out, char32_t point);

// UTF-16 units of the text (characters outside the basic plane count 2; an invalid byte counts 1).
std::size_t utf16Length(std::string_view text);

// The byte offset where UTF-16 offset `offset` falls. An offset inside a surrogate pair rounds down to the
// start of its character (UTF-8 cannot hold half a pair); an offset past the end gives the text's size.
std::size_t byteOffsetForUTF16Offset(std::string_view text, std::size_t offset);
// The UTF-16 offset of a byte offset (rounded down to the start of the character it falls in).
std::size_t utf16OffsetForByteOffset(std::string_view text, std::size_t byteOffset);

// substringToIndex:, substringFromIndex:, substringWithRange: in UTF-16 units; out-of-range ends are clamped.
std::string substringToIndex(std::string_view text, std::size_t index);
std::string substringFromIndex(std::string_view text, std::size_t index);
std::string substringWithRange(std::string_view text, std::size_t location, std::size_t length);

// ---- Encodings ----

enum StringEncoding : unsigned long {
    NSUTF8StringEncoding = 4,
    NSUTF16StringEncoding = 10,            // with a byte-order mark, else big-endian
    NSGB18030StringEncoding = 0x80000632,  // kCFStringEncodingGB_18030_2000 as the phone numbers it
};

// Bytes in the given encoding as UTF-8; none when they do not decode.
std::optional<std::string> stringWithData(const Data& data, StringEncoding encoding);
std::optional<std::string> stringFromGB18030(std::string_view bytes);
// Converts between two iconv encoding names; none when the input does not convert.
std::optional<std::string> convertEncoding(std::string_view bytes, const char* from, const char* to);

// ---- Percent-encoding ----

// The sets of characters kept as they are; everything else, and every non-ASCII byte, becomes upper-case %XX.
inline constexpr std::string_view kURLUnreservedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
inline constexpr std::string_view kURLPathCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/?&=:#";

std::string percentEncode(std::string_view text, std::string_view keep = kURLUnreservedCharacters);
// Replaces every %XX; none when an escape is malformed or the result is not UTF-8. "+" stays "+".
std::optional<std::string> percentDecode(std::string_view text);

// ---- Comparison ----

enum ComparisonResult : long { NSOrderedAscending = -1, NSOrderedSame = 0, NSOrderedDescending = 1 };
enum StringCompareOptions : unsigned long {
    NSCaseInsensitiveSearch = 1,
    NSLiteralSearch = 2,
    NSNumericSearch = 64,
};

// compare:options: with NSCaseInsensitiveSearch (ASCII letters) and NSNumericSearch (digit runs compare as
// numbers: "10.2" > "7.0", "1.10" > "1.9"); other characters compare by code point; a proper prefix comes
// first.
ComparisonResult compare(std::string_view a, std::string_view b, unsigned long options = 0);
inline ComparisonResult caseInsensitiveCompare(std::string_view a, std::string_view b) {
    return compare(a, b, NSCaseInsensitiveSearch);
}
inline ComparisonResult compareVersions(std::string_view a, std::string_view b) {
    return compare(a, b, NSNumericSearch);
}

std::string lowercaseString(std::string_view text);  // ASCII letters only
// Text made safe inside HTML elements and quoted attribute values: & < > " ' as entities.
std::string escapeHTML(std::string_view text);
std::string uppercaseString(std::string_view text);  // ASCII letters only
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
// The text without spaces, tabs, carriage returns and line feeds at either end.
std::string_view trimmedWhitespace(std::string_view text);

// The whole text matches the ECMAScript pattern (NSPredicate MATCHES). A bad pattern matches nothing.
bool matchesRegularExpression(std::string_view text, std::string_view pattern);

}  // namespace ns
