/*
 * Emptiness and containment tests, and the parsing and building of URL query texts. Parsing splits
 * the text on "&" and ";" and hands each key and value to NSStringurlEncoding::percentDecode in
 * the caller's encoding. Building writes each value's description with only "?" and "=" escaped.
 * stringByURLEncoding passes straight through to NSStringurlEncoding's UTF-8 escaping. The
 * functions share no state.
 */
#include "Utility/NSStringWBHelper.h"

#include <algorithm>

#include "Utility/NSStringurlEncoding.h"
#include "Utility/TextUnits.h"

namespace NSStringWBHelper {

namespace {

bool isWhiteOrNewline(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char lowerASCII(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string replaced(std::string text, char from, std::string_view to) {
    std::string out;
    for (char c : text) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

}  // namespace

bool isEmptyString(const std::optional<std::string>& text) {
    return !text || text->empty();
}

bool containsCharacterInSet(std::string_view text, const CharacterSet& set) {
    if (!set) return false;
    bool found = false;
    std::size_t offset = 0;
    while (offset < text.size() && !found) {
        const auto c = TextUnits::characterAt(text, offset);
        // The or short-circuits, so the set is not asked again once a unit matched; the outer loop
        // then stops after this character.
        TextUnits::forEachUnit(c.point, [&](char16_t unit) { found = found || set(unit); });
        offset += c.length;
    }
    return found;
}

bool containsString(std::string_view text, std::string_view other, unsigned long options) {
    if (other.empty()) return true;
    if (!(options & ns::NSCaseInsensitiveSearch)) return text.find(other) != std::string_view::npos;
    // Only ASCII letters fold, so bytes of other UTF-8 characters must match exactly. Example:
    // "Hello" contains "LL".
    const auto it = std::search(text.begin(), text.end(), other.begin(), other.end(),
                                [](char a, char b) { return lowerASCII(a) == lowerASCII(b); });
    return it != text.end();
}

bool containsString(std::string_view text, std::string_view other) {
    return containsString(text, other, 0);
}

bool hasLeadingWhitespace(std::string_view text) {
    if (text.empty()) return false;
    const char c = text.front();
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

ns::Dictionary queryDictionaryUsingEncoding(std::string_view text, ns::StringEncoding encoding) {
    ns::Dictionary out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == '&' || text[i] == ';')) ++i;
        while (i < text.size() && isWhiteOrNewline(text[i])) ++i;
        // A segment runs to the next "&" or ";". White space after the separators is skipped, but
        // white space at the end of a segment stays in its value.
        std::size_t end = i;
        while (end < text.size() && text[end] != '&' && text[end] != ';') ++end;
        const std::string_view segment = text.substr(i, end - i);
        i = end;
        const std::size_t equals = segment.find('=');
        // A segment with no "=" or with two, such as "a=b=c", is dropped rather than split.
        if (equals == std::string_view::npos || segment.find('=', equals + 1) != std::string_view::npos)
            continue;
        auto key = NSStringurlEncoding::percentDecode(segment.substr(0, equals), encoding);
        auto value = NSStringurlEncoding::percentDecode(segment.substr(equals + 1), encoding);
        // An escape that is malformed, or bytes the encoding cannot read, drop the whole pair.
        if (!key || !value) continue;
        out.set(std::move(*key), std::move(*value));
    }
    return out;
}

std::string stringByAddingQueryDictionary(std::string_view text, const ns::Dictionary& query) {
    std::string pairs;
    for (const auto& [key, value] : query) {
        if (!pairs.empty()) pairs += '&';
        std::string escaped = replaced(value.description(), '?', "%3F");
        escaped = replaced(std::move(escaped), '=', "%3D");
        pairs += key + "=" + escaped;
    }
    // Any "?" in the text counts as a query. An empty dictionary still appends a bare "?" or "&".
    const bool hasQuery = text.find('?') != std::string_view::npos;
    return std::string(text) + (hasQuery ? "&" : "?") + pairs;
}

std::string stringByURLEncoding(std::string_view text) {
    return NSStringurlEncoding::urlEncoding(text);
}

}  // namespace NSStringWBHelper
