#include "Render/ImageCodec.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <string_view>

namespace ui::render::detail {

namespace {

// The loader is chosen from the leading bytes, never by gdk-pixbuf's own guessing: outside data must not
// reach loaders for formats the phone does not read (SVG, XPM, icons ...).
const char* loaderTypeFor(const std::uint8_t* bytes, std::size_t length) {
    auto startsWith = [&](std::string_view magic) {
        return length >= magic.size() && std::memcmp(bytes, magic.data(), magic.size()) == 0;
    };
    using namespace std::string_view_literals;
    if (startsWith("\x89PNG\r\n\x1a\n"sv)) return "png";
    if (startsWith("\xff\xd8\xff"sv)) return "jpeg";
    if (startsWith("GIF87a"sv) || startsWith("GIF89a"sv)) return "gif";
    if (startsWith("BM"sv)) return "bmp";
    if (startsWith("II*\0"sv) || startsWith("MM\0*"sv)) return "tiff";
    return nullptr;
}

Bitmap bitmapFromPixbuf(const GdkPixbuf* pixbuf) {
    int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf), rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) return Bitmap();
    Bitmap bitmap(width, height);
    if (bitmap.empty()) return bitmap;
    cairo_surface_t* surface = bitmap.surface();
    cairo_surface_flush(surface);
    unsigned char* to = cairo_image_surface_get_data(surface);
    int toStride = cairo_image_surface_get_stride(surface);
    const guint8* from = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < height; ++y) {
        const guint8* source = from + std::size_t(y) * rowstride;
        auto* target = reinterpret_cast<std::uint32_t*>(to + std::size_t(y) * toStride);
        if (!hasAlpha) {
            // Opaque (every JPEG): nothing to premultiply, a plain repacking the compiler can vectorise.
            for (int x = 0; x < width; ++x, source += channels)
                target[x] = 0xFF000000u | std::uint32_t{source[0]} << 16 | std::uint32_t{source[1]} << 8 |
                            std::uint32_t{source[2]};
            continue;
        }
        for (int x = 0; x < width; ++x, source += channels) {
            std::uint32_t a = source[3];
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            target[x] = (a << 24) | (premultiply(source[0]) << 16) | (premultiply(source[1]) << 8) |
                        premultiply(source[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return bitmap;
}

GdkPixbuf* pixbufFromBitmap(const Bitmap& bitmap) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, bitmap.width(), bitmap.height());
    if (!pixbuf) return nullptr;
    guint8* to = gdk_pixbuf_get_pixels(pixbuf);
    int toStride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* source =
            reinterpret_cast<const std::uint32_t*>(bitmap.data() + std::size_t(y) * bitmap.stride());
        guint8* target = to + std::size_t(y) * toStride;
        // No alpha in JPEG: the premultiplied colour is the picture laid over black.
        for (int x = 0; x < bitmap.width(); ++x, target += 3) {
            target[0] = (source[x] >> 16) & 0xff;
            target[1] = (source[x] >> 8) & 0xff;
            target[2] = source[x] & 0xff;
        }
    }
    return pixbuf;
}

std::vector<DecodedFrame> framesOfAnimation(GdkPixbufAnimation* animation, std::size_t frameCount) {
    std::vector<DecodedFrame> frames;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    // The iterator walks the animation in time; a fixed start keeps it independent of the wall clock.
    GTimeVal time{1000000, 0};
    GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &time);
    for (std::size_t i = 0; i < frameCount; ++i) {
        GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter);
        if (!pixbuf) break;
        int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
        frames.push_back({bitmapFromPixbuf(pixbuf), delay > 0 ? delay / 1000.0 : 0});
        if (delay < 0) break;  // the last frame stays for ever
        g_time_val_add(&time, glong(delay) * 1000);
        gdk_pixbuf_animation_iter_advance(iter, &time);
    }
    g_object_unref(iter);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return frames;
}

}  // namespace

