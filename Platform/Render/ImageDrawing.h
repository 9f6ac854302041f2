#pragma once
// Internal: painting a region of a bitmap into a rectangle of a cairo user space.

#include <cairo.h>

#include "Render/Bitmap.h"
#include "Render/Geometry.h"

namespace ui::render::detail {

// The pixels (sx, sy, sw, sh) of the bitmap scaled into dest; `flipped` puts their first row at the bottom of
// dest. Edges are padded, not faded, so neighbouring pieces meet cleanly.
void paintBitmapRegion(cairo_t* cr, const Bitmap& bitmap, int sx, int sy, int sw, int sh, const Rect& dest,
                       double alpha, bool flipped);

}  // namespace ui::render::detail
