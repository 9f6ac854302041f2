/*
 * Implements GraphicsContext on a cairo context, together with each thread's stack of current
 * contexts, the bitmap-backed image contexts, and helpers that let other drawing code reach cairo.
 * Path, transform, clip and line settings live in cairo, while colours, alpha, blend mode and
 * image-mask clips live in Impl's DrawingState stack. saveGState and restoreGState move both
 * stacks together. Painting calls go through Impl::paint, which clamps alpha, picks the cairo
 * operator and routes the drawing through groups when mask clips are set. KeptPath restores the
 * caller's path around the temporary paths that painting builds. Numbers that are not finite are
 * filtered out before they reach cairo.
 */
#include "Render/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>

#include "Render/BezierPath.h"
#include "Render/CairoAccess.h"
#include "Render/ImageDrawing.h"
#include "Render/RenderSettings.h"

namespace ui {

namespace {

// An image-mask clip: the mask's pattern and the user space it was set in.
struct MaskClip {
    // saveGState copies the whole DrawingState, masks included, so each saved level lists the same
    // patterns.
    render::SharedCairoPattern pattern;
    // Holds the CTM in force when clipToMask ran. applyMask reinstates it so the pattern's matrix,
    // built for that space, still lines up after later translate, scale or rotate calls.
    cairo_matrix_t userSpace;
};

// Holds the drawing state that cairo's own save and restore do not keep. There is one entry per
// saveGState level, with back() the current one; colours start opaque black and alpha at 1.
struct DrawingState {
    Color fill{0, 0, 0, 1};
    Color stroke{0, 0, 0, 1};
    double alpha = 1;
    BlendMode blend = kCGBlendModeNormal;
    // Each entry narrows the clip further; Impl::paint applies them all, the last one innermost.
    std::vector<MaskClip> masks;
};

// Guards the cairo calls: a NaN or infinite coordinate is dropped rather than passed on.
bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool finite(const Rect& r) {
    return finite({r.origin.x, r.origin.y, r.size.width, r.size.height});
}

// Maps each blend mode onto the cairo operator that composites the same way.
cairo_operator_t operatorFor(BlendMode mode) {
    switch (mode) {
        case kCGBlendModeNormal:
            return CAIRO_OPERATOR_OVER;
        case kCGBlendModeMultiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case kCGBlendModeScreen:
            return CAIRO_OPERATOR_SCREEN;
        case kCGBlendModeOverlay:
            return CAIRO_OPERATOR_OVERLAY;
        case kCGBlendModeDarken:
            return CAIRO_OPERATOR_DARKEN;
        case kCGBlendModeLighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case kCGBlendModeColorDodge:
            return CAIRO_OPERATOR_COLOR_DODGE;
        case kCGBlendModeColorBurn:
            return CAIRO_OPERATOR_COLOR_BURN;
        case kCGBlendModeSoftLight:
            return CAIRO_OPERATOR_SOFT_LIGHT;
        case kCGBlendModeHardLight:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case kCGBlendModeDifference:
            return CAIRO_OPERATOR_DIFFERENCE;
        case kCGBlendModeExclusion:
            return CAIRO_OPERATOR_EXCLUSION;
        case kCGBlendModeHue:
            return CAIRO_OPERATOR_HSL_HUE;
        case kCGBlendModeSaturation:
            return CAIRO_OPERATOR_HSL_SATURATION;
        case kCGBlendModeColor:
            return CAIRO_OPERATOR_HSL_COLOR;
        case kCGBlendModeLuminosity:
            return CAIRO_OPERATOR_HSL_LUMINOSITY;
        case kCGBlendModeClear:
            return CAIRO_OPERATOR_CLEAR;
        case kCGBlendModeCopy:
            return CAIRO_OPERATOR_SOURCE;
        case kCGBlendModeSourceIn:
            return CAIRO_OPERATOR_IN;
        case kCGBlendModeSourceOut:
            return CAIRO_OPERATOR_OUT;
        case kCGBlendModeSourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case kCGBlendModeDestinationOver:
            return CAIRO_OPERATOR_DEST_OVER;
        case kCGBlendModeDestinationIn:
            return CAIRO_OPERATOR_DEST_IN;
        case kCGBlendModeDestinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case kCGBlendModeDestinationAtop:
            return CAIRO_OPERATOR_DEST_ATOP;
        case kCGBlendModeXOR:
            return CAIRO_OPERATOR_XOR;
        case kCGBlendModePlusDarker:
            return CAIRO_OPERATOR_OVER;  // cairo has none; the closest plain one
        case kCGBlendModePlusLighter:
            return CAIRO_OPERATOR_ADD;
    }
    // Reached only by a value outside the listed enumerators, which then draws as normal.
    return CAIRO_OPERATOR_OVER;
}

// Painting builds temporary paths in cairo, which holds the caller's current path too; this keeps it.
class KeptPath {
public:
    // Copies the current path on construction. cairo_save does not hold the path, so this copy is
    // what brings it back.
    explicit KeptPath(cairo_t* cr) : cr_(cr), path_(cairo_copy_path(cr)) {}
    // Replaces whatever temporary path painting left behind with the copy, so the caller finds its
    // path unchanged.
    ~KeptPath() {
        cairo_new_path(cr_);
        cairo_append_path(cr_, path_.get());
    }

private:
    cairo_t* cr_;
    render::CairoPath path_;
};

// cairo_mask paints the current source through the pattern's alpha. The save and restore put the
// CTM back after switching to the mask's own user space.
void applyMask(cairo_t* cr, const MaskClip& mask) {
    cairo_save(cr);
    cairo_set_matrix(cr, &mask.userSpace);
    cairo_mask(cr, mask.pattern.get());
    cairo_restore(cr);
}

// Widths that are not finite are ignored, and negative ones become 0.
void setLineWidthOf(cairo_t* cr, double width) {
    if (std::isfinite(width)) cairo_set_line_width(cr, std::max(width, 0.0));
}

}  // namespace

// Holds the cairo context and the DrawingState stack. states starts with one entry that
// restoreGState never removes, so state() always has a back().
struct GraphicsContext::Impl {
    render::CairoContext context;
    std::vector<DrawingState> states{1};
    // Set only by GraphicsBeginImageContextWithOptions; the image getters and
    // GraphicsEndImageContext check it before using bitmap.
    bool imageContext = false;
    Bitmap bitmap;  // the pixels of an image context
    // The points-to-pixels factor, handed on to the image made from bitmap.
    double scale = 1;

