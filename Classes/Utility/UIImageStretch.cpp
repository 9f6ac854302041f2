#include "Utility/UIImageStretch.h"

#include <cmath>

namespace {

// The cap in front of the middle point of a side: an odd side has a true middle column; an even one has two,
// and the first of them is stretched.
long centerCap(double length) {
    const double half = length / 2;
    const long cap = long(std::floor(half));
    return half == std::floor(half) ? cap - 1 : cap;
}

}  // namespace

namespace UIImageStretch {

ui::ImagePtr stretchableImageByCenter(const ui::ImagePtr& image) {
    if (!image) return nullptr;
    const ui::Size size = image->size();
    return image->stretchableImage(centerCap(size.width), centerCap(size.height));
}

ui::ImagePtr stretchableImageByWidthCenter(const ui::ImagePtr& image) {
    if (!image) return nullptr;
    return image->stretchableImage(centerCap(image->size().width), 0);
}

long rightCapWidth(const ui::ImagePtr& image) {
    if (!image) return 0;
    return long(image->size().width) - (image->leftCapWidth() + 1);
}

long bottomCapHeight(const ui::ImagePtr& image) {
    if (!image) return 0;
    return long(image->size().height) - (image->topCapHeight() + 1);
}

}  // namespace UIImageStretch
