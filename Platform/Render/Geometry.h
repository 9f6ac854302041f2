#pragma once
// The phone's geometry functions over the foundation's plain values, in points with y growing downwards.

#include <algorithm>
#include <limits>

#include "Foundation/GeometryValues.h"

namespace ui {

using Point = ns::Point;
using Size = ns::Size;
using Rect = ns::Rect;
using EdgeInsets = ns::EdgeInsets;
using AffineTransform = ns::AffineTransform;

inline Point PointMake(double x, double y) {
    return Point{x, y};
}
inline Size SizeMake(double width, double height) {
    return Size{width, height};
}
inline Rect RectMake(double x, double y, double width, double height) {
    return Rect(x, y, width, height);
}
inline EdgeInsets EdgeInsetsMake(double top, double left, double bottom, double right) {
    return EdgeInsets{top, left, bottom, right};
}

inline const Point PointZero{};
inline const Size SizeZero{};
inline const Rect RectZero{};
inline const EdgeInsets EdgeInsetsZero{};
// The "no rectangle" answer of an empty intersection: an infinite origin and no size.
inline const Rect RectNull(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                           0, 0);

bool RectIsNull(const Rect& rect);
bool RectIsEmpty(const Rect& rect);  // null, or no width or no height
bool RectIsInfinite(const Rect& rect);
Rect RectStandardize(const Rect& rect);  // width and height made non-negative

inline double RectGetMinX(const Rect& r) {
    return r.minX();
}
inline double RectGetMidX(const Rect& r) {
    return r.midX();
}
inline double RectGetMaxX(const Rect& r) {
    return r.maxX();
}
inline double RectGetMinY(const Rect& r) {
    return r.minY();
}
inline double RectGetMidY(const Rect& r) {
    return r.midY();
}
inline double RectGetMaxY(const Rect& r) {
    return r.maxY();
}
inline double RectGetWidth(const Rect& r) {
    return r.width();
}
inline double RectGetHeight(const Rect& r) {
    return r.height();
}

Rect RectIntegral(const Rect& rect);                     // origin floored, far edge ceiled
Rect RectInset(const Rect& rect, double dx, double dy);  // null when nothing is left
Rect RectOffset(const Rect& rect, double dx, double dy);
Rect RectUnion(const Rect& a, const Rect& b);         // a null side gives the other
Rect RectIntersection(const Rect& a, const Rect& b);  // null unless they overlap by more than an edge
bool RectIntersectsRect(const Rect& a, const Rect& b);
bool RectContainsPoint(const Rect& rect, const Point& point);  // min edges in, max edges out
bool RectContainsRect(const Rect& outer, const Rect& inner);
bool RectEqualToRect(const Rect& a, const Rect& b);
Rect EdgeInsetsInsetRect(const Rect& rect, const EdgeInsets& insets);

inline const AffineTransform AffineTransformIdentity{};
AffineTransform AffineTransformMake(double a, double b, double c, double d, double tx, double ty);
AffineTransform AffineTransformMakeScale(double sx, double sy);
AffineTransform AffineTransformMakeRotation(double angle);  // radians; positive turns clockwise on screen
AffineTransform AffineTransformMakeTranslation(double tx, double ty);
// Each of these applies the new step first, then `t`.
AffineTransform AffineTransformScale(const AffineTransform& t, double sx, double sy);
AffineTransform AffineTransformRotate(const AffineTransform& t, double angle);
AffineTransform AffineTransformTranslate(const AffineTransform& t, double tx, double ty);
// `first` then `second`.
AffineTransform AffineTransformConcat(const AffineTransform& first, const AffineTransform& second);
// The inverse; a transform that cannot be inverted comes back unchanged.
AffineTransform AffineTransformInvert(const AffineTransform& t);
bool AffineTransformIsIdentity(const AffineTransform& t);
Point PointApplyAffineTransform(const Point& p, const AffineTransform& t);
Size SizeApplyAffineTransform(const Size& s, const AffineTransform& t);
Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t);  // the bounding box of the corners

// The bounding box of a rectangle's four corners, each mapped by `map`: a transform, or a conversion into
// another view's or layer's space, which may turn the rectangle.
template <class Map>
Rect boundingBoxOfMappedCorners(const Rect& rect, Map map) {
    const Rect r = RectStandardize(rect);
    const Point corners[4] = {map(Point{r.minX(), r.minY()}), map(Point{r.maxX(), r.minY()}),
                              map(Point{r.minX(), r.maxY()}), map(Point{r.maxX(), r.maxY()})};
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace ui
