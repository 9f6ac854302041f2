#include "Render/Bitmap.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <vector>

#include "Foundation/ProcessWide.h"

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

// The pixels of bitmaps that went away, kept for the next bitmap of about the same size. Memory new to the
// process costs a page fault per page when first touched (in a virtual machine, tens of microseconds each),
// which a frame that draws a row's new picture, or the window's pixels every frame, cannot afford; pixels
// handed back and taken again cost only their clearing. The newest are taken first, and the oldest let go
// beyond the limit. Any thread.
class PixelPool {
public:
    // Held by the caller while it takes or gives: a test's reset may drop the pool meanwhile, and bitmaps
    // kept in static caches hand their pixels back at exit.
    static std::shared_ptr<PixelPool> shared() {
        static ns::ProcessWide<std::shared_ptr<PixelPool>> pool("PixelPool::shared",
                                                                [] { return std::make_shared<PixelPool>(); });
        return pool.get();
    }
    PixelPool() = default;
    PixelPool(const PixelPool&) = delete;
    PixelPool& operator=(const PixelPool&) = delete;
    ~PixelPool() {
        for (const Buffer& buffer : free_) std::free(buffer.data);
    }

    // Room for `bytes` of cleared pixels, reused where the pool has some; `capacity` is set to the room's
    // size (sizes are rounded up to one of a few classes per power of two, so pictures of nearly the same
    // size share their pixels). None when memory ran out.
    unsigned char* take(std::size_t bytes, std::size_t& capacity) {
        capacity = sizeClass(bytes);
        {
            std::lock_guard lock(mutex_);
            for (auto it = free_.rbegin(); it != free_.rend(); ++it) {
                if (it->capacity != capacity) continue;
                unsigned char* data = it->data;
                kept_ -= capacity;
                free_.erase(std::next(it).base());
                std::memset(data, 0, bytes);
                return data;
            }
        }
        return static_cast<unsigned char*>(std::calloc(capacity, 1));
    }

    // Pixels taken with `capacity`, back for the next bitmap.
    void give(unsigned char* data, std::size_t capacity) {
        std::vector<unsigned char*> dropped;
        {
            std::lock_guard lock(mutex_);
            if (capacity > kKeptAtMost) {
                dropped.push_back(data);
            } else {
                free_.push_back({data, capacity});
                kept_ += capacity;
                while (kept_ > kKeptAtMost) {
                    dropped.push_back(free_.front().data);
                    kept_ -= free_.front().capacity;
                    free_.pop_front();
                }
            }
        }
        for (unsigned char* d : dropped) std::free(d);
    }

private:
    static constexpr std::size_t kKeptAtMost = std::size_t(24) << 20;

    // The size rounded up to an eighth of its power of two (at least a page).
    static std::size_t sizeClass(std::size_t bytes) {
        std::size_t power = 4096;
        while (power < bytes) power <<= 1;
        const std::size_t step = std::max<std::size_t>(4096, power / 8);
        return (bytes + step - 1) / step * step;
    }
    struct Buffer {
        unsigned char* data;
        std::size_t capacity;
    };
    std::mutex mutex_;
    std::deque<Buffer> free_;
    std::size_t kept_ = 0;
};

struct PooledPixels {
    unsigned char* data;
    std::size_t capacity;
};

const cairo_user_data_key_t pooledPixelsKey{};

void handBack(void* pixels) {
    auto* pooled = static_cast<PooledPixels*>(pixels);
    PixelPool::shared()->give(pooled->data, pooled->capacity);
    delete pooled;
}

using render::detail::SurfaceHandle;

// A surface over pooled pixels; none when the size is empty or too large for cairo.
SurfaceHandle makePooledSurface(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0 || width > 32767 || height > 32767) return {};
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    std::size_t capacity = 0;
    unsigned char* data = PixelPool::shared()->take(bytes, capacity);
    if (!data) return {};
    SurfaceHandle surface = SurfaceHandle::adopt(
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride));
    auto pooled = std::make_unique<PooledPixels>(PooledPixels{data, capacity});
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface.get(), &pooledPixelsKey, pooled.get(), handBack) !=
            CAIRO_STATUS_SUCCESS) {
        surface = {};
        PixelPool::shared()->give(data, capacity);
        return {};
    }
    pooled.release();
    return surface;
}

SurfaceHandle makeSurface(int width, int height) {
    SurfaceHandle surface = makePooledSurface(width, height);
    if (!surface)
        surface = SurfaceHandle::adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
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
