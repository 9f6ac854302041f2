#pragma once
// Drawing contexts as the phone's drawing code sees them: a user space in points with y growing downwards, a
// graphics state stack, a current path, and painting operations. A thread-local stack of current contexts:
// image contexts push themselves, and the view renderer pushes one around each view's drawRect.
//
// Orientation: context-level image calls (drawImage, drawTiledImage, clipToMask) put the image's first row at
// the BOTTOM of the rectangle in the current user space, as on the phone, so callers flip first;
// Image::drawInRect draws upright. addArc with clockwise 0 runs towards growing angles, which is clockwise on
// screen.

#include <memory>
#include <vector>

#include "Render/Color.h"
#include "Render/Geometry.h"
#include "Render/Image.h"

namespace ui {

class BezierPath;

enum LineCap : int { kCGLineCapButt = 0, kCGLineCapRound, kCGLineCapSquare };
enum LineJoin : int { kCGLineJoinMiter = 0, kCGLineJoinRound, kCGLineJoinBevel };
enum PathDrawingMode : int {
    kCGPathFill = 0,
    kCGPathEOFill,
    kCGPathStroke,
    kCGPathFillStroke,
    kCGPathEOFillStroke,
};

class GraphicsContext {
public:
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Graphics state: transform, clip, colours, line attributes, alpha, blend mode. Unbalanced restores are
    // ignored.
    void saveGState();
    void restoreGState();

    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);
    void rotateCTM(double angle);
    void concatCTM(const AffineTransform& transform);
    AffineTransform getCTM() const;  // user space to device pixels

    void clipToRect(const Rect& rect);
    void clip();    // the current path, non-zero rule; consumes the path
    void eoClip();  // even-odd rule
    // Only where the image's alpha allows, scaled into the rectangle (first row at the bottom), and nothing
    // outside.
    void clipToMask(const Rect& rect, const Image& mask);
    Rect getClipBoundingBox() const;

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setRGBFillColor(double red, double green, double blue, double alpha);
    void setRGBStrokeColor(double red, double green, double blue, double alpha);
    void setGrayFillColor(double gray, double alpha);
    void setGrayStrokeColor(double gray, double alpha);
    const Color& fillColor() const;
    const Color& strokeColor() const;
    void setLineWidth(double width);
    double lineWidth() const;
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    void setLineDash(double phase, const std::vector<double>& lengths);  // no lengths: solid
    void setAlpha(double alpha);
    double alpha() const;
    void setBlendMode(BlendMode mode);
    void setShouldAntialias(bool antialias);

    // The current path (not part of the graphics state, as on the phone).
    void beginPath();
    void moveToPoint(double x, double y);
    void addLineToPoint(double x, double y);
    void addLines(const std::vector<Point>& points);
    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    void addArc(double x, double y, double radius, double startAngle, double endAngle, int clockwise);
    void addArcToPoint(double x1, double y1, double x2, double y2, double radius);
    void addQuadCurveToPoint(double cpx, double cpy, double x, double y);
    void addCurveToPoint(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y);
    void closePath();
    void addPath(const BezierPath& path);
    bool isPathEmpty() const;
    Point getPathCurrentPoint() const;
    Rect getPathBoundingBox() const;

    // Painting the current path consumes it.
    void fillPath();
    void eoFillPath();
    void strokePath();
    void drawPath(PathDrawingMode mode);

    // These leave the current path alone.
    void fillRect(const Rect& rect);
    void fillRects(const std::vector<Rect>& rects);
    void strokeRect(const Rect& rect);
    void strokeRectWithWidth(const Rect& rect, double width);
    void clearRect(const Rect& rect);  // transparent, whatever the colour, alpha or blend mode
    void fillEllipseInRect(const Rect& rect);
    void strokeEllipseInRect(const Rect& rect);
    void strokeLineSegments(const std::vector<Point>& points);  // pairs of points

    void drawImage(const Rect& rect, const Image& image);           // first row at the bottom of rect
    void drawTiledImage(const Rect& tileRect, const Image& image);  // fills the clip with tiles of tileRect

    struct Impl;
    Impl& impl() const { return *impl_; }
    explicit GraphicsContext(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

using GraphicsContextPtr = std::shared_ptr<GraphicsContext>;

// The context drawing goes to on this thread, or none.
GraphicsContextPtr GraphicsGetCurrentContext();
void GraphicsPushContext(GraphicsContextPtr context);
void GraphicsPopContext();

// An offscreen bitmap context of `size` points made current: scale 0 means the screen's; opaque ones start
// black, others transparent.
void GraphicsBeginImageContext(Size size);  // not opaque, scale 1
void GraphicsBeginImageContextWithOptions(Size size, bool opaque, double scale);
inline void GraphicsBeginImageContext(Size size, bool opaque, double scale) {
    GraphicsBeginImageContextWithOptions(size, opaque, scale);
}
// A picture of what the current image context holds; none when the current context is no image context or
// empty.
ImagePtr GraphicsGetImageFromCurrentImageContext();
// Ends the current image context; does nothing when the current context is not one.
void GraphicsEndImageContext();
// Both at once: the picture of what the current image context holds, and the context ended. The pixels are
// handed over rather than copied unless someone still holds the context. None, with nothing ended, when the
// current context is no image context; none, with the context ended, when it is empty.
ImagePtr GraphicsGetImageAndEndImageContext();

// Fill or frame a rectangle in the current context with its fill colour.
void RectFill(const Rect& rect);
void RectFrame(const Rect& rect);

}  // namespace ui
