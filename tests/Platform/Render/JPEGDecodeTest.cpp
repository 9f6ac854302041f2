// JPEG pictures are decoded by libjpeg-turbo straight into the bitmap's pixels; these check that what comes
// out is what gdk-pixbuf's loader makes of the same bytes, and that the pictures that path leaves to
// gdk-pixbuf (a camera orientation, CMYK) still come out right.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "Render/GObjectHandle.h"
#include "Render/Image.h"
#include "RenderTestSupport.h"

namespace {

using namespace ui;

// A photo-like picture: smooth gradients with some detail.
ns::Data photoJPEG(int width, int height) {
    ImagePtr photo = render_test::drawImage(
        Size{double(width), double(height)}, 1,
        [&](GraphicsContext& context) {
            // Fills 4 x 4 blocks whose channels follow sines and cosines of x and y. This keeps
            // neighbouring blocks different, and each value stays within 0..1.
            for (int y = 0; y < height; y += 4) {
                for (int x = 0; x < width; x += 4) {
                    context.setFillColor(Color(0.5 + 0.5 * std::sin(y * 0.07 + x * 0.03),
                                               0.5 + 0.5 * std::cos(x * 0.05),
                                               0.5 + 0.5 * std::sin(y * 0.11)));
                    context.fillRect(Rect(x, y, 4, 4));
                }
            }
        },
        true);
    return *photo->JPEGRepresentation(0.85);
}

// Every pixel as gdk-pixbuf's loader decodes the bytes, in rows of RGB.
std::vector<RGBA> gdkPixels(const ns::Data& jpeg, int& width, int& height) {
    // The loader is told the format up front. Write and close errors are ignored: on failure no
    // pixbuf exists, the vector stays empty and width and height are left as given.
    const render::GObjectHandle<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("jpeg", nullptr));
    gdk_pixbuf_loader_write(loader.get(), jpeg.data(), jpeg.size(), nullptr);
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    std::vector<RGBA> pixels;
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get())) {
        width = gdk_pixbuf_get_width(pixbuf);
        height = gdk_pixbuf_get_height(pixbuf);
        // Rows are rowstride bytes apart, which may exceed width x channels. Only the first three
        // channels are read, and alpha is set to 255.
        const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guint8* bytes = gdk_pixbuf_read_pixels(pixbuf);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const guint8* p = bytes + std::size_t(y) * stride + std::size_t(x) * channels;
                pixels.push_back(RGBA{p[0], p[1], p[2], 255});
            }
        }
    }
    return pixels;
}

// The error manager must stay the first member: libjpeg hands back a pointer to it, which
// error_exit casts back to the whole Failure to reach the jump buffer.
struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// A JPEG of one colour in a colour space gdk-pixbuf cannot write: grayscale or CMYK (Adobe's inverted form,
// as Photoshop writes it).
ns::Data encodedInColorSpace(J_COLOR_SPACE space, int width, int height, std::vector<JSAMPLE> pixel) {
    jpeg_compress_struct info{};
    Failure failure{};
    info.err = jpeg_std_error(&failure.manager);
    // libjpeg's default error_exit ends the process, so errors jump back to the setjmp point
    // instead.
    failure.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<Failure*>(common->err)->jump, 1);
    };
    // jpeg_mem_dest allocates this buffer and updates size as it grows; the buffer is released
    // with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_create_compress(&info);
    std::vector<JSAMPLE> row;
    // A single row repeats the pixel's samples width times and is reused for every line. For CMYK
    // at width 24 it holds 96 samples.
    for (int x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
    // On any libjpeg error, control returns here a second time. The compressor and buffer are
    // released, and empty data comes back, which the caller asserts against.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    // One component for grayscale and four for CMYK, taken from the pixel's sample count.
    info.input_components = int(pixel.size());
    info.in_color_space = space;
    // jpeg_set_defaults derives its settings from in_color_space, so the colour space must be set
    // before this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // The Adobe marker tells decoders that the CMYK samples are stored inverted.
    if (space == JCS_CMYK) info.write_Adobe_marker = TRUE;
    jpeg_start_compress(&info, TRUE);
    // Each call writes one row and advances next_scanline, until all rows are written.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied out before the libjpeg buffer is freed.
    ns::Data data(buffer, buffer + size);
    std::free(buffer);
    return data;
}

