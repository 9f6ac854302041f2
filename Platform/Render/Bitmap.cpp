#include "Render/Bitmap.h"

#include <cairo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ui::render::detail {

void referenceSurface(cairo_surface_t* surface) {
    cairo_surface_reference(surface);
}

void releaseSurface(cairo_surface_t* surface) {
    cairo_surface_destroy(surface);
}

}  // namespace ui::render::detail

namespace ui {

namespace {

using render::detail::SurfaceHandle;

SurfaceHandle makeSurface(int width, int height) {
    SurfaceHandle surface =
        SurfaceHandle::adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        // Too large for cairo: fall back to no pixels rather than an error surface every caller must check.
        surface = SurfaceHandle::adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
    }
    return surface;
}

cairo_status_t appendToData(void* closure, const unsigned char* bytes, unsigned int length) {
    auto* data = static_cast<ns::Data*>(closure);
    data->insert(data->end(), bytes, bytes + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Bitmap::Bitmap(int width, int height)
    : surface_(makeSurface(width < 0 ? 0 : width, height < 0 ? 0 : height)) {}

Bitmap Bitmap::copyOf(const Bitmap& other) {
    Bitmap copy(other.width(), other.height());
    if (copy.empty()) return copy;
    cairo_surface_flush(other.surface());
    cairo_surface_flush(copy.surface());
    const unsigned char* from = cairo_image_surface_get_data(other.surface());
    unsigned char* to = cairo_image_surface_get_data(copy.surface());
    int fromStride = other.stride(), toStride = copy.stride();
    for (int y = 0; y < copy.height(); ++y) {
        std::memcpy(to + y * toStride, from + y * fromStride, std::size_t(copy.width()) * 4);
    }
    cairo_surface_mark_dirty(copy.surface());
    return copy;
}

int Bitmap::width() const {
    return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0;
}

int Bitmap::height() const {
    return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0;
}

int Bitmap::stride() const {
    return surface_ ? cairo_image_surface_get_stride(surface_.get()) : 0;
}

const std::uint8_t* Bitmap::data() const {
    if (!surface_) return nullptr;
    cairo_surface_flush(surface_.get());
    return cairo_image_surface_get_data(surface_.get());
}

RGBA Bitmap::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return {};
    std::uint32_t argb;
    std::memcpy(&argb, data() + std::size_t(y) * stride() + std::size_t(x) * 4, 4);
    std::uint8_t a = argb >> 24;
    if (a == 0) return {};
    auto straight = [a](std::uint32_t premultiplied) {
        return std::uint8_t((premultiplied * 255 + a / 2) / a);
    };
    return RGBA{straight((argb >> 16) & 0xff), straight((argb >> 8) & 0xff), straight(argb & 0xff), a};
}

std::optional<ns::Data> Bitmap::PNGData() const {
    if (empty()) return std::nullopt;
    ns::Data data;
    if (cairo_surface_write_to_png_stream(surface_.get(), appendToData, &data) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return data;
}

bool Bitmap::writePNG(const std::string& path) const {
    std::optional<ns::Data> png = PNGData();
    if (!png) return false;
    static std::atomic<unsigned> counter{0};
    std::string temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(png->data(), 1, png->size(), file) == png->size();
    written = (std::fclose(file) == 0) && written;
    std::error_code error;
    if (written) std::filesystem::rename(temporary, path, error);
    if (!written || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace ui
