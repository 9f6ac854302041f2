/*
 * Implements the rectangle and affine-transform helpers declared in the header over the
 * foundation's Rect, Point, Size and AffineTransform values. An infinite origin marks the null
 * rectangle. Most rectangle functions pass a null rectangle through or answer null for an empty
 * result, and several standardize before measuring. Transforms work on row vectors: a point maps
 * to (a·x + c·y + tx, b·x + d·y + ty), so concatenating t1 with t2 applies t1 first.
 */
#include "Render/Geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

bool RectIsNull(const Rect& rect) {
    return std::isinf(rect.origin.x) || std::isinf(rect.origin.y);
}

bool RectIsEmpty(const Rect& rect) {
    return RectIsNull(rect) || rect.size.width == 0 || rect.size.height == 0;
}

bool RectIsInfinite(const Rect& rect) {
    return std::isinf(rect.size.width) || std::isinf(rect.size.height);
}

Rect RectStandardize(const Rect& rect) {
    if (RectIsNull(rect)) return rect;
    return Rect(rect.minX(), rect.minY(), rect.width(), rect.height());
}

// Floors the minimum corner and ceils the far edge separately, so the result covers the input:
// (0.5, 0.5, 1, 1) becomes (0, 0, 2, 2).
Rect RectIntegral(const Rect& rect) {
    if (RectIsNull(rect)) return rect;
    Rect r = RectStandardize(rect);
    double x = std::floor(r.origin.x), y = std::floor(r.origin.y);
    return Rect(x, y, std::ceil(r.maxX()) - x, std::ceil(r.maxY()) - y);
}

Rect RectInset(const Rect& rect, double dx, double dy) {
    if (RectIsNull(rect)) return rect;
    Rect r = RectStandardize(rect);
    Rect inset(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
    // Only a negative size becomes null. (0, 0, 10, 10) inset by 5 gives a zero-size rectangle at
    // (5, 5), inset by 6 gives RectNull, and negative insets grow it.
    if (inset.size.width < 0 || inset.size.height < 0) return RectNull;
    return inset;
}

Rect RectOffset(const Rect& rect, double dx, double dy) {
    if (RectIsNull(rect)) return rect;
    return Rect(rect.origin.x + dx, rect.origin.y + dy, rect.size.width, rect.size.height);
}

Rect RectUnion(const Rect& a, const Rect& b) {
    // A zero-size but non-null rectangle still stretches the union: (0, 0, 0, 0) with (5, 5, 1, 1)
    // gives (0, 0, 6, 6).
    if (RectIsNull(a)) return b;
    if (RectIsNull(b)) return a;
    double minX = std::min(a.minX(), b.minX()), minY = std::min(a.minY(), b.minY());
    double maxX = std::max(a.maxX(), b.maxX()), maxY = std::max(a.maxY(), b.maxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect RectIntersection(const Rect& a, const Rect& b) {
    if (RectIsNull(a) || RectIsNull(b)) return RectNull;
    double minX = std::max(a.minX(), b.minX()), minY = std::max(a.minY(), b.minY());
    double maxX = std::min(a.maxX(), b.maxX()), maxY = std::min(a.maxY(), b.maxY());
    // Edges that only touch are no overlap: (0, 0, 10, 10) and (10, 0, 5, 5) give RectNull.
    if (maxX <= minX || maxY <= minY) return RectNull;
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool RectIntersectsRect(const Rect& a, const Rect& b) {
    return !RectIsNull(RectIntersection(a, b));
}

bool RectContainsPoint(const Rect& rect, const Point& p) {
    if (RectIsNull(rect)) return false;
    return p.x >= rect.minX() && p.x < rect.maxX() && p.y >= rect.minY() && p.y < rect.maxY();
}

bool RectContainsRect(const Rect& outer, const Rect& inner) {
    if (RectIsNull(outer) || RectIsNull(inner)) return false;
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

bool RectEqualToRect(const Rect& a, const Rect& b) {
    // Two null rectangles are equal whatever their sizes; a null and a non-null one never are.
    if (RectIsNull(a) || RectIsNull(b)) return RectIsNull(a) && RectIsNull(b);
    return RectStandardize(a) == RectStandardize(b);
}

// Checks for no null and clamps nothing, so insets wider than the rectangle leave a negative size.
Rect EdgeInsetsInsetRect(const Rect& rect, const EdgeInsets& insets) {
    return Rect(rect.origin.x + insets.left, rect.origin.y + insets.top,
                rect.size.width - insets.left - insets.right, rect.size.height - insets.top - insets.bottom);
}

AffineTransform AffineTransformMake(double a, double b, double c, double d, double tx, double ty) {
    return AffineTransform{a, b, c, d, tx, ty};
}

AffineTransform AffineTransformMakeScale(double sx, double sy) {
    return AffineTransform{sx, 0, 0, sy, 0, 0};
}

AffineTransform AffineTransformMakeRotation(double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    // (1, 0) turned by π/2 maps to (0, 1), which is clockwise on a y-down screen.
    return AffineTransform{c, s, -s, c, 0, 0};
}

AffineTransform AffineTransformMakeTranslation(double tx, double ty) {
    return AffineTransform{1, 0, 0, 1, tx, ty};
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    // Row-vector product t1·t2: translation (5, 0) then scale 2 maps the origin to (10, 0), since
    // t1's tx is multiplied by t2's a.
    return AffineTransform{t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
                           t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
                           t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform AffineTransformScale(const AffineTransform& t, double sx, double sy) {
    // The new step goes first, so a scale-by-2 transform translated by (5, 0) also maps the origin
    // to (10, 0).
    return AffineTransformConcat(AffineTransformMakeScale(sx, sy), t);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, double angle) {
    return AffineTransformConcat(AffineTransformMakeRotation(angle), t);
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, double tx, double ty) {
    return AffineTransformConcat(AffineTransformMakeTranslation(tx, ty), t);
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    double det = t.a * t.d - t.b * t.c;
    // A zero or non-finite determinant returns t itself. Scale (2, 4) has determinant 8 and
    // inverts to a = 4/8 = 0.5 and d = 2/8 = 0.25.
    if (det == 0 || !std::isfinite(det)) return t;
    return AffineTransform{t.d / det,
                           -t.b / det,
                           -t.c / det,
                           t.a / det,
                           (t.c * t.ty - t.d * t.tx) / det,
                           (t.b * t.tx - t.a * t.ty) / det};
}

bool AffineTransformIsIdentity(const AffineTransform& t) {
    // Exact comparison, so a turn by 2π that leaves rounding error in b or c does not count.
    return t == AffineTransformIdentity;
}

Point PointApplyAffineTransform(const Point& p, const AffineTransform& t) {
    return Point{t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

Size SizeApplyAffineTransform(const Size& s, const AffineTransform& t) {
    return Size{t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    if (RectIsNull(rect)) return rect;
    // A quarter turn of (0, 0, 10, 5) sends its corners to x in [-5, 0] and y in [0, 10], giving
    // (-5, 0, 5, 10).
    return boundingBoxOfMappedCorners(rect, [&](const Point& p) { return PointApplyAffineTransform(p, t); });
}

}  // namespace ui