// The JPEG with an EXIF block after its start marker giving the camera orientation.
ns::Data withOrientation(const ns::Data& jpeg, std::uint8_t orientation, bool bigEndian) {
    // The two tables differ in byte order, so both ways of reading the orientation are exercised.
    std::vector<std::uint8_t> tiff =
        bigEndian ? std::vector<std::uint8_t>{'M', 'M', 0, 42, 0, 0,           0, 8, 0, 1, 0x01, 0x12, 0, 3,
                                              0,   0,   0, 1,  0, orientation, 0, 0, 0, 0, 0,    0,    0, 0}
                  : std::vector<std::uint8_t>{'I', 'I', 42, 0, 8,           0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
                                              1,   0,   0,  0, orientation, 0, 0, 0, 0, 0, 0,    0,    0, 0};
    // An APP1 marker, two length bytes filled in below, then the Exif identifier.
    std::vector<std::uint8_t> segment = {0xff, 0xe1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    // A JPEG segment length counts its own two bytes and everything after them, but not the
    // marker.
    const std::size_t length = segment.size() - 2;
    segment[2] = std::uint8_t(length >> 8);
    segment[3] = std::uint8_t(length);
    // The new segment goes right after the two start-of-image bytes.
    ns::Data out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

TEST(JPEGDecode, PixelsAreTheOnesGdkPixbufDecodesOpaqueInCairosLayout) {
    const ns::Data jpeg = photoJPEG(64, 40);
    int width = 0, height = 0;
    const std::vector<RGBA> expected = gdkPixels(jpeg, width, height);
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 40);
    ImagePtr image = Image::imageWithData(jpeg);
    ASSERT_TRUE(image);
    const Bitmap& bitmap = image->bitmap();
    ASSERT_EQ(bitmap.width(), width);
    ASSERT_EQ(bitmap.height(), height);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The expected pixels are row-major: pixel (x, y) is at index y x width + x.
            const RGBA actual = bitmap.pixelAt(x, y), wanted = expected[std::size_t(y) * width + x];
            // Every mismatch is counted, but only the first three are reported, to keep the output
            // short.
            if (actual != wanted && ++differing <= 3)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << int(actual.r) << "," << int(actual.g)
                              << "," << int(actual.b) << "," << int(actual.a) << " instead of "
                              << int(wanted.r) << "," << int(wanted.g) << "," << int(wanted.b);
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(JPEGDecode, GrayAndCMYKPicturesKeepTheirColour) {
    struct Case {
        std::string what;
        J_COLOR_SPACE space;
        std::vector<JSAMPLE> pixel;
        RGBA expected;
    };
    // Adobe CMYK is stored inverted: 255 is no ink. Cyan ink alone is (0, 255, 255) in RGB.
    for (const Case& c : {Case{"gray", JCS_GRAYSCALE, {90}, RGBA{90, 90, 90, 255}},
                          Case{"CMYK", JCS_CMYK, {0, 255, 255, 255}, RGBA{0, 255, 255, 255}}}) {
        const ns::Data jpeg = encodedInColorSpace(c.space, 24, 16, c.pixel);
        ASSERT_FALSE(jpeg.empty()) << c.what;
        ImagePtr image = Image::imageWithData(jpeg);
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(image->size(), (Size{24, 16})) << c.what;
        // The centre pixel is compared within 3 to allow for lossy compression.
        const RGBA pixel = image->bitmap().pixelAt(12, 8);
        EXPECT_NEAR(pixel.r, c.expected.r, 3) << c.what;
        EXPECT_NEAR(pixel.g, c.expected.g, 3) << c.what;
        EXPECT_NEAR(pixel.b, c.expected.b, 3) << c.what;
        EXPECT_EQ(pixel.a, 255) << c.what;
    }
}

TEST(JPEGDecode, ACameraOrientationIsAppliedAndAnUprightOneChangesNothing) {
    const ns::Data jpeg = photoJPEG(32, 16);
    struct Case {
        std::uint8_t orientation;
        bool bigEndian;
        Size size;
    };
    // In EXIF, orientations 6 and 8 are quarter turns, so width and height swap. Orientation 3 is
    // a half turn and 1 is upright, so both keep 32 x 16. Each byte order appears at least once.
    for (const Case& c : {Case{1, false, {32, 16}}, Case{6, false, {16, 32}}, Case{8, true, {16, 32}},
                          Case{3, true, {32, 16}}}) {
        ImagePtr image = Image::imageWithData(withOrientation(jpeg, c.orientation, c.bigEndian));
        ASSERT_TRUE(image) << int(c.orientation);
        EXPECT_EQ(image->size(), c.size) << "orientation " << int(c.orientation);
    }
    // Turned half round: the picture's first pixel is the original's last.
    ImagePtr upright = Image::imageWithData(jpeg);
    ImagePtr turned = Image::imageWithData(withOrientation(jpeg, 3, false));
    ASSERT_TRUE(upright && turned);
    // In a 32 x 16 picture turned half round, pixel (0, 0) takes the original's pixel (31, 15).
    EXPECT_EQ(turned->bitmap().pixelAt(0, 0), upright->bitmap().pixelAt(31, 15));
}

TEST(JPEGDecode, DamagedJPEGsGiveNone) {
    const ns::Data jpeg = photoJPEG(32, 16);
    // Keeps the first 4 bytes and follows them with 200 filler bytes.
    ns::Data junkAfterHeader(jpeg.begin(), jpeg.begin() + 4);
    junkAfterHeader.insert(junkAfterHeader.end(), 200, 0x41);
    struct Case {
        std::string what;
        ns::Data data;
    };
    // Three variants of truncation: the marker alone, half the stream, and a stream missing its
    // last 3 bytes including the end marker, plus filler bytes where segments should be.
    for (const Case& c :
         {Case{"start marker only", {0xff, 0xd8, 0xff}},
          Case{"cut in the middle", ns::Data(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))},
          Case{"cut before the last byte", ns::Data(jpeg.begin(), jpeg.end() - 3)},
          Case{"junk after the start marker", junkAfterHeader}}) {
        EXPECT_FALSE(Image::imageWithData(c.data)) << c.what;
    }
}

}  // namespace
