/*
 * Draws the refresh mark for the current offset. setOffset stores the value and asks for a redraw,
 * and drawRect picks the stage from it on each draw.
 */
#include "Widgets/HXCustomRefreshView.h"

#include <numbers>

#include "Render/GraphicsContext.h"
#include "UIKit/Device.h"

namespace {

// The mark's centre in its own coordinates.
constexpr double kCentre = 15;
// The circle starts to grow past this offset.
constexpr double kGrowFrom = 40;

}  // namespace

HXCustomRefreshView::HXCustomRefreshView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clearColor());
}

void HXCustomRefreshView::setOffset(double offset) {
    offset_ = offset;
    setNeedsDisplay();
}

void HXCustomRefreshView::drawRect(const ui::Rect& /*rect*/) {
    ui::GraphicsContextPtr context = ui::GraphicsGetCurrentContext();
    if (!context) return;
    // The square takes over 3 points later on systems before 7.0, whose band sat lower.
    const double squareFrom = ui::systemVersionAtLeast("7.0") ? 48 : 51;

    context->setFillColor(ui::Color::redColor());
    context->beginPath();
    context->addArc(kCentre, kCentre, 2, 0, 2 * std::numbers::pi, 0);
    context->closePath();
    // Past 40 the circle's radius is the excess, 5 at 45 and up to 8 at 48. Moving to its
    // rightmost point first starts a new subpath, so no line joins it to the dot.
    if (offset_ >= kGrowFrom && offset_ <= squareFrom) {
        context->moveToPoint(kCentre + offset_ - kGrowFrom, kCentre);
        context->addArc(kCentre, kCentre, offset_ - kGrowFrom, 0, 2 * std::numbers::pi, 0);
        context->closePath();
    }
    context->fillPath();

    // Up to the limit only the red shapes show; beyond it, the white square is drawn over the dot.
    if (offset_ <= squareFrom) return;
    context->setFillColor(ui::Color::whiteColor());
    context->setStrokeColor(ui::Color::whiteColor());
    const double e = offset_ - squareFrom;
    // At e 0 (a 10, b 20) each edge's control point lies inside the 5 to 25 square, so the edges
    // bow inward. At e 5 (a 5, b 25) they are straight, and at e 10 (a 0, b 30) they bow outward.
    const double a = e <= 10 ? 10 - e : e - 6.5;
    const double b = e <= 10 ? 20 + e : e + 13.5;
    context->beginPath();
    context->moveToPoint(5, 5);
    context->addQuadCurveToPoint(15, a, 25, 5);
    context->addQuadCurveToPoint(b, 15, 25, 25);
    context->addQuadCurveToPoint(15, b, 5, 25);
    context->addQuadCurveToPoint(a, 15, 5, 5);
    context->closePath();
    context->drawPath(ui::kCGPathFillStroke);
}