    cairo_t* cr() const { return context.get(); }
    DrawingState& state() { return states.back(); }

    // `draw` paints with the state's alpha folded into its source; the mask clips and the blend mode are
    // applied here. A mask clip needs the drawing in a group first, since cairo clips only to paths.
    void paint(const std::function<void(cairo_t*, double)>& draw,
               std::optional<cairo_operator_t> forcedOperator = std::nullopt) {
        cairo_t* cr = this->cr();
        KeptPath kept(cr);
        const DrawingState& s = state();
        // A NaN or infinite alpha draws at 1, and others are clamped: 1.5 gives 1, -0.2 gives 0.
        double alpha = std::clamp(std::isfinite(s.alpha) ? s.alpha : 1.0, 0.0, 1.0);
        // clearRect forces DEST_OUT here, overriding the state's blend mode.
        cairo_operator_t op = forcedOperator.value_or(operatorFor(s.blend));
        cairo_save(cr);
        // Without masks the drawing goes straight onto the target with the blend operator.
        if (s.masks.empty()) {
            cairo_set_operator(cr, op);
            draw(cr, alpha);
            cairo_restore(cr);
            return;
        }
        // The drawing first lands in a group with plain OVER, so the blend operator acts just
        // once, when the masked result meets the target.
        cairo_push_group(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        draw(cr, alpha);
        render::CairoPattern content(cairo_pop_group(cr));
        // Wraps the content in the masks from the last down to index 1, each pass making the
        // masked result the new content. With three masks the drawing goes through masks[2], then
        // masks[1], then masks[0] onto the target. With one mask, i starts at 0 and the loop does
        // not run.
        for (std::size_t i = s.masks.size() - 1; i >= 1; --i) {
            cairo_push_group(cr);
            cairo_set_source(cr, content.get());
            applyMask(cr, s.masks[i]);
            content.reset(cairo_pop_group(cr));
        }
        // Only this last step, through masks[0], composites onto the target, and only it uses the
        // blend operator.
        cairo_set_operator(cr, op);
        cairo_set_source(cr, content.get());
        applyMask(cr, s.masks[0]);
        cairo_restore(cr);
    }

    // Fills and / or strokes the current path, then drops it.
    void paintCurrentPath(bool fill, bool evenOdd, bool stroke) {
        // cairo_fill and cairo_stroke consume the path, so this copy lets the stroke after a fill
        // rebuild the same path.
        render::CairoPath path(cairo_copy_path(cr()));
        Color fillColor = state().fill, strokeColor = state().stroke;
        paint([&](cairo_t* c, double alpha) {
            if (fill) {
                cairo_new_path(c);
                cairo_append_path(c, path.get());
                cairo_set_fill_rule(c, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
                render::fillWithColor(c, fillColor, alpha);
            }
            if (stroke) {
                cairo_new_path(c);
                cairo_append_path(c, path.get());
                render::strokeWithColor(c, strokeColor, alpha);
            }
        });
        // paint's KeptPath has put the path back by now; dropping it here makes each fill or
        // stroke consume the current path.
        cairo_new_path(cr());
    }

    // Paints a shape built by `build`, leaving the current path alone.
    void paintShape(const std::function<void(cairo_t*)>& build, bool stroke) {
        // The colour is read before painting. The fill rule set for fills is undone by paint's
        // cairo_restore.
        Color color = stroke ? state().stroke : state().fill;
        paint([&](cairo_t* c, double alpha) {
            cairo_new_path(c);
            build(c);
            if (stroke) {
                render::strokeWithColor(c, color, alpha);
            } else {
                cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
                render::fillWithColor(c, color, alpha);
            }
        });
    }
};

GraphicsContext::GraphicsContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GraphicsContext::~GraphicsContext() = default;

// cairo's stack and the DrawingState stack grow together, and the new level starts as a copy of
// the current one.
void GraphicsContext::saveGState() {
    cairo_save(impl_->cr());
    impl_->states.push_back(impl_->states.back());
}

void GraphicsContext::restoreGState() {
    // An unmatched restore does nothing, and cairo_restore is skipped with it so the two stacks
    // keep the same depth.
    if (impl_->states.size() <= 1) return;
    impl_->states.pop_back();
    cairo_restore(impl_->cr());
}

void GraphicsContext::translateCTM(double tx, double ty) {
    if (finite({tx, ty})) cairo_translate(impl_->cr(), tx, ty);
}

void GraphicsContext::scaleCTM(double sx, double sy) {
    // A singular transform would put cairo into a permanent error state; the phone just draws nothing
    // visible.
    if (finite({sx, sy}) && sx != 0 && sy != 0) cairo_scale(impl_->cr(), sx, sy);
}

void GraphicsContext::rotateCTM(double angle) {
    if (std::isfinite(angle)) cairo_rotate(impl_->cr(), angle);
}

// Uses the same test as AffineTransformInvert: entries that are not finite, or a zero determinant
// such as a scale by 0, are ignored rather than given to cairo.
void GraphicsContext::concatCTM(const AffineTransform& t) {
    double det = t.a * t.d - t.b * t.c;
    if (!finite({t.a, t.b, t.c, t.d, t.tx, t.ty}) || det == 0 || !std::isfinite(det)) return;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(impl_->cr(), &matrix);
}

AffineTransform GraphicsContext::getCTM() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr(), &m);
    // cairo's xx, yx, xy, yy, x0 and y0 play the roles of a, b, c, d, tx and ty, so the fields map
    // across in order.
    return AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// cairo_clip consumes the path, so KeptPath keeps the caller's. Standardizing lets a rectangle
// with negative sizes clip the same area.
void GraphicsContext::clipToRect(const Rect& rect) {
    if (!finite(rect)) return;
    KeptPath kept(impl_->cr());
    Rect r = RectStandardize(rect);
    cairo_new_path(impl_->cr());
    cairo_rectangle(impl_->cr(), r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(impl_->cr());
}

// Consumes the current path, as cairo_clip does.
void GraphicsContext::clip() {
    cairo_set_fill_rule(impl_->cr(), CAIRO_FILL_RULE_WINDING);
    cairo_clip(impl_->cr());
}

void GraphicsContext::eoClip() {
    cairo_set_fill_rule(impl_->cr(), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(impl_->cr());
    // Sets the rule back to winding, the rule clip() also uses.
    cairo_set_fill_rule(impl_->cr(), CAIRO_FILL_RULE_WINDING);
}

void GraphicsContext::clipToMask(const Rect& rect, const Image& mask) {
    Rect r = RectStandardize(rect);
    // The rectangle clip is set even when the mask turns out empty or unusable, so drawing stays
    // limited to rect.
    clipToRect(r);
    const Bitmap& bitmap = mask.bitmap();
    if (bitmap.empty() || RectIsEmpty(r) || !finite(r)) return;
    render::SharedCairoPattern pattern =
        render::SharedCairoPattern::adopt(cairo_pattern_create_for_surface(bitmap.surface()));
    // Scale from points to mask pixels: a 20-pixel-wide mask over a 10-point rectangle gives
    // scaleX 2.
    double scaleX = bitmap.width() / r.size.width, scaleY = bitmap.height() / r.size.height;
    // Maps user points to mask pixels with y flipped. For rect (0, 0, 10, 10) and a 20×20 mask,
    // user (0, 10) lands on pixel row 0 and user (0, 0) on row 20.
    cairo_matrix_t toMask;
    // The mask's first row lies at the bottom of the rectangle.
    cairo_matrix_init(&toMask, scaleX, 0, 0, -scaleY, -scaleX * r.origin.x,
                      scaleY * (r.origin.y + r.size.height));
    cairo_pattern_set_matrix(pattern.get(), &toMask);
    // Beyond the mask's pixels the pattern is transparent, so the mask clips away everything
    // outside rect.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_NONE);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    MaskClip clip{std::move(pattern), {}};
    // Records the CTM now in force, which applyMask restores when painting.
    cairo_get_matrix(impl_->cr(), &clip.userSpace);
    // Added to the current level only, so restoreGState lifts the mask clip with the rest of that
    // level.
    impl_->state().masks.push_back(std::move(clip));
}

Rect GraphicsContext::getClipBoundingBox() const {
    double x1, y1, x2, y2;
    // cairo reports the extents in user space as two corners, turned here into an origin and a
    // size.
    cairo_clip_extents(impl_->cr(), &x1, &y1, &x2, &y2);
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

void GraphicsContext::setFillColor(const Color& color) {
    // Colours live only in DrawingState; the cairo source is set from them at each paint.
    impl_->state().fill = color;
}
void GraphicsContext::setStrokeColor(const Color& color) {
    impl_->state().stroke = color;
}
void GraphicsContext::setRGBFillColor(double r, double g, double b, double a) {
    setFillColor(Color(r, g, b, a));
}
void GraphicsContext::setRGBStrokeColor(double r, double g, double b, double a) {
    setStrokeColor(Color(r, g, b, a));
}
void GraphicsContext::setGrayFillColor(double gray, double a) {
    setFillColor(Color::colorWithWhite(gray, a));
}
void GraphicsContext::setGrayStrokeColor(double gray, double a) {
    setStrokeColor(Color::colorWithWhite(gray, a));
}
const Color& GraphicsContext::fillColor() const {
    return impl_->state().fill;
}
const Color& GraphicsContext::strokeColor() const {
    return impl_->state().stroke;
}

void GraphicsContext::setLineWidth(double width) {
    setLineWidthOf(impl_->cr(), width);
}
double GraphicsContext::lineWidth() const {
    return cairo_get_line_width(impl_->cr());
}

void GraphicsContext::setLineCap(LineCap cap) {
    // Any cap other than round or square becomes butt.
    cairo_set_line_cap(impl_->cr(), cap == kCGLineCapRound    ? CAIRO_LINE_CAP_ROUND
                                    : cap == kCGLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                              : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(impl_->cr(), join == kCGLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                                     : join == kCGLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                                : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setMiterLimit(double limit) {
    // Limits that are not finite, zero or negative are ignored.
    if (std::isfinite(limit) && limit > 0) cairo_set_miter_limit(impl_->cr(), limit);
}

void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
    // cairo refuses negative or all-zero dashes by failing the whole context; those draw solid.
    bool usable =
        std::isfinite(phase) && !lengths.empty() &&
        std::all_of(lengths.begin(), lengths.end(), [](double l) { return std::isfinite(l) && l >= 0; }) &&
        std::any_of(lengths.begin(), lengths.end(), [](double l) { return l > 0; });
    // For example, {4, -1} and {0, 0} both turn dashing off.
    if (usable) {
        cairo_set_dash(impl_->cr(), lengths.data(), int(lengths.size()), phase);
    } else {
        cairo_set_dash(impl_->cr(), nullptr, 0, 0);
    }
}

void GraphicsContext::setAlpha(double alpha) {
    // Stored unclamped; Impl::paint clamps it when drawing.
    impl_->state().alpha = alpha;
}
double GraphicsContext::alpha() const {
    return impl_->state().alpha;
}
void GraphicsContext::setBlendMode(BlendMode mode) {
    impl_->state().blend = mode;
}

void GraphicsContext::setShouldAntialias(bool antialias) {
    cairo_set_antialias(impl_->cr(), antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void GraphicsContext::beginPath() {
    cairo_new_path(impl_->cr());
}

void GraphicsContext::moveToPoint(double x, double y) {
    if (finite({x, y})) cairo_move_to(impl_->cr(), x, y);
}

void GraphicsContext::addLineToPoint(double x, double y) {
    if (finite({x, y})) cairo_line_to(impl_->cr(), x, y);
}

void GraphicsContext::addLines(const std::vector<Point>& points) {
    // A point that is not finite is skipped by the calls below, and the later lines carry on from
    // the path as it stands.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            moveToPoint(points[i].x, points[i].y);
        } else {
            addLineToPoint(points[i].x, points[i].y);
        }
    }
}

void GraphicsContext::addRect(const Rect& rect) {
    // Negative sizes go on to cairo unstandardized.
    if (!finite(rect)) return;
    cairo_rectangle(impl_->cr(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void GraphicsContext::addEllipseInRect(const Rect& rect) {
    if (finite(rect)) render::appendPath(impl_->cr(), BezierPath::bezierPathWithOvalInRect(rect));
}

void GraphicsContext::addArc(double x, double y, double radius, double startAngle, double endAngle,
                             int clockwise) {
    if (!finite({x, y, radius, startAngle, endAngle}) || radius < 0) return;
    // In this y-down user space growing angles turn clockwise on screen: flag 0 goes that way.
    if (clockwise == 0) {
        cairo_arc(impl_->cr(), x, y, radius, startAngle, endAngle);
    } else {
        cairo_arc_negative(impl_->cr(), x, y, radius, startAngle, endAngle);
    }
}

void GraphicsContext::addArcToPoint(double x1, double y1, double x2, double y2, double radius) {
    cairo_t* cr = impl_->cr();
    if (!finite({x1, y1, x2, y2, radius}) || radius < 0) return;
    // With no current point there is no first leg, so the call only moves to (x1, y1).
    if (!cairo_has_current_point(cr)) {
        cairo_move_to(cr, x1, y1);
        return;
    }
    double x0, y0;
    cairo_get_current_point(cr, &x0, &y0);
    double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    double cross = ax * by - ay * bx;
    // A zero radius, a zero-length leg, or legs on one line (cross product below 1e-12 of the
    // product of their lengths) give a straight line to the corner.
    if (radius == 0 || la == 0 || lb == 0 || std::fabs(cross) < 1e-12 * la * lb) {
        cairo_line_to(cr, x1, y1);
        return;
    }
    // Example: from (0, 0) via corner (10, 0) towards (10, 10) with radius 5. The unit legs are
    // (-1, 0) and (0, 1), the angle is π/2 and tangent is 5, so the arc meets the legs at (5, 0)
    // and (10, 5). The centre, 5√2 along the bisector, is (5, 5).
    ax /= la, ay /= la, bx /= lb, by /= lb;
    double angle = std::acos(std::clamp(ax * bx + ay * by, -1.0, 1.0));  // between the two legs
    double tangent = radius / std::tan(angle / 2);
    double t1x = x1 + ax * tangent, t1y = y1 + ay * tangent, t2x = x1 + bx * tangent, t2y = y1 + by * tangent;
    double mx = ax + bx, my = ay + by, lm = std::hypot(mx, my);
    double distance = radius / std::sin(angle / 2);
    double cx = x1 + mx / lm * distance, cy = y1 + my / lm * distance;
    double a1 = std::atan2(t1y - cy, t1x - cx), a2 = std::atan2(t2y - cy, t2x - cx);
    cairo_line_to(cr, t1x, t1y);
    // Adding 4π keeps fmod's argument positive. The example gives a1 = -π/2 and a2 = 0, so the
    // sweep is π/2 and cairo_arc runs the short way.
    double sweep = std::fmod(a2 - a1 + 4 * std::numbers::pi, 2 * std::numbers::pi);
    if (sweep <= std::numbers::pi) {
        cairo_arc(cr, cx, cy, radius, a1, a2);
    } else {
        cairo_arc_negative(cr, cx, cy, radius, a1, a2);
    }
}

void GraphicsContext::addQuadCurveToPoint(double cpx, double cpy, double x, double y) {
    cairo_t* cr = impl_->cr();
    if (!finite({cpx, cpy, x, y})) return;
    double x0 = cpx, y0 = cpy;
    if (cairo_has_current_point(cr)) {
        cairo_get_current_point(cr, &x0, &y0);
    } else {
        // Without a current point the curve starts at the control point itself.
        cairo_move_to(cr, cpx, cpy);
    }
    // Raises the quadratic to a cubic whose control points lie two thirds of the way from each end
    // to cp: from (0, 0) via (3, 3) to (6, 0) gives (2, 2) and (4, 2).
    cairo_curve_to(cr, x0 + 2.0 / 3 * (cpx - x0), y0 + 2.0 / 3 * (cpy - y0), x + 2.0 / 3 * (cpx - x),
                   y + 2.0 / 3 * (cpy - y), x, y);
}

void GraphicsContext::addCurveToPoint(double cp1x, double cp1y, double cp2x, double cp2y, double x,
                                      double y) {
    if (!finite({cp1x, cp1y, cp2x, cp2y, x, y})) return;
    // Without a current point the curve starts at its first control point.
    if (!cairo_has_current_point(impl_->cr())) cairo_move_to(impl_->cr(), cp1x, cp1y);
    cairo_curve_to(impl_->cr(), cp1x, cp1y, cp2x, cp2y, x, y);
}

void GraphicsContext::closePath() {
    // Does nothing on a path with no current point.
    if (cairo_has_current_point(impl_->cr())) cairo_close_path(impl_->cr());
}

void GraphicsContext::addPath(const BezierPath& path) {
    render::appendPath(impl_->cr(), path);
}

bool GraphicsContext::isPathEmpty() const {
    // Counts the data in a copy of cairo's path.
    return render::CairoPath(cairo_copy_path(impl_->cr()))->num_data == 0;
}

Point GraphicsContext::getPathCurrentPoint() const {
    double x = 0, y = 0;
    // Answers (0, 0) when there is no current point.
    if (cairo_has_current_point(impl_->cr())) cairo_get_current_point(impl_->cr(), &x, &y);
    return Point{x, y};
}

Rect GraphicsContext::getPathBoundingBox() const {
    // An empty path answers RectNull rather than cairo's zero extents.
    if (isPathEmpty()) return RectNull;
    double x1, y1, x2, y2;
    cairo_path_extents(impl_->cr(), &x1, &y1, &x2, &y2);
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

void GraphicsContext::fillPath() {
    impl_->paintCurrentPath(true, false, false);
}
void GraphicsContext::eoFillPath() {
    impl_->paintCurrentPath(true, true, false);
}
void GraphicsContext::strokePath() {
    impl_->paintCurrentPath(false, false, true);
}

void GraphicsContext::drawPath(PathDrawingMode mode) {
    // A mode outside the five listed draws nothing and keeps the path.
    switch (mode) {
        case kCGPathFill:
            return impl_->paintCurrentPath(true, false, false);
        case kCGPathEOFill:
            return impl_->paintCurrentPath(true, true, false);
        case kCGPathStroke:
            return impl_->paintCurrentPath(false, false, true);
        case kCGPathFillStroke:
            return impl_->paintCurrentPath(true, false, true);
        case kCGPathEOFillStroke:
            return impl_->paintCurrentPath(true, true, true);
    }
}

void GraphicsContext::fillRect(const Rect& rect) {
    fillRects({rect});
}

void GraphicsContext::fillRects(const std::vector<Rect>& rects) {
    // All rectangles join one path that is filled once with the winding rule, so overlaps are not
    // painted twice under a partial alpha. Rectangles that are not finite are left out one by one.
    impl_->paintShape(
        [&](cairo_t* cr) {
            for (const Rect& r : rects) {
                if (finite(r)) cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
            }
        },
        false);
}

void GraphicsContext::strokeRect(const Rect& rect) {
    if (!finite(rect)) return;
    impl_->paintShape(
        [&](cairo_t* cr) {
            cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        },
        true);
}

void GraphicsContext::strokeRectWithWidth(const Rect& rect, double width) {
    // cairo_save and cairo_restore make the width last only for this stroke; the DrawingState
    // stack is not touched.
    cairo_save(impl_->cr());
    setLineWidthOf(impl_->cr(), width);
    strokeRect(rect);
    cairo_restore(impl_->cr());
}

void GraphicsContext::clearRect(const Rect& rect) {
    if (!finite(rect)) return;
    // DEST_OUT with an opaque black source removes the destination fully inside the rectangle. The
    // state's alpha and blend mode are ignored, but mask clips still apply.
    impl_->paint(
        [&](cairo_t* cr, double) {
            cairo_new_path(cr);
            cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_fill(cr);
        },
        CAIRO_OPERATOR_DEST_OUT);
}

void GraphicsContext::fillEllipseInRect(const Rect& rect) {
    if (!finite(rect)) return;
    BezierPath oval = BezierPath::bezierPathWithOvalInRect(rect);
    impl_->paintShape([&](cairo_t* cr) { render::appendPath(cr, oval); }, false);
}

void GraphicsContext::strokeEllipseInRect(const Rect& rect) {
    if (!finite(rect)) return;
    BezierPath oval = BezierPath::bezierPathWithOvalInRect(rect);
    impl_->paintShape([&](cairo_t* cr) { render::appendPath(cr, oval); }, true);
}

void GraphicsContext::strokeLineSegments(const std::vector<Point>& points) {
    impl_->paintShape(
        [&](cairo_t* cr) {
            // Points are taken in pairs. An odd last point is ignored, and a pair with a
            // coordinate that is not finite is skipped.
            for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
                if (!finite({points[i].x, points[i].y, points[i + 1].x, points[i + 1].y})) continue;
                cairo_move_to(cr, points[i].x, points[i].y);
                cairo_line_to(cr, points[i + 1].x, points[i + 1].y);
            }
        },
        true);
}

void GraphicsContext::drawImage(const Rect& rect, const Image& image) {
    const Bitmap& bitmap = image.bitmap();
    // The whole bitmap is drawn into the standardized rectangle at the state's alpha.
    Rect r = RectStandardize(rect);
    if (bitmap.empty() || !finite(r)) return;
    impl_->paint([&](cairo_t* cr, double alpha) {
        render::detail::paintBitmapRegion(cr, bitmap, 0, 0, bitmap.width(), bitmap.height(), r, alpha, true);
    });
}

void GraphicsContext::drawTiledImage(const Rect& tileRect, const Image& image) {
    const Bitmap& bitmap = image.bitmap();
    Rect r = RectStandardize(tileRect);
    if (bitmap.empty() || RectIsEmpty(r) || !finite(r)) return;
    impl_->paint([&](cairo_t* cr, double alpha) {
        render::CairoPattern pattern(cairo_pattern_create_for_surface(bitmap.surface()));
        double scaleX = bitmap.width() / r.size.width, scaleY = bitmap.height() / r.size.height;
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, scaleX, 0, 0, -scaleY, -scaleX * r.origin.x,
                          scaleY * (r.origin.y + r.size.height));
        cairo_pattern_set_matrix(pattern.get(), &matrix);
        // cairo_paint covers the whole clip area, so the tiles repeat across it. Each tile is r's
        // size, and as in clipToMask its first pixel row sits at the tile's bottom.
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, pattern.get());
        cairo_paint_with_alpha(cr, alpha);
    });
}

// ---- The thread's context stack and image contexts.

namespace {

std::vector<GraphicsContextPtr>& contextStack() {
    // Each thread has its own stack of current contexts, held by shared pointer.
    thread_local std::vector<GraphicsContextPtr> stack;
    return stack;
}

}  // namespace

GraphicsContextPtr GraphicsGetCurrentContext() {
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back();
}

void GraphicsPushContext(GraphicsContextPtr context) {
    contextStack().push_back(std::move(context));
}

void GraphicsPopContext() {
    auto& stack = contextStack();
    // Popping an empty stack does nothing.
    if (!stack.empty()) stack.pop_back();
}

void GraphicsBeginImageContext(Size size) {
    GraphicsBeginImageContextWithOptions(size, false, 1.0);
}

void GraphicsBeginImageContextWithOptions(Size size, bool opaque, double scale) {
    // A scale that is zero, negative, NaN or infinite falls back to the screen's.
    if (!(scale > 0) || !std::isfinite(scale)) scale = render::screenScale();
    // Pixel sizes; a bad or empty size still gives a (pixel-less) context, so begin and end always pair up.
    auto pixels = [scale](double points) {
        double p = points * scale;
        if (!(p > 0) || !std::isfinite(p)) return 0;
        // Rounds up to whole pixels, less a tiny tolerance, capped at 32767. For example, 10.5
        // points at scale 2 give 21, 10.3 at scale 3 give 31, 100.00000000001 stays 100, and NaN
        // or negative sizes give 0.
        return int(std::min(std::ceil(p - 1e-9), 32767.0));
    };
    auto impl = std::make_unique<GraphicsContext::Impl>();
    impl->bitmap = Bitmap(pixels(size.width), pixels(size.height));
    impl->context.reset(cairo_create(render::cairoSurface(impl->bitmap)));
    impl->imageContext = true;
    impl->scale = scale;
    // Opaque contexts start black over the whole surface, before the scale is applied.
    if (opaque) {
        cairo_set_source_rgb(impl->cr(), 0, 0, 0);
        cairo_paint(impl->cr());
    }
    // Drawing from here on is in points, each point covering scale pixels.
    cairo_scale(impl->cr(), scale, scale);
    GraphicsPushContext(std::make_shared<GraphicsContext>(std::move(impl)));
}

ImagePtr GraphicsGetImageFromCurrentImageContext() {
    GraphicsContextPtr context = GraphicsGetCurrentContext();
    if (!context || !context->impl().imageContext || context->impl().bitmap.empty()) return nullptr;
    // Flushes cairo's pending drawing into the pixels before the copy; the context keeps drawing
    // into its own bitmap.
    cairo_surface_flush(render::cairoSurface(context->impl().bitmap));
    return Image::imageWithBitmap(Bitmap::copyOf(context->impl().bitmap), context->impl().scale);
}

void GraphicsEndImageContext() {
    GraphicsContextPtr context = GraphicsGetCurrentContext();
    // Only an image context on top is popped; any other context on top stays.
    if (context && context->impl().imageContext) GraphicsPopContext();
}

ImagePtr GraphicsGetImageAndEndImageContext() {
    GraphicsContextPtr context = GraphicsGetCurrentContext();
    if (!context || !context->impl().imageContext) return nullptr;
    // The pop comes before the empty check, so the image context ends even when its bitmap is
    // empty and null comes back.
    GraphicsPopContext();
    Bitmap bitmap = context->impl().bitmap;
    if (bitmap.empty()) return nullptr;
    // After the pop, the local context is one holder, so the count below exceeds 1 only when
    // someone else still keeps it.
    cairo_surface_flush(render::cairoSurface(bitmap));
    // Whoever still holds the context could draw on into the picture: they get the pixels, the picture a
    // copy.
    if (context.use_count() > 1) bitmap = Bitmap::copyOf(bitmap);
    return Image::imageWithBitmap(std::move(bitmap), context->impl().scale);
}

void RectFill(const Rect& rect) {
    // Does nothing when the thread has no current context.
    if (auto context = GraphicsGetCurrentContext()) context->fillRect(rect);
}

void RectFrame(const Rect& rect) {
    if (!finite(rect)) return;
    auto context = GraphicsGetCurrentContext();
    if (!context) return;
    // A one-point frame inside the rectangle, in the fill colour.
    Rect r = RectStandardize(rect);
    // For (0, 0, 10, 6) the bars are (0, 0, 10, 1), (0, 5, 10, 1), (0, 1, 1, 4) and (9, 1, 1, 4):
    // the sides run only between the top and bottom bars.
    context->fillRects({Rect(r.minX(), r.minY(), r.width(), 1), Rect(r.minX(), r.maxY() - 1, r.width(), 1),
                        Rect(r.minX(), r.minY() + 1, 1, r.height() - 2),
                        Rect(r.maxX() - 1, r.minY() + 1, 1, r.height() - 2)});
}

}  // namespace ui

// ---- The cairo side, for the view renderer and the other drawing files.

namespace ui::render {

GraphicsContextPtr makeGraphicsContext(cairo_t* cr) {
    auto impl = std::make_unique<GraphicsContext::Impl>();
    // cairo_reference gives the new context its own reference, so the caller keeps and later drops
    // its own. imageContext stays false.
    impl->context.reset(cairo_reference(cr));
    return std::make_shared<GraphicsContext>(std::move(impl));
}

cairo_t* cairoContext(const GraphicsContext& context) {
    return context.impl().cr();
}

cairo_surface_t* cairoSurface(const Bitmap& bitmap) {
    return bitmap.surface();
}

Bitmap bitmapWithSurface(cairo_surface_t* surface) {
    return Bitmap(SurfaceHandle::retain(surface));
}

void setSource(cairo_t* cr, const Color& color, double alpha) {
    auto clamp01 = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    // A pattern colour paints its image's bitmap repeated. The matrix maps a user point to pixels
    // by the image's scale, so at scale 2, x 10 lands on pixel 20. Alpha is not applied on this
    // branch.
    if (const ImagePtr& image = color.patternImage(); image && !image->bitmap().empty()) {
        CairoPattern pattern(cairo_pattern_create_for_surface(image->bitmap().surface()));
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, image->scale(), image->scale());
        cairo_pattern_set_matrix(pattern.get(), &matrix);
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, pattern.get());
        return;
    }
    // Channels are clamped to [0, 1] and read as 0 when not finite, and the colour's alpha is
    // multiplied by the extra alpha: 0.5 and 0.8 give 0.4.
    cairo_set_source_rgba(cr, clamp01(color.red()), clamp01(color.green()), clamp01(color.blue()),
                          clamp01(color.alpha()) * clamp01(alpha));
}

namespace {

void paintPathWithColor(cairo_t* cr, const Color& color, double alpha, bool stroke) {
    auto finish = [&] { stroke ? cairo_stroke(cr) : cairo_fill(cr); };
    double patternAlpha = std::clamp(color.alpha(), 0.0, 1.0) * std::clamp(alpha, 0.0, 1.0);
    // Plain colours carry their alpha in the source itself, and a fully opaque pattern needs none.
    if (!color.patternImage() || patternAlpha >= 1) {
        setSource(cr, color, alpha);
        finish();
        return;
    }
    // A pattern's alpha applies to the shape as a whole.
    CairoPath path(cairo_copy_path(cr));
    cairo_new_path(cr);
    // The shape is painted at full strength into a group, and the group then goes on at
    // patternAlpha: colour alpha 0.5 with alpha 0.8 paints it at 0.4.
    cairo_push_group(cr);
    cairo_append_path(cr, path.get());
    setSource(cr, color, 1);
    finish();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, patternAlpha);
}

}  // namespace

void fillWithColor(cairo_t* cr, const Color& color, double alpha) {
    paintPathWithColor(cr, color, alpha, false);
}

void strokeWithColor(cairo_t* cr, const Color& color, double alpha) {
    paintPathWithColor(cr, color, alpha, true);
}

void appendPath(cairo_t* cr, const BezierPath& path) {
    // Elements are replayed in order onto cr, appending to its current path.
    for (const BezierPath::Element& e : path.elements()) {
        // One bad number would fail the whole cairo context; such an element is left out.
        if (!finite(
                {e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y})) {
            continue;
        }
        switch (e.type) {
            case BezierPath::Element::MoveTo:
                cairo_move_to(cr, e.points[0].x, e.points[0].y);
                break;
            case BezierPath::Element::LineTo:
                cairo_line_to(cr, e.points[0].x, e.points[0].y);
                break;
            case BezierPath::Element::CurveTo:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case BezierPath::Element::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

void paint(GraphicsContext& context, const std::function<void(cairo_t*, double alpha)>& draw) {
    // Lets other drawing code paint through a context with the same alpha, blend-mode and
    // mask-clip handling as its own calls.
    context.impl().paint(draw);
}

}  // namespace ui::render
