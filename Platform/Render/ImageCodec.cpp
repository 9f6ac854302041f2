#include "Render/ImageCodec.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
// libjpeg's headers need FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <bit>
#include <cstring>
#include <string_view>

#include "Foundation/UniqueHandle.h"
#include "Render/GObjectHandle.h"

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

GObjectHandle<GdkPixbuf> pixbufFromBitmap(const Bitmap& bitmap) {
    GObjectHandle<GdkPixbuf> pixbuf(
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, bitmap.width(), bitmap.height()));
    if (!pixbuf) return nullptr;
    guint8* to = gdk_pixbuf_get_pixels(pixbuf.get());
    int toStride = gdk_pixbuf_get_rowstride(pixbuf.get());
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
    GObjectHandle<GdkPixbufAnimationIter> iter(gdk_pixbuf_animation_get_iter(animation, &time));
    for (std::size_t i = 0; i < frameCount; ++i) {
        GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter.get());
        if (!pixbuf) break;
        int delay = gdk_pixbuf_animation_iter_get_delay_time(iter.get());
        frames.push_back({bitmapFromPixbuf(pixbuf), delay > 0 ? delay / 1000.0 : 0});
        if (delay < 0) break;  // the last frame stays for ever
        g_time_val_add(&time, glong(delay) * 1000);
        gdk_pixbuf_animation_iter_advance(iter.get(), &time);
    }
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

// --- JPEG straight into the bitmap's pixels
//
// A JPEG is opaque, so libjpeg-turbo can write it in cairo's own layout (ARGB32, alpha 0xFF, which needs no
// premultiplying): no pixbuf, no repacking copy, no zero fill of memory about to be overwritten. What this
// path does not do (CMYK pictures, a camera orientation to apply) goes to gdk-pixbuf as before.

enum class JPEGOutcome { Decoded, Refused, UseGdkPixbuf };

struct JPEGErrors {
    jpeg_error_mgr manager;  // first: libjpeg hands callbacks a pointer to it
    std::jmp_buf jump;
    bool endedEarly;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JPEGErrors*>(info->err)->jump, 1);
}

// Warnings are not printed; a picture cut short is refused, as the incremental loader refuses it.
void jpegMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JPEGErrors*>(info->err);
    if (level < 0 && errors->manager.msg_code == JWRN_JPEG_EOF) errors->endedEarly = true;
}

std::uint16_t exifShort(const JOCTET* p, bool bigEndian) {
    return bigEndian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
}

std::uint32_t exifLong(const JOCTET* p, bool bigEndian) {
    return bigEndian
               ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
               : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// The EXIF orientation of the first IFD (1, upright, when there is none or it cannot be read).
int exifOrientation(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        const JOCTET* data = marker->data;
        const std::size_t length = marker->data_length;
        if (marker->marker != JPEG_APP0 + 1 || length < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) continue;
        const JOCTET* tiff = data + 6;
        const std::size_t size = length - 6;
        const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
        if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
        const std::uint32_t ifd = exifLong(tiff + 4, bigEndian);
        if (ifd > size || size - ifd < 2) return 1;
        const std::size_t entries = exifShort(tiff + ifd, bigEndian);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::size_t at = ifd + 2 + i * 12;
            if (at + 12 > size) return 1;
            if (exifShort(tiff + at, bigEndian) == 0x0112) return exifShort(tiff + at + 8, bigEndian);
        }
        return 1;
    }
    return 1;
}

// Pixels for a cairo surface made over them, not zeroed: the decoder writes every byte of every row.
struct JPEGDecode {
    jpeg_decompress_struct info;
    JPEGErrors errors;
    unsigned char* pixels;
};

// No C++ object lives in this frame: libjpeg leaves it by longjmp on an error.
JPEGOutcome readJPEG(JPEGDecode& decode, const std::uint8_t* bytes, std::size_t length, int maximumWidth,
                     int maximumHeight, int& stride) {
    jpeg_decompress_struct& info = decode.info;
    if (setjmp(decode.errors.jump)) return JPEGOutcome::Refused;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return JPEGOutcome::Refused;
    const JDIMENSION width = info.image_width, height = info.image_height;
    if ((maximumWidth > 0 && width > JDIMENSION(maximumWidth)) ||
        (maximumHeight > 0 && height > JDIMENSION(maximumHeight)))
        return JPEGOutcome::Refused;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK || exifOrientation(info) != 1)
        return JPEGOutcome::UseGdkPixbuf;
    // Cairo's largest surface; what the pixbuf way made of a larger picture was no bitmap either.
    if (width == 0 || height == 0 || width > 32767 || height > 32767) return JPEGOutcome::Refused;
    // ARGB32 is a native-endian word: B, G, R, A in memory on a little-endian machine.
    info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, int(width));
    decode.pixels = static_cast<unsigned char*>(std::malloc(std::size_t(stride) * height));
    if (!decode.pixels) return JPEGOutcome::Refused;
    jpeg_start_decompress(&info);
    if (info.output_components != 4 || info.output_width != width || info.output_height != height)
        return JPEGOutcome::Refused;
    while (info.output_scanline < height && !decode.errors.endedEarly) {
        JSAMPROW row = decode.pixels + std::size_t(stride) * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return JPEGOutcome::Refused;
    }
    if (decode.errors.endedEarly) return JPEGOutcome::Refused;
    jpeg_finish_decompress(&info);
    return decode.errors.endedEarly ? JPEGOutcome::Refused : JPEGOutcome::Decoded;
}

