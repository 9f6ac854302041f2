/*
 * Measures texts by the capital rule and cuts them to a width. Both functions decode the UTF-8
 * text one character at a time through TextUnits and split each character into its UTF-16 code
 * units. Every unit is weighed by the same weight function, so a cut never exceeds the width the
 * measuring function would report for it.
 */
#include "Utility/NSStringSpecialCharacterCalculate.h"

#include "Utility/TextUnits.h"

namespace NSStringSpecialCharacterCalculate {

namespace {

unsigned weight(char16_t unit) {
    // Example: "Ab" weighs 2 + 1 = 3. An emoji outside the basic plane is two surrogate units,
    // each at least 0xD800, so it weighs 4.
    return unit >= 256 || (unit >= u'A' && unit <= u'Z') ? 2 : 1;
}

}  // namespace

unsigned spc_getCharacterNumberAndIsAllDoubleByteCharacter(std::string_view text, bool* allDoubleByte) {
    unsigned width = 0;
    bool allDouble = true;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto c = TextUnits::characterAt(text, offset);
        TextUnits::forEachUnit(c.point, [&](char16_t unit) {
            const unsigned w = weight(unit);
            width += w;
            if (w != 2) allDouble = false;
        });
        offset += c.length;
    }
    if (allDoubleByte) *allDoubleByte = allDouble;
    return width;
}

std::string spc_stringToCharacterNumber(std::string_view text, int limit) {
    long width = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto c = TextUnits::characterAt(text, offset);
        long after = width;
        bool exceeded = false;
        TextUnits::forEachUnit(c.point, [&](char16_t unit) {
            // A character's units are counted together. If its second surrogate would pass the
            // limit, the whole character stays out, so the cut never splits a pair.
            if (exceeded) return;
            after += weight(unit);
            if (after > limit) exceeded = true;
        });
        if (exceeded) break;
        width = after;
        offset += c.length;
    }
    return std::string(text.substr(0, offset));
}

}  // namespace NSStringSpecialCharacterCalculate
