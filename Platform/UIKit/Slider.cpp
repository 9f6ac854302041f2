/*
 * A horizontal slider control. It keeps its value clamped to minimum..maximum and draws a two-part
 * track split at the thumb's centre, plus a thumb; each part is drawn from a picture looked up by
 * control state (falling back to the normal state's picture) or, failing that, from a tint.
 * trackRectForBounds and thumbRectForBounds give the geometry that drawing, touch-down and
 * value-from-touch all share. Tracking begins only when the finger lands near the thumb. A
 * continuous slider sends value-changed on every move that changes the value; otherwise it sends
 * one at lift or cancel if the value differs from touch-down.
 */
#include "UIKit/Slider.h"

#include <algorithm>
#include <cmath>

#include "Render/BezierPath.h"
#include "Render/GraphicsContext.h"
#include "UIKit/Touch.h"
#include "UIKit/ViewDump.h"

namespace ui {

namespace {
// The drawn thumb when no picture is given, and the drawn track's thickness.
constexpr double kThumbDiameter = 28;
// The track's least height; a taller minimum-track picture raises it.
constexpr double kTrackThickness = 2;
// A finger this close to the thumb takes it.
constexpr double kThumbSlack = 10;
}  // namespace

Slider::Slider() : Slider(Rect()) {}

Slider::Slider(const Rect& frame) : Control(frame) {
    // Drawing fills only the track and thumb, so the rest of the bounds is left for what lies
    // behind.
    setOpaque(false);
}

// Exact state first, then the normal state's entry, so a picture set only for normal covers every
// state.
ImagePtr Slider::lookup(const std::map<unsigned long, ImagePtr>& table, unsigned long state) {
    if (auto it = table.find(state); it != table.end()) return it->second;
    if (auto it = table.find(UIControlStateNormal); it != table.end()) return it->second;
    return nullptr;
}

void Slider::setValue(double value, bool /*animated*/) {
    // The upper bound is max(minimum_, maximum_) so std::clamp never sees hi < lo. Example: 5 in
    // 0..1 becomes 1.
    double clamped = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    // std::clamp passes NaN through because its comparisons are false, so NaN is replaced by the
    // minimum.
    if (std::isnan(value)) clamped = minimum_;
    if (clamped == value_) return;
    value_ = clamped;
    setNeedsDisplay();
}

void Slider::setMinimumValue(double value) {
    minimum_ = value;
    // Raising the minimum past the maximum drags the maximum along (minimum 5 over maximum 1 gives
    // 5..5); the current value is then re-clamped.
    if (maximum_ < minimum_) maximum_ = minimum_;
    setValue(value_);
}

void Slider::setMaximumValue(double value) {
    maximum_ = value;
    if (minimum_ > maximum_) minimum_ = maximum_;
    setValue(value_);
}

void Slider::setThumbImage(ImagePtr image, unsigned long state) {
    // A null picture removes the entry, so lookups fall back to the normal state's picture again.
    if (image)
        thumbImages_[state] = std::move(image);
    else
        thumbImages_.erase(state);
    setNeedsDisplay();
}

void Slider::setMinimumTrackImage(ImagePtr image, unsigned long state) {
    if (image)
        minimumTrackImages_[state] = std::move(image);
    else
        minimumTrackImages_.erase(state);
    setNeedsDisplay();
}

void Slider::setMaximumTrackImage(ImagePtr image, unsigned long state) {
    if (image)
        maximumTrackImages_[state] = std::move(image);
    else
        maximumTrackImages_.erase(state);
    setNeedsDisplay();
}

ImagePtr Slider::thumbImageForState(unsigned long state) const {
    return lookup(thumbImages_, state);
}
ImagePtr Slider::minimumTrackImageForState(unsigned long state) const {
    return lookup(minimumTrackImages_, state);
}
ImagePtr Slider::maximumTrackImageForState(unsigned long state) const {
    return lookup(maximumTrackImages_, state);
}

void Slider::setMinimumTrackTintColor(std::optional<Color> color) {
    minimumTrackTint_ = std::move(color);
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(std::optional<Color> color) {
    maximumTrackTint_ = std::move(color);
    setNeedsDisplay();
}

void Slider::setThumbTintColor(std::optional<Color> color) {
    thumbTint_ = std::move(color);
    setNeedsDisplay();
}

Size Slider::thumbSize() const {
    if (ImagePtr thumb = currentThumbImage()) return thumb->size();
    return Size{kThumbDiameter, kThumbDiameter};
}

Rect Slider::trackRectForBounds(const Rect& bounds) const {
    double height = kTrackThickness;
    if (ImagePtr track = minimumTrackImageForState(state())) height = std::max(height, track->size().height);
    return Rect(bounds.origin.x, bounds.midY() - height / 2, bounds.size.width, height);
}

Rect Slider::thumbRectForBounds(const Rect& /*bounds*/, const Rect& track, double value) const {
    Size thumb = thumbSize();
    // An empty range puts the thumb at the track's left end. Example: range 0..10, value 2.5,
    // track 200 wide, thumb 28: travel 172, x = origin + 43.
    double range = maximum_ - minimum_;
    double fraction = range > 0 ? (value - minimum_) / range : 0;
    // The thumb's centre runs from half a thumb in from one end of the track to half a thumb from the other.
    double travel = std::max(0.0, track.size.width - thumb.width);
    double x = track.origin.x + travel * fraction;
    return Rect(x, track.midY() - thumb.height / 2, thumb.width, thumb.height);
}

double Slider::valueForTouch(const Touch& touch) const {
    Rect track = trackRectForBounds(bounds());
    double travel = std::max(0.0, track.size.width - thumbSize().width);
    // With no travel, a touch cannot change the value.
    if (travel <= 0) return value_;
    double centre = touch.locationInView(this).x - grabOffset_;
    // The finger's x less the grab offset is where the thumb's centre should be. Example: track at
    // 0, thumb 28, travel 172, finger at 100, grab 0: (100 - 14) / 172 = 0.5, the middle of the
    // range.
    double fraction = (centre - track.origin.x - thumbSize().width / 2) / travel;
    return minimum_ + std::clamp(fraction, 0.0, 1.0) * (maximum_ - minimum_);
}

void Slider::moveTo(double value) {
    double before = value_;
    setValue(value);
    // Only a continuous slider reports during a move, and only when the value really changed.
    if (value_ != before && continuous_) sendActions(UIControlEventValueChanged, nullptr);
}

bool Slider::beginTrackingWithTouch(Touch& touch, Event* /*event*/) {
    Rect thumb = thumbRectForBounds(bounds(), trackRectForBounds(bounds()), value_);
    Point p = touch.locationInView(this);
    // The thumb rectangle grown by the slack on every side; a touch outside it returns false and
    // declines tracking.
    thumbTaken_ = RectContainsPoint(RectInset(thumb, -kThumbSlack, -kThumbSlack), p);
    // Moving keeps the finger where it took hold of the thumb, so the thumb does not jump under it.
    grabOffset_ = thumbTaken_ ? p.x - thumb.midX() : 0;
    // Kept so a non-continuous slider can tell at lift or cancel whether the value moved overall.
    valueAtTouchDown_ = value_;
    return thumbTaken_;
}

bool Slider::continueTrackingWithTouch(Touch& touch, Event* /*event*/) {
    if (!thumbTaken_) return false;
    moveTo(valueForTouch(touch));
    return true;
}

void Slider::endTrackingWithTouch(Touch* touch, Event* /*event*/) {
    if (!thumbTaken_) return;
    thumbTaken_ = false;
    // Without a touch the value stays where the last move left it.
    if (touch) moveTo(valueForTouch(*touch));
    // A non-continuous drag that ends back at its starting value sends nothing.
    if (!continuous_ && value_ != valueAtTouchDown_) sendActions(UIControlEventValueChanged, nullptr);
}

void Slider::cancelTrackingWithEvent(Event* /*event*/) {
    // A cancel still reports a net change for a non-continuous slider, as a lift would.
    if (thumbTaken_ && !continuous_ && value_ != valueAtTouchDown_)
        sendActions(UIControlEventValueChanged, nullptr);
    thumbTaken_ = false;
}

void Slider::drawRect(const Rect& /*rect*/) {
    auto context = GraphicsGetCurrentContext();
    if (!context) return;
    Rect track = trackRectForBounds(bounds());
    Rect thumb = thumbRectForBounds(bounds(), track, value_);
    // The track splits at the thumb's centre, so each part runs under half the thumb.
    double split = thumb.midX();
    Rect minimumPart(track.origin.x, track.origin.y, std::max(0.0, split - track.origin.x),
                     track.size.height);
    Rect maximumPart(split, track.origin.y, std::max(0.0, track.maxX() - split), track.size.height);
    if (ImagePtr image = minimumTrackImageForState(state())) {
        image->drawInRect(minimumPart);
    } else {
        context->setFillColor(minimumTrackTint_ ? *minimumTrackTint_ : Color(0, 122.0 / 255, 1, 1));
        context->fillRect(minimumPart);
    }
    if (ImagePtr image = maximumTrackImageForState(state())) {
        image->drawInRect(maximumPart);
    } else {
        context->setFillColor(maximumTrackTint_ ? *maximumTrackTint_ : Color(0.72, 0.72, 0.72, 1));
        context->fillRect(maximumPart);
    }
    if (ImagePtr image = currentThumbImage()) {
        image->drawInRect(thumb);
    } else {
        context->setFillColor(thumbTint_ ? *thumbTint_ : Color::whiteColor());
        // Inset by half a point so the half-point stroke, centred on the ellipse, stays inside the
        // thumb rectangle.
        context->fillEllipseInRect(RectInset(thumb, 0.5, 0.5));
        context->setStrokeColor(Color(0, 0, 0, 0.2));
        context->setLineWidth(0.5);
        context->strokeEllipseInRect(RectInset(thumb, 0.5, 0.5));
    }
}

Size Slider::sizeThatFits(const Size& size) const {
    // Keeps the proposed width; the height is the larger of the thumb's height and the track's
    // thickness.
    return Size{size.width, std::max(thumbSize().height, kTrackThickness)};
}

void Slider::dumpAttributes(ViewDumpAttributes& attributes) const {
    Control::dumpAttributes(attributes);
    attributes.extra.push_back("value=" + formatDumpNumber(value_));
}

}  // namespace ui
