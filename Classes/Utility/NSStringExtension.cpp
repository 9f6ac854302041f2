/*
 * String helpers for hashing, measuring and cutting text by width, URL building and parsing, HTML
 * entities and image paths, text sizing, and the hardware address. The width functions share two
 * walkers. forEachUnit decodes UTF-8 through TextUnits and visits each UTF-16 unit. cut does the
 * same but stops at the first character that takes the running width over a limit, returning the
 * bytes before it. HalfWidth counts units below 128 as halves, rounded up in pairs; byteRuleWeight
 * counts units below 256 as 1 and all others as 2.
 */
#include "Utility/NSStringExtension.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Crypto/Digest.h"
#include "Foundation/Bundle.h"
#include "Foundation/URL.h"
#include "Net/HardwareAddress.h"
#include "Render/StringDrawing.h"
#include "UIKit/Device.h"
#include "Utility/NSStringurlEncoding.h"
#include "Utility/TextUnits.h"

namespace NSStringExtension {

namespace {

bool isBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

// The half-width rule's running width.
struct HalfWidth {
    // Units below 128, each half a column wide.
    int halves = 0;
    // Units of 128 and above, each a whole column wide.
    int wholes = 0;
    void add(char16_t unit) { unit < 128 ? ++halves : ++wholes; }
    // Halves are rounded up: "abc" is (3 + 1) / 2 = 2 wide, and "a" with one wide character is 1 +
    // 1 = 2.
    int width() const { return (halves + 1) / 2 + wholes; }
};

// Walks characters, adding each of their units with `add` (which answers the width so far). Stops before the
// character one of whose units makes the width exceed `limit`: half a surrogate pair cannot stand in UTF-8,
// so a pair is taken whole or not at all. `onUnit` sees every unit walked, the stopping one included.
template <class Add, class OnUnit>
std::string cut(std::string_view text, int limit, Add&& add, OnUnit&& onUnit) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const TextUnits::Character c = TextUnits::characterAt(text, offset);
        bool exceeded = false;
        TextUnits::forEachUnit(c.point, [&](char16_t unit) {
            if (exceeded) return;
            // onUnit runs before the width is checked, so it also sees the unit that ends the
            // walk.
            onUnit(unit);
            if (add(unit) > limit) exceeded = true;
        });
        if (exceeded) break;
        offset += c.length;
    }
    // The offset only advances past characters that fit whole, so the returned prefix always ends
    // on a UTF-8 character boundary.
    return std::string(text.substr(0, offset));
}

// Visits every UTF-16 unit of the text; a character outside the basic plane yields two units.
template <class Fn>
void forEachUnit(std::string_view text, Fn&& fn) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const TextUnits::Character c = TextUnits::characterAt(text, offset);
        TextUnits::forEachUnit(c.point, fn);
        offset += c.length;
    }
}

int byteRuleWeight(char16_t unit) {
    return unit < 256 ? 1 : 2;
}

// Searching resumes after the replacement, so replacing "/" with "//" cannot loop over its own
// output.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

// Spaces become %20 and each slash is doubled before the path is joined into the file URLs below.
std::string resourcePathForPages() {
    std::string path = ns::Bundle::main().resourcePath();
    replaceAll(path, " ", "%20");
    replaceAll(path, "/", "//");
    return path;
}

}  // namespace

std::string md5(std::string_view text) {
    // Everything from the first NUL byte on is ignored, so "ab\0cd" hashes as "ab".
    const std::size_t nul = text.find('\0');
    return crypto::md5Hex(text.substr(0, nul));
}

int calculateTextNumber(std::string_view text) {
    HalfWidth width;
    bool onlyBlanks = true;
    forEachUnit(text, [&](char16_t unit) {
        width.add(unit);
        if (!isBlank(unit)) onlyBlanks = false;
    });
    // Text of only spaces and tabs, or empty text, counts as 0 wide.
    return onlyBlanks ? 0 : width.width();
}

// With "abcde" and limit 2, the widths run 1, 1, 2, 2, 3; "e" exceeds the limit, so "abcd" is
// returned.
std::optional<std::string> subStringToTextNumber(std::string_view text, int limit) {
    HalfWidth width;
    bool sawNonBlank = false;
    std::string prefix = cut(
        text, limit,
        [&](char16_t unit) {
            width.add(unit);
            return width.width();
        },
        [&](char16_t unit) {
            if (!isBlank(unit)) sawNonBlank = true;
        });
    // None when every unit walked, the stopping one included, is a space or tab, and also for
    // empty text.
    if (!sawNonBlank) return std::nullopt;
    return prefix;
}

int characterNumber(std::string_view text) {
    int width = 0;
    // A surrogate pair counts as 4, because both of its units are above 255.
    forEachUnit(text, [&](char16_t unit) { width += byteRuleWeight(unit); });
    return width;
}

// With "ab" followed by a wide character and limit 3, the widths run 1, 2, 4, so only "ab" is
// kept.
std::string subStringToCharacterNumber(std::string_view text, int limit) {
    int width = 0;
    return cut(
        text, limit,
        [&](char16_t unit) {
            width += byteRuleWeight(unit);
            return width;
        },
        [](char16_t) {});
}

ns::Size stringSizeWithFont(std::string_view text, const ui::FontPtr& font, int width) {
    if (!font) return ns::Size{};
    if (ui::systemVersionAtLeast("6.0")) {
        return ui::boundingRect(text, ns::Size{static_cast<double>(width), 0},
                                ui::NSStringDrawingUsesLineFragmentOrigin, font)
            .size;
    }
    return ui::sizeWithFont(text, font,
                            ns::Size{static_cast<double>(width), std::numeric_limits<float>::max()},
                            ui::NSLineBreakByWordWrapping);
}

