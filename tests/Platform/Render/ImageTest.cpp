/*
 * Builds test images by drawing them, and writes them as PNG bytes into a temporary folder that
 * serves as the resource path, with the screen scale fixed at 2. The tests cover lookup by name
 * with @2x preference and caching, the screen scale read from settings, variant names, uncached
 * file loading, PNG and JPEG round trips, animated GIFs assembled byte by byte by makeGif,
 * rejection of non-image data, the pixel limit, and stretchable caps.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Render/Image.h"
#include "Render/RenderSettings.h"
#include "RenderTestSupport.h"
#include "support/TempDir.h"

namespace {

using namespace ui;

// width and height are in pixels. Dividing by scale gives the size in points, so the bitmap has
// exactly width x height pixels: 42 x 60 at scale 2 is 21 x 30 points.
ImagePtr solidImage(int width, int height, const Color& color, double scale = 1) {
    return render_test::drawImage(Size{width / scale, height / scale}, scale, [&](GraphicsContext& context) {
        context.setFillColor(color);
        context.fillRect(Rect(0, 0, width / scale, height / scale));
    });
}

void writeFile(const std::string& path, const ns::Data& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// Compares each channel separately within the tolerance, for lossy or rounded results.
void expectNear(RGBA actual, RGBA expected, int tolerance, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

// A GIF89a of 2 x 2 pixels per frame over a four-colour palette (black, red, green, blue), looping, each
// frame all one palette index with its delay in hundredths of a second.
ns::Data makeGif(const std::vector<std::pair<int, int>>& frames) {
    // The signature comes first, then a width and height of 2 as little-endian 16-bit values. The
    // palette must follow this header directly.
    ns::Data gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0};
    // Each colour is split into its red, green and blue bytes by shifting.
    for (int rgb : {0x000000, 0xff0000, 0x00ff00, 0x0000ff}) {
        gif.insert(gif.end(), {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)});
    }
    // The extension contains zero bytes, so its 19 bytes are copied by count; a string-length call
    // would stop early.
    const char* loop = "\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00";
    gif.insert(gif.end(), loop, loop + 19);
    for (auto [index, delay] : frames) {
        // The delay is written low byte first: a delay of 20 gives 20, 0.
        gif.insert(gif.end(), {0x21, 0xf9, 4, 0x04, std::uint8_t(delay), std::uint8_t(delay >> 8), 0, 0});
        // An image descriptor placing a 2 x 2 frame at the origin.
        gif.insert(gif.end(), {0x2c, 0, 0, 0, 0, 2, 0, 2, 0, 0});
        // LZW with 2-bit codes: clear (4) before every second pixel keeps every code at 3 bits; end (5) last.
        std::vector<int> codes = {4, index, index, 4, index, index, 5};
        std::vector<std::uint8_t> bytes;
        unsigned bits = 0, count = 0;
        // Codes are packed least significant bit first into 3-bit slots, and whole bytes are
        // flushed as they fill. Seven codes make 21 bits: the loop flushes two bytes and leaves 5
        // bits for the final push, so 3 bytes in all.
        for (int code : codes) {
            bits |= unsigned(code) << count;
            count += 3;
            while (count >= 8) {
                bytes.push_back(std::uint8_t(bits));
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0) bytes.push_back(std::uint8_t(bits));
        gif.push_back(2);  // minimum code size
        // A single sub-block whose length byte is the data size; the zero pushed after the data
        // ends the block list.
        gif.push_back(std::uint8_t(bytes.size()));
        gif.insert(gif.end(), bytes.begin(), bytes.end());
        gif.push_back(0);
    }
    // The trailer byte ends the GIF.
    gif.push_back(0x3b);
    return gif;
}

class Images : public ::testing::Test {
protected:
    // A scale of 2 makes the @2x files the preferred ones. TearDown's scale of 0 hands the choice
    // back to the settings, which the settings test relies on.
    void SetUp() override {
        render::setResourcePath(dir.path());
        render::setScreenScale(2);
    }
    void TearDown() override {
        render::setResourcePath("");
        render::setScreenScale(0);
    }
    void writePNG(const std::string& name, int width, int height) {
        // PNG bytes are written whatever the name's extension, so the .jpg and extension-less
        // files used below also hold PNG data.
        writeFile(dir.file(name), *solidImage(width, height, Color::redColor())->PNGRepresentation());
    }

    testing_support::TempDir dir;
};

TEST_F(Images, ImageNamedPrefersTheScreenScaleFileAndKeepsOneObject) {
    writePNG("named-icon.png", 10, 10);
    writePNG("named-icon@2x.png", 20, 20);
    writePNG("named-plain.png", 8, 6);
    writePNG("named-photo.jpg", 10, 10);
    writePNG("named-photo@2x.jpg", 40, 40);
    writePNG("named-bare", 4, 4);

    struct Case {
        std::string name;
        Size size;
        double scale;
    };
    for (const Case& c : {Case{"named-icon", {10, 10}, 2}, Case{"named-icon.png", {10, 10}, 2},
                          Case{"named-plain", {8, 6}, 1}, Case{"named-photo.jpg", {20, 20}, 2},
                          Case{"named-bare", {4, 4}, 1}, Case{"named-icon@2x.png", {10, 10}, 2}}) {
        ImagePtr image = Image::imageNamed(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->size(), c.size) << c.name;
        EXPECT_EQ(image->scale(), c.scale) << c.name;
        EXPECT_EQ(image->name(), c.name);
        // A second lookup by the same name must return the very same object.
        EXPECT_EQ(Image::imageNamed(c.name), image) << "cached: " << c.name;
    }
    EXPECT_FALSE(Image::imageNamed("named-missing"));
    EXPECT_FALSE(Image::imageNamed(""));
    EXPECT_EQ(Image::pathForImageNamed("named-icon"), dir.file("named-icon@2x.png"));
    EXPECT_EQ(Image::pathForImageNamed("named-missing"), std::nullopt);

    // After switching to scale 1, the same name gives the plain file. The scale-2 object found
    // earlier is not handed back.
    render::setScreenScale(1);
    ImagePtr onScaleOne = Image::imageNamed("named-icon");
    ASSERT_TRUE(onScaleOne);
    EXPECT_EQ(onScaleOne->scale(), 1) << "a scale-1 screen takes the plain file";
    EXPECT_EQ(onScaleOne->size(), (Size{10, 10}));
}

TEST_F(Images, ScreenScaleComesFromTheSettingsUnlessSet) {
    render::setScreenScale(0);
    // Installs a settings override holding only the screen scale, then reads the resulting scale.
    auto settingsScale = [](ns::Value scale) {
        ns::Bundle::setSettingsOverride(ns::Value(
            ns::Dictionary{{"platform", ns::Dictionary{{"screen", ns::Dictionary{{"scale", scale}}}}}}));
        return render::screenScale();
    };
    EXPECT_EQ(settingsScale(1), 1);
    EXPECT_EQ(settingsScale(3.0), 3);
    // Both a string and a negative number give 2, the same result as an absent setting.
    EXPECT_EQ(settingsScale("two"), 2) << "a wrong type reads as absent";
    EXPECT_EQ(settingsScale(-1), 2);
    // The settings say 1, but an explicit setScreenScale takes precedence.
    settingsScale(1);
    render::setScreenScale(2);
    EXPECT_EQ(render::screenScale(), 2) << "the host's choice wins";
    // Removes the override so later tests see the real settings.
    ns::Bundle::setSettingsOverride(std::nullopt);
}

TEST_F(Images, VariantNamesGoBeforeTheExtension) {
    // The suffix goes before the last dot only: in "guide/page.1.png", the earlier dot stays part
    // of the name.
    EXPECT_EQ(Image::variantName("a.png", "@2x"), "a@2x.png");
    EXPECT_EQ(Image::variantName("a", "-568h"), "a-568h");
    EXPECT_EQ(Image::variantName("guide/page.1.png", "-568h"), "guide/page.1-568h.png");
}

TEST_F(Images, ContentsOfFileIsThatFileUncached) {
    writePNG("file@2x.png", 20, 10);
    writePNG("file.png", 7, 7);
    // The @2x suffix in the path sets scale 2, so 20 x 10 pixels read as 10 x 5 points.
    ImagePtr retina = Image::imageWithContentsOfFile(dir.file("file@2x.png"));
    ASSERT_TRUE(retina);
    EXPECT_EQ(retina->scale(), 2);
    EXPECT_EQ(retina->size(), (Size{10, 5}));
    // Each call builds a new object; nothing is cached by path.
    EXPECT_NE(Image::imageWithContentsOfFile(dir.file("file@2x.png")), retina);
    EXPECT_EQ(Image::imageWithContentsOfFile(dir.file("file.png"))->size(), (Size{7, 7}));
    EXPECT_FALSE(Image::imageWithContentsOfFile(dir.file("file"))) << "no guessing of extensions";
    EXPECT_FALSE(Image::imageWithContentsOfFile(dir.path())) << "a folder is no image";
}

TEST_F(Images, PNGAndJPEGRoundTrip) {
    // At scale 2 the bitmap is 8 x 4 pixels. Pixel columns 0..3 are opaque red and 4..7 are
    // half-transparent blue, so pixel (6, 1) lies in the blue half with an alpha of about 128.
    ImagePtr halves = render_test::drawImage(Size{4, 2}, 2, [](GraphicsContext& context) {
        context.setFillColor(Color(1, 0, 0, 1));
        context.fillRect(Rect(0, 0, 2, 2));
        context.setFillColor(Color(0, 0, 1, 0.5));
        context.fillRect(Rect(2, 0, 2, 2));
    });
    ImagePtr png = Image::imageWithData(*halves->PNGRepresentation(), 2);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->scale(), 2);
    EXPECT_EQ(png->size(), (Size{4, 2}));
    EXPECT_EQ(png->bitmap().pixelAt(1, 1), (RGBA{255, 0, 0, 255}));
    expectNear(png->bitmap().pixelAt(6, 1), RGBA{0, 0, 255, 128}, 1, "half-transparent blue survives");

    ImagePtr solid = solidImage(16, 16, Color(200 / 255.0, 100 / 255.0, 50 / 255.0, 1));
    std::optional<ns::Data> jpeg = solid->JPEGRepresentation(0.9);
    ASSERT_TRUE(jpeg);
    // Every JPEG stream starts with the start-of-image marker bytes 0xff 0xd8.
    EXPECT_EQ((*jpeg)[0], 0xff);
    EXPECT_EQ((*jpeg)[1], 0xd8);
    ImagePtr decoded = Image::imageWithData(*jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), (Size{16, 16}));
    expectNear(decoded->bitmap().pixelAt(8, 8), RGBA{200, 100, 50, 255}, 6, "JPEG keeps the colour");
    // Less than size + 1 means the lower-quality file may be equal in size but never larger.
    EXPECT_LT(solid->JPEGRepresentation(0.1)->size(), jpeg->size() + 1) << "lower quality, no larger file";
}

TEST_F(Images, AnimatedGIFGivesEveryFrameWithItsDuration) {
    // Palette indexes 1, 2 and 3 are red, green and blue. Delays of 10, 20 and 10 hundredths give
    // 0.1, 0.2 and 0.1 seconds, 0.4 in all.
    ImagePtr gif = Image::imageWithData(makeGif({{1, 10}, {2, 20}, {3, 10}}), 1);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->images().size(), 3u);
    EXPECT_EQ(gif->frameDurations(), (std::vector<double>{0.1, 0.2, 0.1}));
    EXPECT_DOUBLE_EQ(gif->duration(), 0.4);
    EXPECT_EQ(gif->size(), (Size{2, 2}));
    EXPECT_EQ(gif->images()[0]->bitmap().pixelAt(1, 1), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(gif->images()[1]->bitmap().pixelAt(0, 0), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(gif->images()[2]->bitmap().pixelAt(1, 0), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(gif->bitmap().pixelAt(0, 0), (RGBA{255, 0, 0, 255})) << "drawn as its first frame";

    // A GIF with a single frame decodes as a still image, with an empty frame list.
    ImagePtr still = Image::imageWithData(makeGif({{2, 0}}));
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->images().empty());
    EXPECT_EQ(still->bitmap().pixelAt(0, 0), (RGBA{0, 255, 0, 255}));
}

TEST_F(Images, DataThatIsNoImageGivesNone) {
    ns::Data png = *solidImage(8, 8, Color::redColor())->PNGRepresentation();
    // The first half of the PNG, and separately its 8-byte signature followed by 100 filler bytes.
    ns::Data truncatedPNG(png.begin(), png.begin() + long(png.size() / 2));
    ns::Data pngHeaderThenJunk(png.begin(), png.begin() + 8);
    pngHeaderThenJunk.insert(pngHeaderThenJunk.end(), 100, 0x41);
    struct Case {
        std::string what;
        ns::Data data;
    };
    for (const Case& c :
         {Case{"empty", {}}, Case{"text", ns::dataFromString("{\"RESULT\":\"0\"}")},
          Case{"truncated PNG", truncatedPNG}, Case{"PNG header, then junk", pngHeaderThenJunk},
          Case{"SVG", ns::dataFromString("<svg xmlns='http://www.w3.org/2000/svg' width='4' "
                                         "height='4'><rect width='4' height='4'/></svg>")},
          Case{"GIF header only", ns::dataFromString("GIF89a")}}) {
        EXPECT_FALSE(Image::imageWithData(c.data)) << c.what;
    }
}

TEST_F(Images, PixelLimitRefusesLargerPicturesBeforeDecoding) {
    // The limit applies to width and height separately. A 300-pixel side passes a limit of 300,
    // fails one of 299, and a 0 x 0 limit means no limit.
    const ns::Data wide = *solidImage(300, 4, Color::redColor())->PNGRepresentation();
    const ns::Data tall = *solidImage(4, 300, Color::redColor())->JPEGRepresentation(0.9);
    struct Case {
        std::string what;
        ns::Data data;
        Size limit;
        bool decoded;
    };
    for (const Case& c : {Case{"within the limit", wide, {300, 300}, true},
                          Case{"no limit", wide, {0, 0}, true},
                          Case{"too wide", wide, {299, 1000}, false},
                          Case{"too tall (JPEG)", tall, {1000, 299}, false}}) {
        EXPECT_EQ(Image::imageWithData(c.data, 1, c.limit) != nullptr, c.decoded) << c.what;
    }
    // A header announcing 20000 x 20000 pixels is refused at the limit, before its memory is taken.
    auto huge = ns::FileManager::defaultManager().contentsAtPath(DQ_FIXTURES_DIR "/images/oversized-header.png");
    ASSERT_TRUE(huge);
    EXPECT_FALSE(Image::imageWithData(*huge, 1, Size{4096, 4096}));
}

// In points, the right cap is width - left - 1 and the bottom cap is height - top - 1. For
// example, 21 - 10 - 1 = 10 and 30 - 14 - 1 = 15. At scale 2, 42 x 60 pixels are the same 21 x 30
// points, and caps of 0 on an 8 x 8 image give 7.
TEST_F(Images, StretchableCapsAreReadable) {
    struct Case {
        Size pixels;
        double scale;
        long left, top, right, bottom;
    };
    for (const Case& c : {Case{{21, 30}, 1, 10, 14, 10, 15}, Case{{20, 31}, 1, 9, 15, 10, 15},
                          Case{{42, 60}, 2, 10, 14, 10, 15}, Case{{8, 8}, 1, 0, 0, 7, 7}}) {
        ImagePtr image = solidImage(int(c.pixels.width), int(c.pixels.height), Color::redColor(), c.scale)
                             ->stretchableImage(c.left, c.top);
        EXPECT_EQ(image->leftCapWidth(), c.left);
        EXPECT_EQ(image->topCapHeight(), c.top);
        EXPECT_EQ(image->rightCapWidth(), c.right) << c.pixels.width << " at scale " << c.scale;
        EXPECT_EQ(image->bottomCapHeight(), c.bottom) << c.pixels.height << " at scale " << c.scale;
    }
}

}  // namespace
