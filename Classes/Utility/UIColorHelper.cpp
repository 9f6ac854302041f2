/*
 * Builds opaque colours from red, green and blue values of 0 to 255, from 0xRRGGBB numbers and
 * from hexadecimal texts. The text form reads its number with scanHexInt and hands it on to
 * colorWithHex.
 */
#include "Utility/UIColorHelper.h"

#include <cstdint>

namespace {

bool isScannerWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The phone's scanner for a hexadecimal unsigned int.
std::uint32_t scanHexInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isScannerWhiteSpace(text[i])) ++i;
    // Example: " 0xFF8800" skips the blank and the prefix and reads FF8800, while "#FF8800" stops
    // at "#" and gives 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    // A 64-bit accumulator that is clamped to 2^32 after each digit always has room for one more
    // digit, so it cannot overflow however long the text is.
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0) break;
        value = value * 16 + std::uint64_t(digit);
        // Past 32 bits the scanner answers its maximum and reads on to the end of the digits.
        if (value > 0xFFFFFFFFu) value = 0x100000000u;
    }
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(value);
}

}  // namespace

ui::Color RGBColor(float red, float green, float blue) {
    return ui::Color(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0);
}

namespace UIColorHelper {

ui::Color colorWithHex(long hexValue) {
    // Example: 0x336699 gives 0x33/255, 0x66/255 and 0x99/255, that is 0.2, 0.4 and 0.6.
    return ui::Color(double((hexValue & 0xFF0000) >> 16) / 255.0, double((hexValue & 0xFF00) >> 8) / 255.0,
                     double(hexValue & 0xFF) / 255.0, 1.0);
}

ui::Color colorWithHexString(std::string_view text) {
    return colorWithHex(long(scanHexInt(text)));
}

}  // namespace UIColorHelper
