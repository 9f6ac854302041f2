#pragma once
// Pixels: 32-bit ARGB with premultiplied alpha, in device pixels. Copies share the pixels; whoever writes
// into them (an image context, the window renderer) owns the only copy while drawing. Any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "Foundation/UniqueHandle.h"
#include "Foundation/Value.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui::render::detail {

// cairo's count of references to a surface, kept out of this header for the bitmap's owner below.
void referenceSurface(cairo_surface_t* surface);
void releaseSurface(cairo_surface_t* surface);
using SurfaceHandle = ns::RefHandle<cairo_surface_t, referenceSurface, releaseSurface>;

}  // namespace ui::render::detail

namespace ui {

// One pixel with straight (not premultiplied) components, 0-255.
struct RGBA {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const RGBA&, const RGBA&) = default;
};

class Bitmap {
public:
    Bitmap() = default;             // no pixels
    Bitmap(int width, int height);  // transparent; sizes below 0 count as 0
    static Bitmap copyOf(const Bitmap& other);

    int width() const;
    int height() const;
    int stride() const;  // bytes per row
    bool empty() const { return width() == 0 || height() == 0; }

    // The pixel at (x, y) from the top-left; transparent outside the bitmap.
    RGBA pixelAt(int x, int y) const;
    const std::uint8_t* data() const;

    // PNG with alpha. None for an empty bitmap.
    std::optional<ns::Data> PNGData() const;
    // Written under a temporary name and renamed, so a crash never leaves half a file.
    bool writePNG(const std::string& path) const;

    // Internal (see CairoAccess.h).
    explicit Bitmap(render::detail::SurfaceHandle surface) : surface_(std::move(surface)) {}
    cairo_surface_t* surface() const { return surface_.get(); }

private:
    render::detail::SurfaceHandle surface_;
};

}  // namespace ui
