#pragma once
// NSString(SpecialCharacterCalculate): widths by the capital rule, where a code unit of 256 or more, or a
// capital letter A-Z, weighs 2 and every other unit 1. Any thread.

#include <string>
#include <string_view>

namespace NSStringSpecialCharacterCalculate {

// The width; when `allDoubleByte` is given it tells whether every unit weighed 2 (also for an empty text).
unsigned spc_getCharacterNumberAndIsAllDoubleByteCharacter(std::string_view text, bool* allDoubleByte);
// The longest prefix whose width stays within `limit`.
std::string spc_stringToCharacterNumber(std::string_view text, int limit);

}  // namespace NSStringSpecialCharacterCalculate
