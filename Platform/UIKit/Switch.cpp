/*
 * Draws a switch of a fixed size and flips it when a touch ends inside. The constructors, setFrame
 * and sizeThatFits all force kSwitchSize, so any requested size is dropped and only the origin is
 * kept. setOn and the tint setters only store the value and request a redraw; the one path that
 * sends value changed is a lift inside.
 */
#include "UIKit/Switch.h"

#include "Render/BezierPath.h"
#include "Render/GraphicsContext.h"

namespace ui {

namespace {
constexpr Size kSwitchSize{51, 31};
}

Switch::Switch() : Switch(Rect()) {}

Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, kSwitchSize)) {
    setOpaque(false);
}

void Switch::setFrame(const Rect& frame) {
    Control::setFrame(Rect(frame.origin, kSwitchSize));
}

void Switch::setOn(bool on, bool /*animated*/) {
    // An unchanged value returns early and triggers no redraw.
    if (on == on_) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(std::optional<Color> color) {
    onTint_ = std::move(color);
    setNeedsDisplay();
}

void Switch::setThumbTintColor(std::optional<Color> color) {
    thumbTint_ = std::move(color);
    setNeedsDisplay();
}

void Switch::endTrackingWithTouch(Touch* /*touch*/, Event* /*event*/) {
    // A lift inside flips it, before the touch-up actions run.
    if (!isTouchInside()) return;
    setOn(!on_);
    // setOn runs first so action targets read the new state from isOn.
    sendActions(UIControlEventValueChanged, nullptr);
}

void Switch::drawRect(const Rect& /*rect*/) {
    auto context = GraphicsGetCurrentContext();
    if (!context) return;
    Rect b = bounds();
    // A radius of half the height makes the track's ends full semicircles. The 0.5 inset keeps the
    // 1-point stroke inside the bounds.
    double radius = b.size.height / 2;
    BezierPath track = BezierPath::bezierPathWithRoundedRect(RectInset(b, 0.5, 0.5), radius);
    if (on_) {
        context->setFillColor(onTint_ ? *onTint_ : Color(76.0 / 255, 217.0 / 255, 100.0 / 255, 1));
        context->addPath(track);
        context->fillPath();
    } else {
        context->setStrokeColor(Color(0.9, 0.9, 0.9, 1));
        context->setLineWidth(1);
        context->addPath(track);
        context->strokePath();
    }
    double d = b.size.height - 2;
    // The knob is a circle 2 points smaller than the height. At 31 points high d is 29, so the
    // knob sits at x 1 when off and at x 21 (51-29-1) when on.
    Rect knob(on_ ? b.maxX() - d - 1 : b.origin.x + 1, b.origin.y + 1, d, d);
    context->setFillColor(thumbTint_ ? *thumbTint_ : Color::whiteColor());
    context->fillEllipseInRect(knob);
    context->setStrokeColor(Color(0, 0, 0, 0.15));
    context->setLineWidth(0.5);
    context->strokeEllipseInRect(knob);
}

Size Switch::sizeThatFits(const Size& /*size*/) const {
    return kSwitchSize;
}

void Switch::dumpAttributes(ViewDumpAttributes& attributes) const {
    Control::dumpAttributes(attributes);
    if (on_) attributes.extra.push_back("on");
}

}  // namespace ui
