/*
 * Builds Bezier paths as a list of move, line, cubic-curve and close elements, and paints,
 * hit-tests or clips with them through cairo. Rectangles, ovals, rounded rectangles and arcs are
 * all reduced to lines and cubic curves: arcs are split into pieces of at most a quarter turn, and
 * quadratic curves are raised to cubics. subpathStart_ follows the last move, so the current point
 * after a close is known. Painting uses the current graphics context and its fill or stroke color,
 * and does nothing when there is no context.
 */
#include "Render/BezierPath.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Render/CairoAccess.h"

namespace ui {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The signed sweep from start to end in the given direction: within one turn, a full turn at most.
double arcSweep(double startAngle, double endAngle, bool increasing) {
    // Example: start 0 and end −π/2, increasing. The raw sweep −π/2 becomes fmod(−π/2, 2π) + 2π =
    // 3π/2, so the arc takes the long way round.
    double sweep = endAngle - startAngle;
    if (increasing) {
        if (sweep < 0) sweep = std::fmod(sweep, kTwoPi) + kTwoPi;
        // A larger positive sweep is capped, so 0 to 4π draws one full turn; equal angles give 0.
        sweep = std::min(sweep, kTwoPi);
    } else {
        if (sweep > 0) sweep = std::fmod(sweep, kTwoPi) - kTwoPi;
        sweep = std::max(sweep, -kTwoPi);
    }
    return sweep;
}

Point onEllipse(Point center, double rx, double ry, double angle) {
    return Point{center.x + rx * std::cos(angle), center.y + ry * std::sin(angle)};
}

// Cubic segments of at most a quarter turn each; the start point is already the current point.
void appendArcCurves(std::vector<BezierPath::Element>& out, Point center, double rx, double ry, double start,
                     double sweep) {
    // The 1e-9 stops rounding from splitting an exact quarter turn into two pieces: a full turn
    // gives ceil(4 − 1e-9) = 4 segments. A zero sweep still yields one segment.
    int segments = std::max(1, int(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    double step = sweep / segments;
    // k is the cubic handle length for a circular arc of this step; for a quarter turn,
    // 4/3·tan(π/8) ≈ 0.5523.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < segments; ++i) {
        double a = start + i * step, b = a + step;
        Point p0 = onEllipse(center, rx, ry, a), p3 = onEllipse(center, rx, ry, b);
        // Each handle runs along the tangent at its end, scaled by each axis's own radius, so the
        // same formula serves ellipses.
        Point c1{p0.x - k * rx * std::sin(a), p0.y + k * ry * std::cos(a)};
        Point c2{p3.x + k * rx * std::sin(b), p3.y - k * ry * std::cos(b)};
        out.push_back({BezierPath::Element::CurveTo, {c1, c2, p3}});
    }
}

void applyToPoint(Point& p, const AffineTransform& t) {
    p = PointApplyAffineTransform(p, t);
}

}  // namespace

BezierPath BezierPath::bezierPathWithRect(const Rect& rect) {
    // Standardizing lets a rect with negative width or height still run from its min to its max
    // corner.
    Rect r = RectStandardize(rect);
    BezierPath path;
    path.moveToPoint({r.minX(), r.minY()});
    path.addLineToPoint({r.maxX(), r.minY()});
    path.addLineToPoint({r.maxX(), r.maxY()});
    path.addLineToPoint({r.minX(), r.maxY()});
    path.closePath();
    return path;
}

BezierPath BezierPath::bezierPathWithOvalInRect(const Rect& rect) {
    Rect r = RectStandardize(rect);
    BezierPath path;
    Point center{r.midX(), r.midY()};
    double rx = r.size.width / 2, ry = r.size.height / 2;
    // The oval starts at angle 0, the middle of the right side, and its four quarter curves end
    // back there before the close.
    path.moveToPoint(onEllipse(center, rx, ry, 0));
    appendArcCurves(path.elements_, center, rx, ry, 0, kTwoPi);
    path.closePath();
    return path;
}

BezierPath BezierPath::bezierPathWithRoundedRect(const Rect& rect, double cornerRadius) {
    return bezierPathWithRoundedRect(rect, UIRectCornerAllCorners, Size{cornerRadius, cornerRadius});
}

BezierPath BezierPath::bezierPathWithRoundedRect(const Rect& rect, unsigned corners, Size radii) {
    Rect r = RectStandardize(rect);
    // Radii are clamped to half the side. For example, a 100×40 rect with radius 30 gets rx 30 and
    // ry 20, so the ends are fully round.
    double rx = std::clamp(radii.width, 0.0, r.size.width / 2);
    double ry = std::clamp(radii.height, 0.0, r.size.height / 2);
    // A corner not in the mask gets zero radius and is left square.
    auto radiusFor = [&](unsigned corner) { return (corners & corner) ? Size{rx, ry} : Size{0, 0}; };
    Size topLeft = radiusFor(UIRectCornerTopLeft), topRight = radiusFor(UIRectCornerTopRight);
    Size bottomRight = radiusFor(UIRectCornerBottomRight), bottomLeft = radiusFor(UIRectCornerBottomLeft);
    constexpr double quarter = std::numbers::pi / 2;

    BezierPath path;
    auto corner = [&](Point center, Size radius, double startAngle) {
        // An arc is skipped when either radius is zero; the neighbouring lines then meet at the
        // corner point.
        if (radius.width > 0 && radius.height > 0) {
            appendArcCurves(path.elements_, center, radius.width, radius.height, startAngle, quarter);
        }
    };
    // The outline begins just after the top-left corner and runs clockwise on screen. Each
    // corner's start angle (−π/2, 0, π/2, π) puts its arc's first point exactly where the line
    // before it ended.
    path.moveToPoint({r.minX() + topLeft.width, r.minY()});
    path.addLineToPoint({r.maxX() - topRight.width, r.minY()});
    corner({r.maxX() - topRight.width, r.minY() + topRight.height}, topRight, -quarter);
    path.addLineToPoint({r.maxX(), r.maxY() - bottomRight.height});
    corner({r.maxX() - bottomRight.width, r.maxY() - bottomRight.height}, bottomRight, 0);
    path.addLineToPoint({r.minX() + bottomLeft.width, r.maxY()});
    corner({r.minX() + bottomLeft.width, r.maxY() - bottomLeft.height}, bottomLeft, quarter);
    path.addLineToPoint({r.minX(), r.minY() + topLeft.height});
    // The top-left arc ends at the starting point, so the close adds no visible edge.
    corner({r.minX() + topLeft.width, r.minY() + topLeft.height}, topLeft, 2 * quarter);
    path.closePath();
    return path;
}

BezierPath BezierPath::bezierPathWithArcCenter(Point center, double radius, double startAngle,
                                               double endAngle, bool clockwise) {
    BezierPath path;
    path.addArcWithCenter(center, radius, startAngle, endAngle, clockwise);
    return path;
}

void BezierPath::moveToPoint(Point point) {
    elements_.push_back({Element::MoveTo, {point}});
    subpathStart_ = point;
}

void BezierPath::addLineToPoint(Point point) {
    // On an empty path a line becomes a move instead.
    if (elements_.empty()) return moveToPoint(point);
    elements_.push_back({Element::LineTo, {point}});
}

void BezierPath::addCurveToPoint(Point endPoint, Point controlPoint1, Point controlPoint2) {
    // On an empty path the curve starts from its first control point.
    if (elements_.empty()) moveToPoint(controlPoint1);
    elements_.push_back({Element::CurveTo, {controlPoint1, controlPoint2, endPoint}});
}

void BezierPath::addQuadCurveToPoint(Point endPoint, Point controlPoint) {
    if (elements_.empty()) moveToPoint(controlPoint);
    Point start = currentPoint();
    // Degree elevation puts each cubic handle two thirds of the way from its end to the quadratic
    // control point. For example, start (0,0), control (3,3) and end (6,0) give c1 (2,2) and c2
    // (4,2).
    Point c1{start.x + 2.0 / 3 * (controlPoint.x - start.x), start.y + 2.0 / 3 * (controlPoint.y - start.y)};
    Point c2{endPoint.x + 2.0 / 3 * (controlPoint.x - endPoint.x),
             endPoint.y + 2.0 / 3 * (controlPoint.y - endPoint.y)};
    elements_.push_back({Element::CurveTo, {c1, c2, endPoint}});
}

void BezierPath::addArcWithCenter(Point center, double radius, double startAngle, double endAngle,
                                  bool clockwise) {
    Point start = onEllipse(center, radius, radius, startAngle);
    if (elements_.empty()) {
        moveToPoint(start);
    } else {
        // On a path that already has elements, a straight line joins the current point to the
        // arc's start.
        addLineToPoint(start);
    }
    // The clockwise flag is passed as the increasing-angle direction of arcSweep.
    double sweep = arcSweep(startAngle, endAngle, clockwise);
    if (sweep != 0) appendArcCurves(elements_, center, radius, radius, startAngle, sweep);
}

void BezierPath::closePath() {
    // An empty path, or one that is already closed, gets no extra Close.
    if (elements_.empty() || elements_.back().type == Element::Close) return;
    elements_.push_back({Element::Close, {}});
}

void BezierPath::removeAllPoints() {
    elements_.clear();
    subpathStart_ = {};
}

void BezierPath::appendPath(const BezierPath& other) {
    for (const Element& element : other.elements_) {
        elements_.push_back(element);
        // Moves in the appended path update subpathStart_, so a later close or currentPoint refers
        // to the right subpath.
        if (element.type == Element::MoveTo) subpathStart_ = element.points[0];
    }
}

void BezierPath::applyTransform(const AffineTransform& transform) {
    for (Element& element : elements_) {
        for (Point& p : element.points) applyToPoint(p, transform);
    }
    // subpathStart_ is transformed too, so currentPoint after a Close stays consistent with the
    // moved points.
    applyToPoint(subpathStart_, transform);
}

Point BezierPath::currentPoint() const {
    // An empty path reports the origin.
    if (elements_.empty()) return {};
    const Element& last = elements_.back();
    switch (last.type) {
        case Element::MoveTo:
        case Element::LineTo:
            return last.points[0];
        case Element::CurveTo:
            return last.points[2];
        case Element::Close:
            // After a close, the current point returns to where the subpath began.
            return subpathStart_;
    }
    return {};
}

Rect BezierPath::bounds() const {
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Element& element : elements_) {
        // Every stored point counts, curve control points included, so a curve's bounds can be
        // larger than its drawn shape.
        int count = element.type == Element::CurveTo ? 3 : element.type == Element::Close ? 0 : 1;
        for (int i = 0; i < count; ++i) {
            const Point& p = element.points[i];
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // With no points, the result is RectNull rather than a zero rect at the origin.
    if (!any) return RectNull;
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool BezierPath::containsPoint(Point point) const {
    if (elements_.empty()) return false;
    // Nothing is drawn here: the 1×1 surface only gives cairo a context to build the path in.
    // cairo_in_fill tests in user space and ignores surface size, so points far outside the
    // surface still test correctly.
    auto surface = render::SurfaceHandle::adopt(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    render::CairoContext cr(cairo_create(surface.get()));
    render::appendPath(cr.get(), *this);
    // The path's own fill rule decides, so holes in an even-odd path are outside.
    cairo_set_fill_rule(cr.get(), evenOdd_ ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    return cairo_in_fill(cr.get(), point.x, point.y);
}

namespace {

void paintPath(const BezierPath& path, bool stroke) {
    GraphicsContextPtr context = GraphicsGetCurrentContext();
    if (!context || path.isEmpty()) return;
    // The color is read from the context before painting, so the path draws with the context's
    // current fill or stroke color.
    Color color = stroke ? context->strokeColor() : context->fillColor();
    render::paint(*context, [&](cairo_t* cr, double alpha) {
        cairo_new_path(cr);
        render::appendPath(cr, path);
        if (stroke) {
            cairo_set_line_width(cr, path.lineWidth());
            // Cap styles other than round and square map to butt; join styles other than round and
            // bevel map to miter.
            cairo_set_line_cap(cr, path.lineCapStyle() == kCGLineCapRound    ? CAIRO_LINE_CAP_ROUND
                                   : path.lineCapStyle() == kCGLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                                             : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, path.lineJoinStyle() == kCGLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                                    : path.lineJoinStyle() == kCGLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                                               : CAIRO_LINE_JOIN_MITER);
            render::strokeWithColor(cr, color, alpha);
        } else {
            cairo_set_fill_rule(
                cr, path.usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            render::fillWithColor(cr, color, alpha);
        }
    });
}

void paintPathWith(const BezierPath& path, bool stroke, BlendMode mode, double alpha) {
    GraphicsContextPtr context = GraphicsGetCurrentContext();
    if (!context) return;
    // Blend mode and alpha are set between save and restore, so they last only for this one paint.
    context->saveGState();
    context->setBlendMode(mode);
    context->setAlpha(alpha);
    paintPath(path, stroke);
    context->restoreGState();
}

}  // namespace

void BezierPath::fill() const {
    paintPath(*this, false);
}

void BezierPath::fillWithBlendMode(BlendMode mode, double alpha) const {
    paintPathWith(*this, false, mode, alpha);
}

void BezierPath::stroke() const {
    paintPath(*this, true);
}

void BezierPath::strokeWithBlendMode(BlendMode mode, double alpha) const {
    paintPathWith(*this, true, mode, alpha);
}

void BezierPath::addClip() const {
    GraphicsContextPtr context = GraphicsGetCurrentContext();
    if (!context) return;
    cairo_t* cr = render::cairoContext(*context);
    // cairo_clip consumes the current path, so the caller's path is copied first and appended
    // again after clipping, leaving any path being built intact.
    render::CairoPath kept(cairo_copy_path(cr));
    cairo_new_path(cr);
    render::appendPath(cr, *this);
    cairo_set_fill_rule(cr, evenOdd_ ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // The clip intersects any earlier clip and stays on the context until the caller restores its
    // graphics state.
    cairo_clip(cr);
    cairo_append_path(cr, kept.get());
}

}  // namespace ui
