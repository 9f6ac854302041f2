#pragma once
// For the view renderer only: the cairo side of contexts, bitmaps, images, colours and paths. App code never
// includes this.

#include <cairo.h>

#include <functional>

#include "Foundation/UniqueHandle.h"
#include "Render/Bitmap.h"
#include "Render/Color.h"
#include "Render/GraphicsContext.h"
#include "Render/Image.h"

namespace ui {
class BezierPath;
}

namespace ui::render {

// Owners of cairo's objects. A pattern several graphics states keep is shared by reference; the surface owner
// is the one bitmaps hold.
using CairoContext = ns::UniqueHandle<cairo_t, cairo_destroy>;
using CairoPath = ns::UniqueHandle<cairo_path_t, cairo_path_destroy>;
using CairoPattern = ns::UniqueHandle<cairo_pattern_t, cairo_pattern_destroy>;
using SharedCairoPattern = ns::RefHandle<cairo_pattern_t, cairo_pattern_reference, cairo_pattern_destroy>;
using detail::SurfaceHandle;

// A drawing context over the renderer's cairo context (referenced while the context lives); its user space
// starts as cr's current one, in points. Push it around drawRect with GraphicsPushContext /
// GraphicsPopContext.
GraphicsContextPtr makeGraphicsContext(cairo_t* cr);
cairo_t* cairoContext(const GraphicsContext& context);

cairo_surface_t* cairoSurface(
    const Bitmap& bitmap);  // borrowed; flush / mark dirty around direct pixel access
Bitmap bitmapWithSurface(cairo_surface_t* surface);  // takes a reference; an ARGB32 image surface

// cr's source: the colour with its alpha times `alpha`; pattern colours tile from the user-space origin.
void setSource(cairo_t* cr, const Color& color, double alpha = 1.0);
// Fill or stroke cr's current path with the colour (pattern colours included) and consume the path.
void fillWithColor(cairo_t* cr, const Color& color, double alpha = 1.0);
void strokeWithColor(cairo_t* cr, const Color& color, double alpha = 1.0);

// The image upright in rect of cr's user space, caps honoured (the first frame of an animated one).
void drawImage(cairo_t* cr, const Image& image, const Rect& rect, double alpha = 1.0);

// Appends the path to cr's current path.
void appendPath(cairo_t* cr, const BezierPath& path);

// Runs `draw` so that the context's image-mask clips and blend mode apply to what it paints; `draw` gets the
// context's alpha to fold into its source. The current path is kept.
void paint(GraphicsContext& context, const std::function<void(cairo_t*, double alpha)>& draw);

}  // namespace ui::render
