#pragma once
// UIImage(Color): pictures of one colour, one pixel per point, not opaque. Any thread.

#include "Render/Color.h"
#include "Render/Image.h"

namespace UIImageColor {

// 1 × 1.
ui::ImagePtr createImageWithColor(const ui::Color& color);
// None for a size without area.
ui::ImagePtr createImageWithColor(const ui::Color& color, const ui::Size& size);

}  // namespace UIImageColor
