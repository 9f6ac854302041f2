#pragma once
// Walking a UTF-8 text in the UTF-16 code units the phone's strings count in, so that widths and cuts agree
// with what the server and the other clients of the same texts count.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace TextUnits {

struct Character {
    char32_t point;      // U+FFFD for a byte that starts no valid sequence
    std::size_t length;  // its bytes in the UTF-8 text
};

// The character starting at `offset`; an invalid byte reads as one U+FFFD of one byte, so every byte is
// walked.
inline Character characterAt(std::string_view text, std::size_t offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t point;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07, minimum = 0x10000;
    } else {
        return {0xFFFD, 1};
    }
    if (offset + length > text.size()) return {0xFFFD, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
        point = (point << 6) | (next & 0x3F);
    }
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {0xFFFD, 1};
    return {point, length};
}

// Calls fn(unit) for each UTF-16 code unit of the character: one unit in the basic plane, else the two halves
// of its surrogate pair.
template <class Fn>
void forEachUnit(char32_t point, Fn&& fn) {
    if (point < 0x10000) {
        fn(static_cast<char16_t>(point));
    } else {
        const char32_t v = point - 0x10000;
        fn(static_cast<char16_t>(0xD800 + (v >> 10)));
        fn(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
}

}  // namespace TextUnits
