/*
 * Draws the round buttons and their waiting spin. drawRect paints the named picture over the rect
 * and stops there for a resting picture. Otherwise it lets the subclass draw its badge, then fills
 * a band that sweeps progress_ of a full turn from twelve o'clock in the colour set by setColourR.
 * setProgress and setColourR redraw, the picture name does not. startSpin adds a loading picture
 * once and starts a one-turn rotation; animationDidStop restarts it after every full turn, and
 * stopSpin ends the chain by removing the animations.
 */
#include "Audio/RoundProgressButton.h"

#include <algorithm>
#include <numbers>

#include "Render/GraphicsContext.h"
#include "UIKit/Layer.h"

namespace {

// Points between the outer and inner square on each side.
constexpr double kInnerInset = 3;
constexpr double kSpinSeconds = 2.0;

}  // namespace

RoundProgressButton::RoundProgressButton(const ui::Rect& frame) : ui::Button(frame) {
    setOpaque(false);
    setBackgroundColor(ui::Color::clearColor());
    setAlpha(1);
    setHidden(false);
}

void RoundProgressButton::setProgress(float progress) {
    progress_ = progress;
    setNeedsDisplay();
}

void RoundProgressButton::setColourR(float r, float G, float B, float A) {
    r_ = r;
    g_ = G;
    b_ = B;
    a_ = A;
    setNeedsDisplay();
}

void RoundProgressButton::computeCircleRects(const ui::Rect& rect) {
    // Whole points: the side is cut, and an odd difference leaves the extra point on the far side.
    const long width = static_cast<long>(rect.size.width);
    const long height = static_cast<long>(rect.size.height);
    const long side = std::min(width, height);
    const long x = width > side ? (width - side) / 2 : 0;
    const long y = height > side ? (height - side) / 2 : 0;
    // Example: a 50 by 40 rect gives a 40-point square at (5, 0), and an inner square of 34 points
    // at (8, 3).
    outerCircleRect_ = ui::Rect{static_cast<double>(x), static_cast<double>(y), static_cast<double>(side),
                                static_cast<double>(side)};
    innerCircleRect_ = ui::Rect{
        outerCircleRect_.origin.x + kInnerInset, outerCircleRect_.origin.y + kInnerInset,
        outerCircleRect_.size.width - 2 * kInnerInset, outerCircleRect_.size.height - 2 * kInnerInset};
}

void RoundProgressButton::setupCircleRect() {
    // The origin is zeroed so the squares are in the button's own coordinates.
    computeCircleRects(ui::Rect{0, 0, frame().size.width, frame().size.height});
}

void RoundProgressButton::drawRect(const ui::Rect& rect) {
    if (auto picture = ui::Image::imageNamed(imageName_)) picture->drawInRect(rect);
    if (isRestingImage(imageName_)) return;
    drawBadge(rect);

    ui::GraphicsContextPtr context = ui::GraphicsGetCurrentContext();
    if (!context) return;
    // The squares are recomputed from the rect on each draw, so a resized button gets fresh ones.
    computeCircleRects(rect);
    const double radius = outerCircleRect_.size.width / 2;
    const double cx = outerCircleRect_.origin.x + radius;
    const double cy = outerCircleRect_.origin.y + radius;
    const double start = -std::numbers::pi / 2;
    // A progress of 0.25 ends at angle 0, three o'clock; 1 ends a full turn later, back at twelve.
    const double end = start + static_cast<double>(progress_) * 2 * std::numbers::pi;
    context->saveGState();
    context->setRGBFillColor(r_, g_, b_, a_);
    context->beginPath();
    context->moveToPoint(cx, outerCircleRect_.origin.y + 1);
    // Out along the outer edge, back along the inner edge, closed into a band. With the default
    // distances a 40-point square (radius 20) fills between radius 17 and 12.
    context->addArc(cx, cy, radius - outerRingDistance(), start, end, 0);
    context->addArc(cx, cy, radius - innerRingDistance(), end, start, 1);
    context->closePath();
    context->fillPath();
    context->restoreGState();
}

void RoundProgressButton::startSpin() {
    // The view is made once; later calls reuse and reshow it.
    if (!loadingView_) {
        loadingView_ =
            std::make_shared<ui::ImageView>(ui::Rect{3, 3, frame().size.width - 6, frame().size.height - 6});
        loadingView_->setImage(ui::Image::imageNamed("loading"));
        addSubview(loadingView_);
    }
    loadingView_->setHidden(false);
    // A fully transparent fill hides the ring while the picture spins.
    setColourR(0, 0, 0, 0);
    // With actions disabled, moving the anchor to the centre and the position with it does not
    // animate and leaves the view in place, so the rotation turns it about its centre.
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    const ui::Rect viewFrame = loadingView_->frame();
    loadingView_->layer()->setAnchorPoint({0.5, 0.5});
    loadingView_->layer()->setPosition(
        {viewFrame.origin.x + viewFrame.size.width / 2, viewFrame.origin.y + viewFrame.size.height / 2});
    ui::Transaction::commit();

    auto rotation = ui::BasicAnimation::animationWithKeyPath("transform.rotation.z");
    rotation->setFromValue(ns::Value(0.0));
    rotation->setToValue(ns::Value(2 * std::numbers::pi));
    rotation->setDuration(kSpinSeconds);
    rotation->setTimingFunction(ui::MediaTimingFunction::functionWithName(ui::kCAMediaTimingFunctionLinear));
    // The delegate shares ownership of the button while pointing at its delegate part, so the
    // button lives as long as the animation holds its delegate.
    rotation->setDelegate(std::shared_ptr<ui::AnimationDelegate>(shared_from_this(), this));
    loadingView_->layer()->addAnimation(rotation, "rotationAnimation");
}

void RoundProgressButton::stopSpin() {
    if (!loadingView_) return;
    loadingView_->layer()->removeAllAnimations();
    loadingView_->setHidden(true);
}

void RoundProgressButton::animationDidStart(const ui::AnimationPtr& /*animation*/) {}

void RoundProgressButton::animationDidStop(const ui::AnimationPtr& /*animation*/, bool finished) {
    // A removed animation is no normal finish: only a full turn starts the next one.
    if (finished) startSpin();
}