std::size_t countGifFrames(const std::uint8_t* bytes, std::size_t length) {
    if (length < 13 || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0))
        return 0;
    std::size_t at = 13;
    if (bytes[10] & 0x80) at += 3u << ((bytes[10] & 7) + 1);
    // Sub-blocks: a length byte, that many bytes, until a zero length. False when the data ends first.
    auto skipSubBlocks = [&]() {
        while (at < length) {
            std::size_t size = bytes[at++];
            if (size == 0) return true;
            at += size;
        }
        return false;
    };
    std::size_t frames = 0;
    while (at < length) {
        std::uint8_t introducer = bytes[at++];
        if (introducer == 0x3b) break;  // trailer
        if (introducer == 0x21) {       // extension: label, then sub-blocks
            ++at;
            if (!skipSubBlocks()) break;
        } else if (introducer == 0x2c) {  // image descriptor, optional local table, code size, data
            if (at + 9 > length) break;
            std::uint8_t packed = bytes[at + 8];
            at += 9;
            if (packed & 0x80) at += 3u << ((packed & 7) + 1);
            ++at;  // minimum code size
            if (!skipSubBlocks()) break;
            ++frames;
        } else {
            break;
        }
    }
    return frames;
}

namespace {

struct SizeLimit {
    int maximumWidth = 0;
    int maximumHeight = 0;
    bool refused = false;
};

// Called once the header is read, before the loader takes memory for the pixels. A requested size of 0 x 0
// makes the loader give up with an error instead of allocating.
void refuseOversize(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* limit = static_cast<SizeLimit*>(data);
    if ((limit->maximumWidth > 0 && width > limit->maximumWidth) ||
        (limit->maximumHeight > 0 && height > limit->maximumHeight)) {
        limit->refused = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

}  // namespace

std::vector<DecodedFrame> decodeImage(const std::uint8_t* bytes, std::size_t length, int maximumWidth,
                                      int maximumHeight) {
    const char* type = loaderTypeFor(bytes, length);
    if (!type) return {};
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
    if (!loader) return {};
    SizeLimit limit{maximumWidth, maximumHeight};
    if (maximumWidth > 0 || maximumHeight > 0)
        g_signal_connect(loader, "size-prepared", G_CALLBACK(refuseOversize), &limit);
    bool loaded = gdk_pixbuf_loader_write(loader, bytes, length, nullptr);
    loaded = gdk_pixbuf_loader_close(loader, nullptr) && loaded && !limit.refused;
    std::vector<DecodedFrame> frames;
    if (loaded) {
        GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader);
        std::size_t gifFrames = std::strcmp(type, "gif") == 0 ? countGifFrames(bytes, length) : 0;
        if (animation && !gdk_pixbuf_animation_is_static_image(animation) && gifFrames > 1) {
            frames = framesOfAnimation(animation, gifFrames);
        } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
            // Photos carry their camera orientation; the picture is handed on upright.
            GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(pixbuf);
            frames.push_back({bitmapFromPixbuf(upright ? upright : pixbuf), 0});
            if (upright) g_object_unref(upright);
        }
    }
    g_object_unref(loader);
    for (const DecodedFrame& frame : frames) {
        if (frame.bitmap.empty()) return {};
    }
    return frames;
}

std::optional<ns::Data> encodeJPEG(const Bitmap& bitmap, int quality) {
    if (bitmap.empty()) return std::nullopt;
    GdkPixbuf* pixbuf = pixbufFromBitmap(bitmap);
    if (!pixbuf) return std::nullopt;
    gchar* buffer = nullptr;
    gsize size = 0;
    std::string qualityText = std::to_string(quality < 0 ? 0 : quality > 100 ? 100 : quality);
    bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality",
                                           qualityText.c_str(), nullptr);
    g_object_unref(pixbuf);
    if (!saved) return std::nullopt;
    ns::Data data(reinterpret_cast<std::uint8_t*>(buffer), reinterpret_cast<std::uint8_t*>(buffer) + size);
    g_free(buffer);
    return data;
}

}  // namespace ui::render::detail
