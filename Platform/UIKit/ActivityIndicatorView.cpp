/*
 * Draws a spinner view whose size follows its style and whose visibility follows its animating
 * state. Both constructors and the style setter size the view through sizeForStyle. startAnimating
 * and stopAnimating flip animating_ and, together with hidesWhenStopped_, the hidden flag.
 * drawRect paints one still frame of twelve spokes in color_ or in the style's default colour.
 */
#include "UIKit/ActivityIndicatorView.h"

#include <cmath>

#include "Render/GraphicsContext.h"

namespace ui {

Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle style) {
    // Only WhiteLarge gets 37 x 37; White, Gray and any other value get 20 x 20.
    return style == UIActivityIndicatorViewStyleWhiteLarge ? Size{37, 37} : Size{20, 20};
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect(Point{}, sizeForStyle(style))), style_(style) {
    setUserInteractionEnabled(false);
    setOpaque(false);
    // A new spinner is stopped, and so hidden.
    View::setHidden(true);
}

ActivityIndicatorView::ActivityIndicatorView(const Rect& frame)
    : ActivityIndicatorView(UIActivityIndicatorViewStyleWhite) {
    // The delegating constructor has already set the White style and hidden the view, so only the
    // origin of frame survives. For example, (10, 10, 100, 100) becomes (10, 10, 20, 20).
    setFrame(Rect(frame.origin, sizeForStyle(style_)));
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    Size size = sizeForStyle(style);
    // The size changes about the centre, as the phone does.
    setBounds(Rect(0, 0, size.width, size.height));
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    // Shows the view whatever hidesWhenStopped_ is.
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While animating, the view stays shown and the flag takes effect at the next stop. When
    // stopped, passing false unhides it.
    if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::setColor(std::optional<Color> color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void ActivityIndicatorView::drawRect(const Rect& /*rect*/) {
    auto context = GraphicsGetCurrentContext();
    if (!context) return;
    Color base =
        color_ ? *color_
               : (style_ == UIActivityIndicatorViewStyleGray ? Color::grayColor() : Color::whiteColor());
    Rect b = bounds();
    // The radius comes from the shorter side. For 20 x 20: radius 10, inner 4.5, width max(1.5,
    // 1.7) = 1.7.
    double radius = std::min(b.size.width, b.size.height) / 2;
    double inner = radius * 0.45, width = std::max(1.5, radius * 0.17);
    context->saveGState();
    context->setLineWidth(width);
    context->setLineCap(kCGLineCapRound);
    // Twelve spokes fading round the circle: one still frame of the spin.
    for (int i = 0; i < 12; ++i) {
        double angle = -M_PI / 2 + i * M_PI / 6;
        // Spoke 0 gets (12 - 0) % 12 = 0, so alpha 1. Spoke 1 gets 11, so 0.23, and spoke 11 gets
        // 1, so 0.93. The brightest spoke is at the top, and the one just behind it is nearly as
        // bright.
        double alpha = 1.0 - 0.07 * ((12 - i) % 12);
        context->setStrokeColor(base.colorWithAlphaComponent(base.alpha() * alpha));
        context->beginPath();
        context->moveToPoint(b.midX() + std::cos(angle) * inner, b.midY() + std::sin(angle) * inner);
        // The end is pulled in by half the line width so the round cap stays inside the radius;
        // for 20 x 20 it ends at 9.15.
        context->addLineToPoint(b.midX() + std::cos(angle) * (radius - width / 2),
                                b.midY() + std::sin(angle) * (radius - width / 2));
        context->strokePath();
    }
    context->restoreGState();
}

Size ActivityIndicatorView::sizeThatFits(const Size& /*size*/) const {
    return sizeForStyle(style_);
}

void ActivityIndicatorView::dumpAttributes(ViewDumpAttributes& attributes) const {
    View::dumpAttributes(attributes);
    // Adds an "animating" tag to the dump only while the spinner runs.
    if (animating_) attributes.extra.push_back("animating");
}

}  // namespace ui
