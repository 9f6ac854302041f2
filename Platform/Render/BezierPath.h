#pragma once
// A path of lines and cubic curves in points (the phone's UIBezierPath): shadow paths, shape layers, rounded
// corners. Arcs and quadratic curves are kept as cubic curves. A value; any thread.

#include <vector>

#include "Render/Geometry.h"
#include "Render/GraphicsContext.h"

namespace ui {

enum RectCorner : unsigned {
    UIRectCornerTopLeft = 1 << 0,
    UIRectCornerTopRight = 1 << 1,
    UIRectCornerBottomLeft = 1 << 2,
    UIRectCornerBottomRight = 1 << 3,
    UIRectCornerAllCorners = 0xf,
};

class BezierPath {
public:
    struct Element {
        enum Type { MoveTo, LineTo, CurveTo, Close } type;
        Point points[3];  // MoveTo, LineTo: [0]; CurveTo: control 1, control 2, end
    };

    static BezierPath bezierPath() { return BezierPath(); }
    static BezierPath bezierPathWithRect(const Rect& rect);
    static BezierPath bezierPathWithOvalInRect(const Rect& rect);
    // The radius is limited to half the shorter side.
    static BezierPath bezierPathWithRoundedRect(const Rect& rect, double cornerRadius);
    static BezierPath bezierPathWithRoundedRect(const Rect& rect, unsigned byRoundingCorners,
                                                Size cornerRadii);
    // clockwise true runs clockwise on screen (towards growing angles).
    static BezierPath bezierPathWithArcCenter(Point center, double radius, double startAngle, double endAngle,
                                              bool clockwise);

    void moveToPoint(Point point);
    void addLineToPoint(Point point);  // from the current point; a move when there is none
    void addCurveToPoint(Point endPoint, Point controlPoint1, Point controlPoint2);
    void addQuadCurveToPoint(Point endPoint, Point controlPoint);
    // A line to the arc's start when the path has a current point, then the arc.
    void addArcWithCenter(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void closePath();
    void removeAllPoints();
    void appendPath(const BezierPath& other);
    void applyTransform(const AffineTransform& transform);

    bool isEmpty() const { return elements_.empty(); }
    Point currentPoint() const;
    // The box of every point, control points included; null for an empty path.
    Rect bounds() const;
    // Inside as filled (open subpaths closed), by the path's fill rule.
    bool containsPoint(Point point) const;
    const std::vector<Element>& elements() const { return elements_; }

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    LineCap lineCapStyle() const { return lineCap_; }
    void setLineCapStyle(LineCap cap) { lineCap_ = cap; }
    LineJoin lineJoinStyle() const { return lineJoin_; }
    void setLineJoinStyle(LineJoin join) { lineJoin_ = join; }
    bool usesEvenOddFillRule() const { return evenOdd_; }
    void setUsesEvenOddFillRule(bool evenOdd) { evenOdd_ = evenOdd; }

    // In the current context with its fill / stroke colour and this path's own line attributes; the context's
    // current path is left alone.
    void fill() const;
    void fillWithBlendMode(BlendMode mode, double alpha) const;
    void stroke() const;
    void strokeWithBlendMode(BlendMode mode, double alpha) const;
    // Intersects the current context's clip with the path.
    void addClip() const;

private:
    std::vector<Element> elements_;
    Point subpathStart_;
    double lineWidth_ = 1.0;
    LineCap lineCap_ = kCGLineCapButt;
    LineJoin lineJoin_ = kCGLineJoinMiter;
    bool evenOdd_ = false;
};

}  // namespace ui
