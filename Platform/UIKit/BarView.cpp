/*
 * Stores a bar's style, translucency and tints, redrawing the bar on each change, and works out
 * the plain fill it draws where no background image is set.
 */
#include "UIKit/BarView.h"

namespace ui {

BarView::BarView(const Rect& frame, bool translucent, const TintAppearance& proxy)
    : View(frame), translucent_(translucent), barTintColor_(proxy.barTintColor) {
    setOpaque(false);
    if (proxy.tintColor) View::setTintColor(proxy.tintColor);
}

void BarView::setBarStyle(long style) {
    barStyle_ = style;
    setNeedsDisplay();
}

void BarView::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
}

void BarView::setTintColor(std::optional<Color> color) {
    View::setTintColor(std::move(color));
    setNeedsDisplay();
}

void BarView::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = std::move(color);
    setNeedsDisplay();
}

Color BarView::plainFill() const {
    Color fill = barTintColor_ ? *barTintColor_
                               : (barStyle_ == UIBarStyleDefault ? Color(0.97, 0.97, 0.97, 1)
                                                                 : Color(0.1, 0.1, 0.1, 1));
    // A translucent bar takes 90% of the fill's alpha: the default style with no bar tint gives
    // 0.97 grey at alpha 0.9.
    return translucent_ ? fill.colorWithAlphaComponent(fill.alpha() * 0.9) : fill;
}

}  // namespace ui
