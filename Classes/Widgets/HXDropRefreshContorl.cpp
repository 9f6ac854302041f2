/*
 * Drives the drop style of the refresh band. initAttributes fixes the drop's size and derives the
 * band's inset and trigger distance. initViews builds the shape layer that holds the drop path,
 * with the icon layer inside it. Each pull status rebuilds the path from the offset through
 * pathWithOffset. rest restores the circle and clears animations, so the normal and refreshing
 * statuses both start from the resting drop before refreshing adds its bounce and spin. The status
 * methods use shapeLayer_ without a check, so initViews must come first.
 */
#include "Widgets/HXDropRefreshContorl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Render/Image.h"
#include "UIKit/Animation.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr const char* kIconImage = "refresh.png";
constexpr double kBounceDuration = 0.5;
constexpr double kTurnDuration = 0.8;

// Implicit layer animations off for the changes made inside.
template <class F>
void withoutActions(F&& changes) {
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    changes();
    ui::Transaction::commit();
}

}  // namespace

void HXDropRefreshContorl::initAttributes() {
    HXRefreshControl::initAttributes();
    HXRefreshControlDropAttribute& d = dropAttribute_;
    d.radius = 17;
    d.radiusOneCoefficient = 0.8;
    d.radiusTwoCoefficient = 0.1;
    d.shapeLayerHeight = 2 * d.radius;
    d.shapeLayerWidth = 2 * d.radius;
    d.paddingToTitleLabel = 5;
    d.offsetAdjust = 10;
    d.addCurveThreshold = 7;

    HXRefreshControlAttribute& a = attribute_;
    a.timeFontSize = 10;
    a.titleFontSize = 11;
    a.topInterval = 7;
    a.middleInterval = 0;
    a.bottomInterval = 5;
    const double timeHeight = lineHeightOfPullText("HelveticaNeue", a.timeFontSize);
    const double titleHeight = lineHeightOfPullText("HelveticaNeue-Bold", a.titleFontSize);
    const double linesBelowDrop = titleHeight + a.middleInterval + timeHeight + a.bottomInterval;
    // The drop's centre sits its radius plus the padding above the text lines. When the band's
    // height equals the inset, this leaves topInterval, 7 points, above the drop.
    d.shapeLayerYCenterBottomPadding = d.radius + d.paddingToTitleLabel + linesBelowDrop;
    a.contentInsetTop = a.topInterval + d.shapeLayerHeight + d.paddingToTitleLabel + linesBelowDrop;
    // The drop stretches only once the whole band is uncovered, and a release arms 30 points beyond that.
    a.offsetThreshold = a.contentInsetTop;
    a.triggerOffset = 30;
}

double HXDropRefreshContorl::restingY() const {
    return bounds().size.height - dropAttribute_.shapeLayerYCenterBottomPadding;
}

void HXDropRefreshContorl::initViews() {
    HXRefreshControl::initViews();
    const HXRefreshControlDropAttribute& d = dropAttribute_;
    shapeLayer_ = ui::ShapeLayer::layer();
    shapeLayer_->setFillColor(ui::Color::lightGrayColor());
    shapeLayer_->setStrokeColor(ui::Color::grayColor());
    shapeLayer_->setLineWidth(1);
    shapeLayer_->setBounds({0, 0, d.shapeLayerWidth, d.shapeLayerHeight});
    shapeLayer_->setPosition({bounds().size.width / 2, restingY()});
    shapeLayer_->setPath(defaultPath());
    layer()->addSublayer(shapeLayer_);

    indicatorLayer_ = ui::Layer::layer();
    ui::ImagePtr icon = ui::Image::imageNamed(kIconImage);
    indicatorLayer_->setContents(icon);
    indicatorLayer_->setBounds({0, 0, icon ? icon->size().width : 0, icon ? icon->size().height : 0});
    // The icon sits at the layer's centre, which is also the upper circle's centre in every path,
    // so its scale and spin stay on that circle.
    indicatorLayer_->setPosition({d.shapeLayerWidth / 2, d.shapeLayerHeight / 2});
    shapeLayer_->addSublayer(indicatorLayer_);
    // The labels keep the platform's default text colour: this style does not reload the base colours.
}

void HXDropRefreshContorl::setBorderColor(const ui::Color& color) {
    if (shapeLayer_) shapeLayer_->setStrokeColor(color);
}

void HXDropRefreshContorl::setBorderWidth(double width) {
    if (shapeLayer_) shapeLayer_->setLineWidth(width);
}

void HXDropRefreshContorl::setTintColor(const ui::Color& color) {
    if (shapeLayer_) shapeLayer_->setFillColor(color);
}

const ui::BezierPath& HXDropRefreshContorl::defaultPath() {
    // Built on first use and kept; the returned reference stays valid as long as the control does.
    if (!defaultPath_) {
        const double r = dropAttribute_.radius;
        const ui::Point centre{dropAttribute_.shapeLayerWidth / 2, r};
        ui::BezierPath path;
        // Counter-clockwise on screen: over the top, then round the bottom.
        path.addArcWithCenter(centre, r, 0, kPi, false);
        path.addArcWithCenter(centre, r, kPi, 0, false);
        path.closePath();
        defaultPath_ = std::move(path);
    }
    return *defaultPath_;
}

