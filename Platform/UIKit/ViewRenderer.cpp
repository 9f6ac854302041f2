/*
 * Renders layer trees into cairo using presentation values at the current clock time. Each entry
 * point goes through drawRoot or drawLayer, and both end in drawPlaced. drawPlaced places a layer
 * in its superlayer's space and wraps it in an opacity group. drawContents then paints the shadow,
 * background, contents image, the view's or layer's own drawing, the border, and finally the
 * sublayers in zPosition order, each through drawLayer again. Canvas pairs a pixel bitmap with a
 * cairo context scaled to points; finish releases the context before the pixels are handed out.
 */
#include "UIKit/ViewRenderer.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Clock.h"
#include "Foundation/Thread.h"
#include "Render/CairoAccess.h"
#include "Render/GraphicsContext.h"
#include "UIKit/Application.h"
#include "UIKit/Screen.h"
#include "UIKit/Window.h"

namespace ui {

namespace {

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    // Clamping to half the shorter side keeps the four corner arcs from overlapping: a 10×6 rect
    // asking for radius 8 gets 3. A radius of zero or less falls back to a plain rectangle.
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    double x0 = r.origin.x, y0 = r.origin.y, x1 = r.maxX(), y1 = r.maxY();
    // A new sub-path keeps cairo from joining the first arc to any earlier current point. The arcs
    // run clockwise in y-down space, starting at the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void concat(cairo_t* cr, const AffineTransform& t) {
    cairo_matrix_t m;
    // Copies the 2D affine into a cairo matrix and multiplies it into the current transform, so it
    // composes with what is already set.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
}

// Where a layer's contents image goes inside its bounds for a gravity.
Rect contentsRect(const Rect& bounds, Size image, const std::string& gravity) {
    double w = bounds.size.width, h = bounds.size.height;
    // Resize, or an image with no area, fills the whole bounds.
    if (gravity == kCAGravityResize || image.width <= 0 || image.height <= 0) return bounds;
    if (gravity == kCAGravityResizeAspect || gravity == kCAGravityResizeAspectFill) {
        double sx = w / image.width, sy = h / image.height;
        // Aspect fits the image inside the bounds using the smaller scale; aspect-fill covers them
        // using the larger, and both are centred. Bounds 100×50 with a 200×200 image: aspect gives
        // 50×50 at x+25, fill gives 100×100 at y−25.
        double s = gravity == kCAGravityResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        Size size{image.width * s, image.height * s};
        return Rect(bounds.origin.x + (w - size.width) / 2, bounds.origin.y + (h - size.height) / 2,
                    size.width, size.height);
    }
    // Every other gravity keeps the image's own size, centred. Names containing Left or Right pin
    // x to that edge, and names starting with top or bottom pin y.
    double x = bounds.origin.x + (w - image.width) / 2, y = bounds.origin.y + (h - image.height) / 2;
    if (gravity.find("Left") != std::string::npos || gravity == kCAGravityLeft) x = bounds.origin.x;
    if (gravity.find("Right") != std::string::npos || gravity == kCAGravityRight)
        x = bounds.maxX() - image.width;
    // The phone's "top" is the far edge in its flipped layer space; on screen, with y down, it is the top.
    if (gravity.rfind("top", 0) == 0) y = bounds.origin.y;
    if (gravity.rfind("bottom", 0) == 0) y = bounds.maxY() - image.height;
    return Rect(x, y, image.width, image.height);
}

void drawShadow(cairo_t* cr, const LayerProperties& p, bool hasShape) {
    // No shadow is drawn when the combined alpha is zero, or when there is neither a shadow path
    // nor a visible shape to cast it.
    double alpha = p.shadowOpacity * p.shadowColor.alpha();
    if (alpha <= 0) return;
    if (!p.shadowPath && !hasShape) return;
    cairo_save(cr);
    cairo_translate(cr, p.shadowOffset.width, p.shadowOffset.height);
    auto shape = [&] {
        cairo_new_path(cr);
        if (p.shadowPath)
            render::appendPath(cr, *p.shadowPath);
        else
            roundedRectPath(cr, p.bounds, p.cornerRadius);
    };
    // No blur in cairo: a few widening, fainter rims stand in for the soft edge.
    int rims = p.shadowRadius > 0 ? 4 : 0;
    // The colour is made opaque so that only the computed alpha values apply and the colour's own
    // alpha is not counted twice.
    Color color = p.shadowColor.colorWithAlphaComponent(1);
    // With shadowRadius 8 there are 4 rims of width 16, 12, 8 and 4, each at alpha/5, widest
    // first. Overlaps build up darker toward the shape. A radius of 0 skips the rims and fills at
    // full alpha.
    for (int i = rims; i >= 1; --i) {
        shape();
        cairo_set_line_width(cr, 2 * p.shadowRadius * i / rims);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        render::setSource(cr, color, alpha / (rims + 1));
        cairo_stroke(cr);
    }
    shape();
    render::setSource(cr, color, rims ? alpha * 0.6 : alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawLayer(cairo_t* cr, Layer& layer, double time);

// The layer's look and its sublayers, in its own coordinates.
void drawContents(cairo_t* cr, Layer& layer, const LayerProperties& p, double time) {
    // A non-null view means the layer backs a view: its drawRect does the drawing instead of the
    // layer's own drawInCurrentContext.
    View* view = layer.owningView();
    bool hasBackground =
        p.backgroundColor && (p.backgroundColor->alpha() > 0 || p.backgroundColor->patternImage());
    // The shadow is drawn before the masksToBounds clip, so it can fall outside the bounds.
    drawShadow(cr, p, hasBackground || p.contents || p.borderWidth > 0);

    cairo_save(cr);
    if (p.masksToBounds) {
        roundedRectPath(cr, p.bounds, p.cornerRadius);
        cairo_clip(cr);
    }
    if (hasBackground) {
        roundedRectPath(cr, p.bounds, p.cornerRadius);
        render::fillWithColor(cr, *p.backgroundColor);
    }
    if (p.contents) {
        Size imageSize = p.contents->size();
        render::drawImage(cr, *p.contents, contentsRect(p.bounds, imageSize, p.contentsGravity));
    }
    {
        // A view's own drawing goes to its bounds only, like a backing store; a shape layer's stroke may
        // overhang.
        cairo_save(cr);
        if (view) {
            cairo_rectangle(cr, p.bounds.origin.x, p.bounds.origin.y, p.bounds.size.width,
                            p.bounds.size.height);
            cairo_clip(cr);
        }
        // The push makes the cairo context the current graphics context for drawRect and
        // drawInCurrentContext. The pop must pair with it before the restore.
        GraphicsPushContext(render::makeGraphicsContext(cr));
        if (view)
            view->drawRect(p.bounds);
        else
            layer.drawInCurrentContext();
        GraphicsPopContext();
        cairo_restore(cr);
    }
    if (p.borderWidth > 0 && p.borderColor.alpha() > 0) {
        // The stroke is centred on a rect inset by half the border width, so it lies entirely
        // inside the bounds. The radius shrinks by the same amount: width 2 with radius 10 strokes
        // a rect inset by 1 with radius 9.
        Rect inner = RectInset(p.bounds, p.borderWidth / 2, p.borderWidth / 2);
        if (!RectIsNull(inner)) {
            roundedRectPath(cr, inner, std::max(0.0, p.cornerRadius - p.borderWidth / 2));
            cairo_set_line_width(cr, p.borderWidth);
            render::strokeWithColor(cr, p.borderColor);
        }
    }
    if (!layer.sublayers().empty()) {
        cairo_save(cr);
        // The sublayer transform applies about the anchor point: translate to the anchor,
        // transform, then translate back.
        if (!Transform3DIsIdentity(p.sublayerTransform)) {
            double ax = p.bounds.origin.x + p.anchorPoint.x * p.bounds.size.width;
            double ay = p.bounds.origin.y + p.anchorPoint.y * p.bounds.size.height;
            cairo_translate(cr, ax, ay);
            concat(cr, Transform3DGetAffineTransform(p.sublayerTransform));
            cairo_translate(cr, -ax, -ay);
        }
        // Sorting a copy leaves the layer's own order alone. stable_sort keeps insertion order for
        // equal zPosition, and lower z is drawn first, so it ends up behind.
        auto sublayers = layer.sublayers();
        std::stable_sort(sublayers.begin(), sublayers.end(), [](const LayerPtr& a, const LayerPtr& b) {
            return a->zPosition() < b->zPosition();
        });
        for (const auto& sublayer : sublayers) drawLayer(cr, *sublayer, time);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// Draws a layer placed in its superlayer's coordinates: transform about the anchor point, group opacity.
void drawPlaced(cairo_t* cr, Layer& layer, const LayerProperties& p, double time, bool ignoreHidden) {
    // ignoreHidden lets a root be drawn even when it is hidden.
    if (!ignoreHidden && p.hidden) return;
    TransitionState transition = layer.transitionState(time);
    double opacity = p.opacity * transition.alpha;
    // Views below alpha 0.01 are not drawn, as they take no touches.
    if (opacity < 0.01 && layer.owningView()) return;
    if (opacity <= 0) return;
    cairo_save(cr);
    // Position is where the anchor point lands in the superlayer. For bounds (0,0,100,50), anchor
    // (0.5,0.5) and position (200,100), the translations put the bounds origin at (150,75), with
    // the transform pivoting on the anchor.
    cairo_translate(cr, p.position.x, p.position.y);
    if (!Transform3DIsIdentity(p.transform)) concat(cr, Transform3DGetAffineTransform(p.transform));
    cairo_translate(cr, -p.anchorPoint.x * p.bounds.size.width - p.bounds.origin.x,
                    -p.anchorPoint.y * p.bounds.size.height - p.bounds.origin.y);
    if (transition.active) cairo_translate(cr, transition.offset.x, transition.offset.y);
    // A group composites overlapping children once and then fades them together. Full opacity
    // skips the extra surface.
    bool group = opacity < 1;
    if (group) cairo_push_group(cr);
    drawContents(cr, layer, p, time);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
    cairo_restore(cr);
}

void drawLayer(cairo_t* cr, Layer& layer, double time) {
    drawPlaced(cr, layer, layer.presentationProperties(time), time, false);
}

// A bitmap and a cairo context drawing into it in points.
struct Canvas {
    Bitmap bitmap;
    render::CairoContext cr;

    // The pixels, once the context is done with them.
    Bitmap finish() {
        // The context is released and the surface flushed so every pending stroke reaches the
        // pixels. The bitmap is moved out, so the canvas is spent afterwards.
        cr.reset();
        cairo_surface_flush(render::cairoSurface(bitmap));
        return std::move(bitmap);
    }
};

Canvas makeCanvas(Size size, double scale) {
    // Rounding up counts partial pixels and negative sizes clamp to zero: 100.3 points at scale 2
    // give 201 pixels.
    int width = std::max(0, static_cast<int>(std::ceil(size.width * scale)));
    int height = std::max(0, static_cast<int>(std::ceil(size.height * scale)));
    Canvas canvas{Bitmap(width, height), nullptr};
    // The context is created only after the bitmap sits inside the canvas, because it draws into
    // that bitmap's surface.
    canvas.cr.reset(cairo_create(render::cairoSurface(canvas.bitmap)));
    cairo_scale(canvas.cr.get(), scale, scale);
    return canvas;
}

// The tree of a root drawn in the root's own coordinates (its position and hidden flag do not apply).
void drawRoot(cairo_t* cr, Layer& layer, double time) {
    LayerProperties p = layer.presentationProperties(time);
    // Putting position at the anchor's spot in the root's own bounds, with an identity transform,
    // makes drawPlaced's translations cancel out. Bounds coordinates then map straight onto the
    // canvas.
    p.position = Point{p.anchorPoint.x * p.bounds.size.width + p.bounds.origin.x,
                       p.anchorPoint.y * p.bounds.size.height + p.bounds.origin.y};
    p.transform = Transform3DIdentity;
    drawPlaced(cr, layer, p, time, true);
}

}  // namespace

Bitmap snapshotView(View& view, double scale) {
    NS_ASSERT_MAIN_THREAD();
    // A scale of zero or less means the main screen's scale.
    if (scale <= 0) scale = Screen::mainScreen().scale();
    // Layout runs first so the frames drawn are current.
    view.layoutIfNeeded();
    Canvas canvas = makeCanvas(view.bounds().size, scale);
    drawRoot(canvas.cr.get(), *view.layer(), ns::currentClock().now());
    return canvas.finish();
}

void drawAhead(View& view) {
    NS_ASSERT_MAIN_THREAD();
    const double scale = Screen::mainScreen().scale();
    view.layoutIfNeeded();
    // One point at screen scale is a single pixel. The pixels are thrown away; only what drawing
    // does to the views matters.
    Canvas canvas = makeCanvas(Size{1 / scale, 1 / scale}, scale);
    drawRoot(canvas.cr.get(), *view.layer(), ns::currentClock().now());
}

Bitmap snapshot(const Window& window) {
    // Scale 0 selects the screen's scale.
    return snapshotView(const_cast<Window&>(window), 0);
}

Bitmap snapshotScreen() {
    NS_ASSERT_MAIN_THREAD();
    Screen& screen = Screen::mainScreen();
    double scale = screen.scale();
    Rect bounds = screen.bounds();
    Canvas canvas = makeCanvas(bounds.size, scale);
    cairo_t* cr = canvas.cr.get();
    // The screen starts black beneath all windows.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    double time = ns::currentClock().now();
    Application& application = Application::sharedApplication();
    // The status bar sits at its own level: windows below it are covered by it, windows above it (the app's
    // start-up pages, alerts) cover it.
    Rect bar = application.statusBarFrame();
    bool barDrawn = false;
    auto drawStatusBar = [&] {
        // The flag is set even for a zero-height bar, so the bar is placed only once.
        barDrawn = true;
        if (bar.size.height <= 0) return;
        // A plain bar: light over the content for the default style, dark for light content.
        bool light = application.statusBarStyle() != UIStatusBarStyleDefault;
        cairo_rectangle(cr, bar.origin.x, bar.origin.y, bar.size.width, bar.size.height);
        if (light)
            cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
        else
            cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_fill(cr);
    };
    for (const auto& window : application.windows()) {  // by level, back to front
        // The bar is drawn just before the first window above status-bar level, covering every
        // window drawn so far.
        if (!barDrawn && window->windowLevel() > UIWindowLevelStatusBar) drawStatusBar();
        window->layoutIfNeeded();
        drawLayer(cr, *window->layer(), time);
    }
    // When no window is above the bar's level, the bar goes on top of everything.
    if (!barDrawn) drawStatusBar();
    return canvas.finish();
}

void renderLayerInCurrentContext(Layer& layer) {
    auto context = GraphicsGetCurrentContext();
    // Nothing is drawn without a current context, or when that context has no cairo context behind
    // it. The save/restore pair leaves the caller's cairo state as it was.
    if (!context) return;
    cairo_t* cr = render::cairoContext(*context);
    if (!cr) return;
    cairo_save(cr);
    drawRoot(cr, layer, ns::currentClock().now());
    cairo_restore(cr);
}

}  // namespace ui
