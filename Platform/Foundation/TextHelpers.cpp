/*
 * Works on UTF-8 text held in strings and string views: it decodes and encodes code points, maps
 * UTF-16 offsets to byte offsets and back, converts other encodings to UTF-8 through iconv,
 * percent-encodes and decodes, and compares with numeric and ASCII-caseless options. decodeAt is
 * the one decoder behind validation, code-point lists, UTF-16 lengths and offset mapping, so
 * invalid bytes are handled the same way everywhere: each becomes one U+FFFD worth one UTF-16
 * unit. Offsets taken by the substring helpers are UTF-16 units, clamped to the text's end. Case
 * changes, trimming and HTML escaping act on ASCII bytes only.
 */
#include "Foundation/TextHelpers.h"

#include <iconv.h>

#include <cerrno>
#include <regex>

namespace ns {

namespace {

// Decodes one code point at `i`; returns the point and advances `i`. An invalid sequence (bad lead byte,
// missing continuation, overlong form, surrogate, beyond U+10FFFF) gives U+FFFD and consumes one byte.
char32_t decodeAt(std::string_view s, std::size_t& i, bool* valid = nullptr) {
    // Consumes only the lead byte so decoding resumes at the next byte: a lone 0xC3 followed by
    // 'A' gives U+FFFD and then 'A'.
    auto fail = [&] {
        ++i;
        if (valid) *valid = false;
        return char32_t(0xFFFD);
    };
    // Reset on every call, so a caller checking after each call sees only that call's result.
    if (valid) *valid = true;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra;
    char32_t point;
    char32_t minimum;
    // The lead byte's high bits give the number of continuation bytes and leave its payload bits;
    // minimum is the smallest point that needs this length, used to reject overlong forms such as
    // 0xC0 0x80 for U+0000.
    if ((c & 0xE0) == 0xC0) {
        extra = 1, point = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, point = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, point = c & 0x07, minimum = 0x10000;
    } else {
        return fail();
    }
    // i + extra is the index of the last continuation byte, so it must lie inside the text.
    if (i + extra >= s.size()) return fail();
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return fail();
        // Each continuation byte adds six bits: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
        point = (point << 6) | (cc & 0x3F);
    }
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return fail();
    i += extra + 1;
    return point;
}

// -1 marks a non-hex character, which percentDecode rejects.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

char32_t foldCase(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

}  // namespace

// Stops at the first invalid sequence; empty text is valid.
bool isValidUTF8(std::string_view text) {
    std::size_t i = 0;
    bool valid = true;
    while (i < text.size()) {
        decodeAt(text, i, &valid);
        if (!valid) return false;
    }
    return true;
}

std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> out;
    // Every point takes at least one byte, so the byte count bounds the point count.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) out.push_back(decodeAt(text, i));
    return out;
}

void appendUTF8(std::string& out, char32_t p) {
    // Points UTF-8 cannot carry are written as U+FFFD rather than as bytes decodeAt would reject.
    if (p > 0x10FFFF || (p >= 0xD800 && p <= 0xDFFF)) p = 0xFFFD;
    if (p < 0x80) {
        out += static_cast<char>(p);
    } else if (p < 0x800) {
        out += static_cast<char>(0xC0 | (p >> 6));
        out += static_cast<char>(0x80 | (p & 0x3F));
    } else if (p < 0x10000) {
        out += static_cast<char>(0xE0 | (p >> 12));
        out += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (p & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (p >> 18));
        out += static_cast<char>(0x80 | ((p >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (p & 0x3F));
    }
}

std::string stringFromCodePoints(const std::vector<char32_t>& points) {
    std::string out;
    for (char32_t p : points) appendUTF8(out, p);
    return out;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) units += decodeAt(text, i) >= 0x10000 ? 2 : 1;
    return units;
}

std::size_t byteOffsetForUTF16Offset(std::string_view text, std::size_t offset) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        std::size_t width = decodeAt(text, i) >= 0x10000 ? 2 : 1;
        // An offset inside a surrogate pair maps to the start of that character: in "a" plus
        // U+1F600, offset 2 gives byte 1; an offset past the end gives text.size().
        if (units + width > offset) return start;
        units += width;
    }
    return text.size();
}

std::size_t utf16OffsetForByteOffset(std::string_view text, std::size_t byteOffset) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t p = decodeAt(text, i);
        // Checked after decoding, so a byte offset inside a multi-byte character maps to the units
        // before it: in "aé", byte 2 gives 1.
        if (i > byteOffset) return units;
        units += p >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::string substringToIndex(std::string_view text, std::size_t index) {
    return std::string(text.substr(0, byteOffsetForUTF16Offset(text, index)));
}

std::string substringFromIndex(std::string_view text, std::size_t index) {
    return std::string(text.substr(byteOffsetForUTF16Offset(text, index)));
}

std::string substringWithRange(std::string_view text, std::size_t location, std::size_t length) {
    std::size_t begin = byteOffsetForUTF16Offset(text, location);
    // When location + length would overflow, the range runs to the end instead of wrapping.
    std::size_t end =
        length > SIZE_MAX - location ? text.size() : byteOffsetForUTF16Offset(text, location + length);
    return std::string(text.substr(begin, end - begin));
}

// ---- Encodings ----

