/*
 * Trims Unicode white space by decoding text one character at a time, and gives lenient int and
 * text reads of values with fallbacks.
 */
#include "Utility/HXGlobalUtil.h"

#include "Utility/TextUnits.h"

namespace {

// Unicode's White_Space property: white space and line breaks alike.
bool isUnicodeWhiteSpace(char32_t p) {
    return (p >= 0x09 && p <= 0x0D) || p == 0x20 || p == 0x85 || p == 0xA0 || p == 0x1680 ||
           (p >= 0x2000 && p <= 0x200A) || p == 0x2028 || p == 0x2029 || p == 0x202F || p == 0x205F ||
           p == 0x3000;
}

}  // namespace

std::optional<std::string> HXGlobalUtil::trimString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view t = *text;
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last character that is not white space
    bool started = false;
    std::size_t offset = 0;
    // The whole text is walked, recording where the first non-space character starts and where the
    // last one ends. For "  ab \n", begin is 2 and end is 4, giving "ab".
    while (offset < t.size()) {
        const auto c = TextUnits::characterAt(t, offset);
        if (!isUnicodeWhiteSpace(c.point)) {
            if (!started) begin = offset, started = true;
            end = offset + c.length;
        }
        offset += c.length;
    }
    // Empty text, or text that is all white space, gives empty text rather than none.
    if (!started) return std::string();
    return std::string(t.substr(begin, end - begin));
}

int HXIntValueWithDefault(const ns::Value& value, int fallback) {
    if (value.isNumber() || value.isText()) return value.intValue();
    return fallback;
}

ns::Value HXStringValueWithDefault(const ns::Value& value, const ns::Value& fallback) {
    // A non-empty text is returned as it is; an empty text counts as absent and falls through to
    // the fallback rules.
    if (const std::string* text = value.textPtr(); text && !text->empty()) return value;
    if (fallback.isText()) return fallback;
    if (fallback.isMissing()) return ns::Value();
    return ns::Value("");
}
