/*
 * Paints bitmap regions scaled into destination rectangles through cairo, and draws an Image
 * either whole or, when it is resizable, as nine pieces. For the nine-piece case drawImage runs
 * splitAxis once per axis to get three spans across and three down, paints every row and column
 * pair through paintBitmapRegion into one group, then paints that group once with the caller's
 * alpha.
 */
#include "Render/ImageDrawing.h"

#include <algorithm>
#include <cmath>

#include "Render/CairoAccess.h"

namespace ui::render::detail {

void paintBitmapRegion(cairo_t* cr, const Bitmap& bitmap, int sx, int sy, int sw, int sh, const Rect& dest,
                       double alpha, bool flipped) {
    if (bitmap.empty() || sw <= 0 || sh <= 0 || !(dest.size.width > 0) || !(dest.size.height > 0)) return;
    // A view of just the requested pixels, so the padded edge repeats the region's own border
    // pixels rather than showing pixels of the bitmap beyond it.
    auto region = SurfaceHandle::adopt(cairo_surface_create_for_rectangle(bitmap.surface(), sx, sy, sw, sh));
    CairoPattern pattern(cairo_pattern_create_for_surface(region.get()));
    // The matrix maps user space to pattern space: with sw 10 into a dest 20 wide at x 5, user x
    // 25 becomes (25 - 5) * 0.5 = 10, the region's right edge.
    double scaleX = sw / dest.size.width, scaleY = sh / dest.size.height;
    cairo_matrix_t matrix;
    if (flipped) {
        // Flipped: pattern y = scaleY * (dest bottom - user y), so the dest's bottom edge reads
        // the region's first row.
        cairo_matrix_init(&matrix, scaleX, 0, 0, -scaleY, -scaleX * dest.origin.x,
                          scaleY * (dest.origin.y + dest.size.height));
    } else {
        cairo_matrix_init(&matrix, scaleX, 0, 0, scaleY, -scaleX * dest.origin.x, -scaleY * dest.origin.y);
    }
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, dest.origin.x, dest.origin.y, dest.size.width, dest.size.height);
    // The clip bounds cairo_paint to dest, since the padded pattern would otherwise cover the
    // whole clip; cairo_restore removes it again.
    cairo_clip(cr);
    cairo_set_source(cr, pattern.get());
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace ui::render::detail

namespace ui::render {

namespace {

struct Span {
    int source = 0, sourceLength = 0;  // pixels
    double dest = 0, destLength = 0;   // points
};

// Splits one axis into fixed start cap, stretched middle, fixed end cap. Caps shrink in proportion when the
// destination is shorter than both; a middle with no pixels of its own stretches the pixel after the start
// cap.
void splitAxis(int pixels, double scale, double startCap, double endCap, double dest, double destLength,
               Span spans[3]) {
    // Caps are in points and the bitmap is in pixels; the end cap is clamped to what the start cap
    // leaves. With 30 pixels, scale 2 and caps of 10 and 10, start is 20 and end is clamped to 10.
    int start = std::clamp(int(std::lround(startCap * scale)), 0, pixels);
    int end = std::clamp(int(std::lround(endCap * scale)), 0, pixels - start);
    double destStart = startCap, destEnd = endCap;
    // Caps of 10 and 10 into a length of 15 give a factor of 0.75, so each cap takes 7.5 and the
    // middle gets 0.
    if (destStart + destEnd > destLength && destStart + destEnd > 0) {
        double factor = destLength / (destStart + destEnd);
        destStart *= factor;
        destEnd *= factor;
    }
    int middle = pixels - start - end;
    int middleSource = start;
    // With no middle pixels the middle samples one pixel at start, or the last pixel when the
    // start cap takes them all.
    if (middle <= 0) {
        middleSource = std::min(start, pixels - 1);
        middle = 1;
    }
    spans[0] = {0, start, dest, destStart};
    spans[1] = {middleSource, middle, dest + destStart, destLength - destStart - destEnd};
    spans[2] = {pixels - end, end, dest + destLength - destEnd, destEnd};
}

}  // namespace

void drawImage(cairo_t* cr, const Image& image, const Rect& rect, double alpha) {
    const Bitmap& bitmap = image.bitmap();
    Rect dest = RectStandardize(rect);
    if (bitmap.empty() || RectIsEmpty(dest)) return;
    if (!image.isResizable()) {
        detail::paintBitmapRegion(cr, bitmap, 0, 0, bitmap.width(), bitmap.height(), dest, alpha, false);
        return;
    }
    const EdgeInsets& caps = image.capInsets();
    Span columns[3], rows[3];
    splitAxis(bitmap.width(), image.scale(), caps.left, caps.right, dest.origin.x, dest.size.width, columns);
    splitAxis(bitmap.height(), image.scale(), caps.top, caps.bottom, dest.origin.y, dest.size.height, rows);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, dest.origin.x, dest.origin.y, dest.size.width, dest.size.height);
    cairo_clip(cr);
    // Pieces meet at fractional pixels; adding their coverage makes the seams as solid as the pieces.
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (const Span& row : rows) {
        for (const Span& column : columns) {
            detail::paintBitmapRegion(
                cr, bitmap, column.source, row.source, column.sourceLength, row.sourceLength,
                Rect(column.dest, row.dest, column.destLength, row.destLength), 1.0, false);
        }
    }
    cairo_pop_group_to_source(cr);
    // The alpha is applied once to the assembled group, so overlapping seams are not faded twice.
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace ui::render