std::optional<std::string> convertEncoding(std::string_view bytes, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    // An encoding name iconv does not know gives nullopt.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    // A first guess at the size; E2BIG doubles it below, and the pointers into out are rebuilt on
    // each pass because a resize may move its data.
    out.resize(bytes.size() * 2 + 16);
    // iconv takes a non-const input pointer but only reads through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t outUsed = 0;
    bool ok = true;
    while (true) {
        char* outPtr = out.data() + outUsed;
        std::size_t outLeft = out.size() - outUsed;
        // With no input left, the call with null input writes the reset sequence for any shift
        // state, which also covers empty input.
        std::size_t r = inLeft ? iconv(cd, &in, &inLeft, &outPtr, &outLeft)
                               : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        outUsed = out.size() - outLeft;
        if (r != static_cast<std::size_t>(-1)) {
            if (inLeft == 0) {
                // Flush any shift state once, then stop.
                char* flushPtr = out.data() + outUsed;
                std::size_t flushLeft = out.size() - outUsed;
                // If the flush does not fit, the buffer grows and the loop flushes again, since no
                // input is left.
                if (iconv(cd, nullptr, nullptr, &flushPtr, &flushLeft) == static_cast<std::size_t>(-1) &&
                    errno == E2BIG) {
                    out.resize(out.size() * 2);
                    continue;
                }
                outUsed = out.size() - flushLeft;
                break;
            }
            // No error but input remains, so convert again.
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false;  // EILSEQ or EINVAL (truncated sequence)
        break;
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(outUsed);
    return out;
}

std::optional<std::string> stringFromGB18030(std::string_view bytes) {
    return convertEncoding(bytes, "GB18030", "UTF-8");
}

std::optional<std::string> stringWithData(const Data& data, StringEncoding encoding) {
    std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    switch (encoding) {
        case NSUTF8StringEncoding:
            if (!isValidUTF8(bytes)) return std::nullopt;
            return std::string(bytes);
        case NSUTF16StringEncoding: {
            const char* from = "UTF-16BE";
            // A leading byte-order mark picks the byte order and is dropped; without one the bytes
            // are read as big-endian.
            if (bytes.size() >= 2) {
                auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
                if (b0 == 0xFF && b1 == 0xFE)
                    from = "UTF-16LE", bytes.remove_prefix(2);
                else if (b0 == 0xFE && b1 == 0xFF)
                    bytes.remove_prefix(2);
            }
            return convertEncoding(bytes, from, "UTF-8");
        }
        case NSGB18030StringEncoding:
            return stringFromGB18030(bytes);
    }
    // An encoding value not handled above gives nullopt.
    return std::nullopt;
}

// ---- Percent-encoding ----

std::string percentEncode(std::string_view text, std::string_view keep) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Only ASCII bytes listed in keep pass through; every byte of a multi-byte character is
        // escaped, so "é" becomes "%C3%A9", and a space not in keep becomes "%20".
        if (c < 0x80 && keep.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A '%' needs two characters after it: "%4" at the end gives nullopt.
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, the byte for '/'.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // The decoded bytes must form valid UTF-8, so "%FF" alone fails.
    if (!isValidUTF8(out)) return std::nullopt;
    return out;
}

// ---- Comparison ----

ComparisonResult compare(std::string_view a, std::string_view b, unsigned long options) {
    const bool numeric = options & NSNumericSearch;
    const bool caseless = options & NSCaseInsensitiveSearch;
    // Compared by code point rather than by byte; both strings are decoded whole first.
    auto pa = codePoints(a), pb = codePoints(b);
    std::size_t i = 0, j = 0;
    while (i < pa.size() && j < pb.size()) {
        if (numeric && isDigit(pa[i]) && isDigit(pb[j])) {
            // Compare digit runs by value: skip leading zeros, then the longer run is larger, then digit by
            // digit.
            std::size_t ei = i, ej = j;
            while (ei < pa.size() && isDigit(pa[ei])) ++ei;
            while (ej < pb.size() && isDigit(pb[ej])) ++ej;
            // Leading zeros are skipped but one digit is kept, so "000" counts as "0" and "007"
            // ties with "7", after which the scan continues past both runs.
            std::size_t si = i, sj = j;
            while (si + 1 < ei && pa[si] == '0') ++si;
            while (sj + 1 < ej && pb[sj] == '0') ++sj;
            std::size_t la = ei - si, lb = ej - sj;
            // With zeros dropped, more digits means a larger value: "file9" sorts before "file10".
            if (la != lb) return la < lb ? NSOrderedAscending : NSOrderedDescending;
            for (std::size_t k = 0; k < la; ++k) {
                if (pa[si + k] != pb[sj + k])
                    return pa[si + k] < pb[sj + k] ? NSOrderedAscending : NSOrderedDescending;
            }
            i = ei, j = ej;
            continue;
        }
        char32_t ca = caseless ? foldCase(pa[i]) : pa[i];
        char32_t cb = caseless ? foldCase(pb[j]) : pb[j];
        if (ca != cb) return ca < cb ? NSOrderedAscending : NSOrderedDescending;
        ++i, ++j;
    }
    bool endA = i >= pa.size(), endB = j >= pb.size();
    if (endA && endB) return NSOrderedSame;
    // When one side runs out first it sorts first: "ab" before "abc".
    return endA ? NSOrderedAscending : NSOrderedDescending;
}

std::string escapeHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Works byte by byte; multi-byte UTF-8 passes unchanged since none of its bytes equal these
    // ASCII characters.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string lowercaseString(std::string_view text) {
    std::string out(text);
    // Bytes of multi-byte UTF-8 are all 0x80 or above and are left as they are.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return out;
}

std::string uppercaseString(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return out;
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a prefix longer than the text just compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view trimmedWhitespace(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // The result views the caller's buffer and is valid only while that buffer is.
    return text;
}

bool matchesRegularExpression(std::string_view text, std::string_view pattern) {
    try {
        // The pattern is compiled again on every call.
        std::regex re(pattern.begin(), pattern.end(), std::regex::ECMAScript);
        // regex_match requires the whole text to match, not a part of it; an invalid pattern
        // answers false through the catch.
        return std::regex_match(text.begin(), text.end(), re);
    } catch (const std::regex_error&) {
        return false;
    }
}

}  // namespace ns