std::string htmlEntityDecoding(std::string_view text) {
    std::string out(text);
    replaceAll(out, "&lt;", "<");
    replaceAll(out, "&gt;", ">");
    replaceAll(out, "&quot;", "\"");
    replaceAll(out, "&nbsp;", " ");
    // "&amp;" is decoded last, so "&amp;lt;" becomes "&lt;" rather than "<".
    replaceAll(out, "&amp;", "&");
    return out;
}

std::string serializeURL(std::string_view url, const ns::Dictionary& params) {
    const auto parsed = ns::URL::URLWithString(url);
    // "&" is used when the URL already has a query, "?" otherwise. With empty params the result is
    // the URL plus that separator alone.
    const char* separator = parsed && parsed->query() ? "&" : "?";
    std::string pairs;
    for (const auto& [key, value] : params) {
        const auto kind = value.kind();
        // Data and object values are left out. Keys are appended as they are, and only values are
        // URL-encoded.
        if (kind == ns::Value::Kind::Data || kind == ns::Value::Kind::Object) continue;
        if (!pairs.empty()) pairs += '&';
        pairs += key;
        pairs += '=';
        pairs += NSStringurlEncoding::urlEncoding(value.description());
    }
    return std::string(url) + separator + pairs;
}

std::string urlStringByAddParameter(std::string_view url, std::string_view parameter) {
    std::string out(url);
    if (out.find('?') == std::string::npos) out += '?';
    // "a" becomes "a?p", "a?" becomes "a?p", and "a?x=1" becomes "a?x=1&p".
    if (out.back() != '?') out += '&';
    out += parameter;
    return out;
}

std::string urlParametersStringFromDictionary(const ns::Dictionary& params) {
    std::string out;
    for (const auto& [key, value] : params) {
        if (!out.empty()) out += '&';
        out += NSStringurlEncoding::urlEncoding(key);
        out += '=';
        out += NSStringurlEncoding::urlEncoding(value.description());
    }
    return out;
}

std::optional<std::string> getParamValueFromUrl(std::string_view url, std::string_view paramName) {
    std::string name(paramName);
    if (!ns::hasPrefix(name, "=")) name += '=';
    // Only the first occurrence is examined: in "?xid=1&id=2", the search for "id=" lands inside
    // "xid=", and the x before it gives none.
    const std::size_t at = url.find(name);
    if (at == std::string_view::npos) return std::nullopt;
    // A match at the very start counts as preceded by "?", so a bare "id=5" is found.
    const char before = at == 0 ? '?' : url[at - 1];
    if (before != '?' && before != '&' && before != '#') return std::nullopt;
    const std::size_t start = at + name.size();
    const std::size_t end = url.find('&', start);
    // The value runs to the next "&" or to the end, and is then percent-decoded.
    return ns::percentDecode(url.substr(start, end == std::string_view::npos ? url.npos : end - start));
}

bool containsString(std::string_view text, std::string_view other) {
    // An empty `other` is always contained.
    return other.empty() || text.find(other) != std::string_view::npos;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto lead = static_cast<unsigned char>(text[offset]);
        std::size_t length = 1;
        // The lead byte sets the sequence length. A stray continuation byte or a lead byte of 0xF8
        // or above stands alone as one byte.
        if (lead >= 0xF0 && lead <= 0xF7)
            length = 4;
        else if (lead >= 0xE0)
            length = lead <= 0xEF ? 3 : 1;
        else if (lead >= 0xC0)
            length = 2;
        // A sequence cut off at the end of the text is kept as the bytes that remain.
        length = std::min(length, text.size() - offset);
        out.emplace_back(text.substr(offset, length));
        offset += length;
    }
    return out;
}

std::string htmlImgPath(std::string_view fileName) {
    const std::size_t dot = fileName.find('.');
    const std::string_view name = fileName.substr(0, dot);
    std::string_view extension;
    if (dot != std::string_view::npos) {
        extension = fileName.substr(dot + 1);
        extension = extension.substr(0, extension.find('.'));
    }
    return "file:/" + resourcePathForPages() + "//" + std::string(name) + "@2x." + std::string(extension);
}

std::string htmlImgPath() {
    return "file:/" + resourcePathForPages() + "//";
}

std::string getMacAddress() {
    const net::HardwareAddress address = net::hardwareAddressOfInterface("en0");
    // Each failure returns a message in place of an address, so callers receive text either way.
    switch (address.failure) {
        case net::HardwareAddressFailure::Interface:
            return "if_nametoindex failure";
        case net::HardwareAddressFailure::Size:
            return "sysctl mgmtInfoBase failure";
        case net::HardwareAddressFailure::Buffer:
            return "buffer allocation failure";
        case net::HardwareAddressFailure::Read:
            return "sysctl msgBuffer failure";
        case net::HardwareAddressFailure::None:
            break;
    }
    char text[32];
    const auto& b = address.bytes;
    // %x does not pad, so the byte 0x0a prints as "a"; the longest result, 17 characters, fits in
    // the buffer.
    std::snprintf(text, sizeof text, "%x:%x:%x:%x:%x:%x", b[0], b[1], b[2], b[3], b[4], b[5]);
    return text;
}

}  // namespace NSStringExtension
