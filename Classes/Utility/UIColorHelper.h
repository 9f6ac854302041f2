#pragma once
// UIColor(Helper) and RGBColor: the colours every screen writes as 0xRRGGBB numbers or texts, or as red,
// green and blue from 0 to 255. Always opaque. Any thread.

#include <string_view>

#include "Render/Color.h"

// Each component divided by 255 (in single precision), alpha 1.
ui::Color RGBColor(float red, float green, float blue);

namespace UIColorHelper {

// 0xRRGGBB; bits above the lowest 24 are ignored.
ui::Color colorWithHex(long hexValue);
// The hexadecimal number at the start of the text (after white space and an optional "0x" or "0X"), read up
// to the first other character; 0 (black) without digits, as for "#222120"; a number past 32 bits reads as
// 0xFFFFFFFF.
ui::Color colorWithHexString(std::string_view text);

}  // namespace UIColorHelper
