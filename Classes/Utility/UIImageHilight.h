#pragma once
// UIImage(Hilight): a picture's shape filled with one colour, for highlighted icons. Drawn one pixel per
// point, not opaque. Any thread.

#include "Render/Color.h"
#include "Render/Image.h"

namespace UIImageHilight {

// A picture of `image`'s size: the colour wherever `image` has alpha (in proportion to it), clear elsewhere.
// The receiver plays no part beyond being there; none for a missing receiver or image.
ui::ImagePtr colorizeImage(const ui::ImagePtr& receiver, const ui::ImagePtr& image, const ui::Color& color);
// The receiver's shape in the app's red, 0xF84C4B.
ui::ImagePtr defaultHilightImage(const ui::ImagePtr& receiver);

}  // namespace UIImageHilight