ui::BezierPath HXDropRefreshContorl::pathWithOffset(double o) {
    const HXRefreshControlDropAttribute& d = dropAttribute_;
    const double w = d.shapeLayerWidth;
    // k runs from 0 to 1 as the pull reaches triggerOffset and stays 1 beyond it; both radii and
    // the extra stretch scale with it.
    const double k = std::min(o / attribute_.triggerOffset, 1.0);
    const double s1 = 1 - (1 - d.radiusOneCoefficient) * k;
    const double r1 = d.radius * s1;
    // The icon shrinks with the upper circle, down to 0.8 at full stretch.
    if (indicatorLayer_) indicatorLayer_->setTransform(ui::Transform3DMakeScale(s1, s1, 1));
    const double s2 = 1 - (1 - d.radiusTwoCoefficient) * k;
    const double r2 = d.radius * s2;
    // Worked case, a 15-point pull: k 0.5, r1 15.3, r2 9.35, and L 20 between the centres.
    const double L = o + k * d.offsetAdjust;
    // No pull (or a push the other way) has no stretch to draw.
    if (!(L > 0)) return defaultPath();
    const ui::Point c1{w / 2, d.radius};
    const ui::Point c2{w / 2, d.radius + L};

    // The angle whose sine is (r1 - r2) / L, where the outer common tangents touch both circles;
    // about 0.30 rad in the 15-point case. The clamp keeps acos defined if r1 - r2 exceeds L.
    const double theta = kPi / 2 - std::acos(std::clamp((r1 - r2) / L, -1.0, 1.0));
    // Only beyond addCurveThreshold, 7 points, are the circles joined by curves; closer than that,
    // the two arcs are simply closed together.
    const bool curves = L > d.addCurveThreshold;
    // The upper arc stops at least pi/6 below its horizontal, and the lower arc starts no lower
    // than the tangent point. In the 15-point case a1 is about 0.52 and a2 about 0.30.
    const double a1 = curves ? std::max(theta, kPi / 6) : theta;
    const double a2 = curves ? std::min(theta, kPi / 6) : theta;

    ui::BezierPath path;
    path.addArcWithCenter(c1, r1, a1, kPi - a1, false);
    if (curves) {
        const double x1 = r1 * std::cos(a1);
        const double x2 = r2 * std::cos(a2);
        const double dx = x1 - x2;
        // e1 and e2 split the horizontal gap between the two arcs' ends 80 to 20. h sets the upper
        // control points where the upper circle is e1 narrower, plus a tenth of the stretch.
        const double e1 = 0.8 * dx;
        const double e2 = 0.2 * dx;
        const double phi = std::acos(std::clamp((x1 - e1) / r1, -1.0, 1.0));
        const double h = r1 * std::sin(phi) + 0.1 * L;
        const ui::Point p1{w / 2 - x2, c2.y + r2 * std::sin(a2)};
        const ui::Point p2{w / 2 + x1, c1.y + r1 * std::sin(a1)};
        path.addCurveToPoint(p1, {w / 2 - x1 + e1, c1.y + h}, {w / 2 - x2 - e2, c2.y});
        // The lower arc runs from its left side round the bottom to its right, so the outline
        // closes back at the upper arc's start.
        path.addArcWithCenter(c2, r2, kPi - a2, a2, false);
        path.addCurveToPoint(p2, {w / 2 + x2 + e2, c2.y}, {w / 2 + x1 - e1, c1.y + h});
    } else {
        path.addArcWithCenter(c2, r2, kPi - a2, a2, false);
    }
    path.closePath();
    return path;
}

void HXDropRefreshContorl::setPullingDownStatusWithOffset(double offset) {
    withoutActions([&] {
        shapeLayer_->setPath(pathWithOffset(offset));
        // The upper circle rises with the pull while the tail stays near the lower edge.
        shapeLayer_->setPosition({shapeLayer_->position().x, restingY() - offset});
    });
}

void HXDropRefreshContorl::setPullingReleaseStatusWithOffset(double offset) {
    setPullingDownStatusWithOffset(offset);
}

void HXDropRefreshContorl::setPullingNoneStatusWithOffset(double offset) {
    setPullingDownStatusWithOffset(offset);
}

void HXDropRefreshContorl::rest() {
    // Clearing animations first stops the endless spin and any bounce, which would otherwise keep
    // running over the reset drop.
    shapeLayer_->removeAllAnimations();
    indicatorLayer_->removeAllAnimations();
    indicatorLayer_->setTransform(ui::Transform3DIdentity);
    withoutActions([&] {
        shapeLayer_->setPosition({shapeLayer_->position().x, restingY()});
        shapeLayer_->setPath(defaultPath());
    });
}

void HXDropRefreshContorl::setNormalStatusWithForce(bool /*force*/) {
    rest();
}

void HXDropRefreshContorl::setRefreshingStatusWithForce(bool force) {
    rest();
    // The bounce greets a release; a refresh the owner began only spins.
    if (!force) addAnimationForBounce();
    // The spin repeats without end and is kept on completion, so it lasts until rest removes it.
    addAnimationForRotation();
}

void HXDropRefreshContorl::addAnimationForBounce() {
    auto bounce = ui::KeyframeAnimation::animationWithKeyPath("transform.scale");
    bounce->setDuration(kBounceDuration);
    // The scale grows from nearly nothing to 1.2 at 60% of the half second and dips to 0.9 at 90%,
    // then settles at 1.
    bounce->setValues({ns::Value(0.01), ns::Value(1.2), ns::Value(0.9), ns::Value(1.0)});
    bounce->setKeyTimes({0, 0.6, 0.9, 1.0});
    shapeLayer_->addAnimation(bounce, kBounceAnimationKey);
}

void HXDropRefreshContorl::addAnimationForRotation() {
    auto turn = ui::KeyframeAnimation::animationWithKeyPath("transform.rotation.z");
    turn->setValues({ns::Value(0.0), ns::Value(2 * kPi)});
    turn->setDuration(kTurnDuration);
    turn->setRepeatCount(ui::HUGE_VALF_REPEAT);
    turn->setRemovedOnCompletion(false);
    indicatorLayer_->addAnimation(turn, kRotateAnimationKey);
}