cairo_user_data_key_t pixelsKey;

JPEGOutcome decodeJPEG(const std::uint8_t* bytes, std::size_t length, int maximumWidth, int maximumHeight,
                       Bitmap& bitmap) {
    JPEGDecode decode{};
    decode.info.err = jpeg_std_error(&decode.errors.manager);
    decode.errors.manager.error_exit = jpegFailed;
    decode.errors.manager.emit_message = jpegMessage;
    jpeg_create_decompress(&decode.info);
    int stride = 0;
    const JPEGOutcome outcome = readJPEG(decode, bytes, length, maximumWidth, maximumHeight, stride);
    const int width = int(decode.info.image_width), height = int(decode.info.image_height);
    jpeg_destroy_decompress(&decode.info);
    if (outcome != JPEGOutcome::Decoded) {
        std::free(decode.pixels);
        return outcome;
    }
    auto surface = SurfaceHandle::adopt(
        cairo_image_surface_create_for_data(decode.pixels, CAIRO_FORMAT_ARGB32, width, height, stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface.get(), &pixelsKey, decode.pixels, std::free) !=
            CAIRO_STATUS_SUCCESS) {
        surface.reset();
        std::free(decode.pixels);
        return JPEGOutcome::Refused;
    }
    bitmap = Bitmap(std::move(surface));
    return JPEGOutcome::Decoded;
}

}  // namespace

std::vector<DecodedFrame> decodeImage(const std::uint8_t* bytes, std::size_t length, int maximumWidth,
                                      int maximumHeight) {
    const char* type = loaderTypeFor(bytes, length);
    if (!type) return {};
    if (std::strcmp(type, "jpeg") == 0) {
        Bitmap bitmap;
        switch (decodeJPEG(bytes, length, maximumWidth, maximumHeight, bitmap)) {
            case JPEGOutcome::Decoded:
                return {DecodedFrame{std::move(bitmap), 0}};
            case JPEGOutcome::Refused:
                return {};
            case JPEGOutcome::UseGdkPixbuf:
                break;
        }
    }
    SizeLimit limit{maximumWidth, maximumHeight};
    GObjectHandle<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(type, nullptr));
    if (!loader) return {};
    if (maximumWidth > 0 || maximumHeight > 0)
        g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(refuseOversize), &limit);
    bool loaded = gdk_pixbuf_loader_write(loader.get(), bytes, length, nullptr);
    loaded = gdk_pixbuf_loader_close(loader.get(), nullptr) && loaded && !limit.refused;
    std::vector<DecodedFrame> frames;
    if (loaded) {
        GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader.get());
        std::size_t gifFrames = std::strcmp(type, "gif") == 0 ? countGifFrames(bytes, length) : 0;
        if (animation && !gdk_pixbuf_animation_is_static_image(animation) && gifFrames > 1) {
            frames = framesOfAnimation(animation, gifFrames);
        } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get())) {
            // Photos carry their camera orientation; the picture is handed on upright.
            GObjectHandle<GdkPixbuf> upright(gdk_pixbuf_apply_embedded_orientation(pixbuf));
            frames.push_back({bitmapFromPixbuf(upright ? upright.get() : pixbuf), 0});
        }
    }
    for (const DecodedFrame& frame : frames) {
        if (frame.bitmap.empty()) return {};
    }
    return frames;
}

std::optional<ns::Data> encodeJPEG(const Bitmap& bitmap, int quality) {
    if (bitmap.empty()) return std::nullopt;
    GObjectHandle<GdkPixbuf> pixbuf = pixbufFromBitmap(bitmap);
    if (!pixbuf) return std::nullopt;
    gchar* written = nullptr;
    gsize size = 0;
    std::string qualityText = std::to_string(quality < 0 ? 0 : quality > 100 ? 100 : quality);
    bool saved = gdk_pixbuf_save_to_buffer(pixbuf.get(), &written, &size, "jpeg", nullptr, "quality",
                                           qualityText.c_str(), nullptr);
    ns::UniqueHandle<gchar, g_free> buffer(written);
    if (!saved) return std::nullopt;
    auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.get());
    return ns::Data(bytes, bytes + size);
}

}  // namespace ui::render::detail
