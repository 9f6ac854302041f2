/*
 * Makes pattern and alpha variants of a colour, formats its description, and hands the colour to
 * the current graphics context as its fill and/or stroke colour. With no current context, set,
 * setFill and setStroke do nothing.
 */
#include "Render/Color.h"

#include "Foundation/Value.h"
#include "Render/GraphicsContext.h"
#include "Render/Image.h"

namespace ui {

Color Color::colorWithPatternImage(ImagePtr image) {
    // The components are opaque black under the image, so equality compares them as well as the
    // pattern pointer.
    Color color(0, 0, 0, 1);
    color.pattern_ = std::move(image);
    return color;
}

Color Color::colorWithAlphaComponent(double alpha) const {
    Color copy = *this;
    copy.alpha_ = alpha;
    return copy;
}

void Color::set() const {
    setFill();
    setStroke();
}

void Color::setFill() const {
    if (auto context = GraphicsGetCurrentContext()) context->setFillColor(*this);
}

void Color::setStroke() const {
    if (auto context = GraphicsGetCurrentContext()) context->setStrokeColor(*this);
}

std::string Color::description() const {
    if (pattern_) return "UIPatternColor " + pattern_->name();
    return "UIDeviceRGBColorSpace " + ns::formatDouble(red_) + " " + ns::formatDouble(green_) + " " +
           ns::formatDouble(blue_) + " " + ns::formatDouble(alpha_);
}

}  // namespace ui
