/*
 * Checks the colour and image helpers. Hex text and numbers are parsed into colours, stretch caps
 * are set about an image's middle, solid colour pictures are made, and an icon's shape is tinted.
 * Images are loaded by screen scale and four-inch height variants. Test pictures come from
 * drawn(), which draws into an offscreen context at a chosen scale. A fixture points resource
 * lookup at a temporary folder and fakes the screen through the settings override.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Foundation/Bundle.h"
#include "Render/GraphicsContext.h"
#include "Render/RenderSettings.h"
#include "Utility/UIColorHelper.h"
#include "Utility/UIImageColor.h"
#include "Utility/UIImageCompatible.h"
#include "Utility/UIImageHilight.h"
#include "Utility/UIImageStretch.h"
#include "support/TempDir.h"

namespace {

using ui::Color;
using ui::ImagePtr;
using ui::RGBA;
using ui::Size;

// Each component must equal its byte over 255, and the colour must be opaque.
void expectBytes(const Color& color, int red, int green, int blue, const std::string& what) {
    EXPECT_DOUBLE_EQ(color.red(), red / 255.0) << what;
    EXPECT_DOUBLE_EQ(color.green(), green / 255.0) << what;
    EXPECT_DOUBLE_EQ(color.blue(), blue / 255.0) << what;
    EXPECT_EQ(color.alpha(), 1.0) << what;
}

// A picture of `pixels` × `pixels` device pixels at the scale, drawn by the callback in points.
ImagePtr drawn(Size size, double scale, const std::function<void(ui::GraphicsContext&)>& draw) {
    // The context is not opaque, so clear areas stay clear, and it is ended after the image is
    // taken.
    ui::GraphicsBeginImageContextWithOptions(size, false, scale);
    draw(*ui::GraphicsGetCurrentContext());
    ImagePtr image = ui::GraphicsGetImageFromCurrentImageContext();
    ui::GraphicsEndImageContext();
    return image;
}

ImagePtr blank(double width, double height, double scale = 1) {
    return drawn(Size{width, height}, scale, [](ui::GraphicsContext&) {});
}

TEST(UIColorHelper, HexTexts) {
    struct Case {
        const char* text;
        int red, green, blue;
    };
    // Worked case: in "0x11223344" only the low six digits 223344 count, which gives 0x22, 0x33,
    // 0x44.
    const Case cases[] = {
        {"0x222120", 34, 33, 32},
        {"222120", 34, 33, 32},
        {"0XE5e5E5", 229, 229, 229},
        {" \n\t0xffffff", 255, 255, 255},
        // The scan stops at the number sign.
        {"#222120", 0, 0, 0},
        // No short form: "fff" is 0x000FFF.
        {"0xfff", 0, 15, 255},
        // Only the lowest six digits count.
        {"0x11223344", 0x22, 0x33, 0x44},
        // Past 32 bits the number reads as 0xFFFFFFFF.
        {"0x1122334455", 255, 255, 255},
        {"e5e5e5zz", 229, 229, 229},
        {"", 0, 0, 0},
        {"0x", 0, 0, 0},
        {"red", 0, 0, 0},
    };
    for (const Case& c : cases)
        expectBytes(UIColorHelper::colorWithHexString(c.text), c.red, c.green, c.blue, c.text);
}

TEST(UIColorHelper, HexNumbersAndComponents) {
    expectBytes(UIColorHelper::colorWithHex(0xF84C4B), 248, 76, 75, "0xF84C4B");
    // Bits above the low 24 are dropped, so 0x1FFFFFF reads as 0xFFFFFF.
    expectBytes(UIColorHelper::colorWithHex(0x1FFFFFF), 255, 255, 255, "bits above 24");
    expectBytes(UIColorHelper::colorWithHex(0), 0, 0, 0, "0");

    // RGBColor takes 0–255 components.
    const Color gray = RGBColor(155, 155, 155);
    EXPECT_FLOAT_EQ(float(gray.red()), 155 / 255.0f);
    EXPECT_FLOAT_EQ(float(gray.blue()), 155 / 255.0f);
    EXPECT_EQ(gray.alpha(), 1.0);
}

TEST(UIImageStretch, CapsAboutTheMiddle) {
    struct Case {
        double width, height, scale;
        long left, top, right, bottom;
    };
    // The rows fit left = floor((w − 1) / 2) and right = w − left − 1. For example, 21 gives 10
    // and 10, 20 gives 9 and 10, and 30 in height gives 14 and 15.
    const Case cases[] = {
        {21, 30, 1, 10, 14, 10, 15},
        {20, 31, 1, 9, 15, 10, 15},
        // Caps are in points, not pixels.
        {21, 30, 2, 10, 14, 10, 15},
        {1, 1, 1, 0, 0, 0, 0},
        {2, 2, 1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " @" +
                     std::to_string(c.scale));
        const ImagePtr image = blank(c.width, c.height, c.scale);
        const ImagePtr centred = UIImageStretch::stretchableImageByCenter(image);
        ASSERT_TRUE(centred);
        EXPECT_EQ(centred->leftCapWidth(), c.left);
        EXPECT_EQ(centred->topCapHeight(), c.top);
        EXPECT_EQ(UIImageStretch::rightCapWidth(centred), c.right);
        EXPECT_EQ(UIImageStretch::bottomCapHeight(centred), c.bottom);

        // Stretching across sets only the left cap; the top cap is 0 and the size is kept.
        const ImagePtr across = UIImageStretch::stretchableImageByWidthCenter(image);
        ASSERT_TRUE(across);
        EXPECT_EQ(across->leftCapWidth(), c.left);
        EXPECT_EQ(across->topCapHeight(), 0);
        EXPECT_EQ(across->size(), image->size());
    }
    // An image that is not stretchable has no caps: everything right of the first column.
    EXPECT_EQ(UIImageStretch::rightCapWidth(blank(21, 30)), 20);
    // Null in gives null out, and no caps.
    EXPECT_FALSE(UIImageStretch::stretchableImageByCenter(nullptr));
    EXPECT_EQ(UIImageStretch::rightCapWidth(nullptr), 0);
}

TEST(UIImageColor, SolidPicturesOnePixelPerPoint) {
    // With no size given the picture is 1 by 1 at scale 1.
    const ImagePtr dot = UIImageColor::createImageWithColor(UIColorHelper::colorWithHex(0xF84C4B));
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), (Size{1, 1}));
    EXPECT_EQ(dot->scale(), 1.0);
    EXPECT_EQ(dot->bitmap().pixelAt(0, 0), (RGBA{248, 76, 75, 255}));

    // Not opaque: a translucent colour stays translucent.
    const ImagePtr track = UIImageColor::createImageWithColor(Color(0, 0, 1, 0.5), Size{2, 3});
    ASSERT_TRUE(track);
    EXPECT_EQ(track->size(), (Size{2, 3}));
    EXPECT_EQ(track->bitmap().width(), 2);
    // (1, 2) is the bottom-right pixel of the 2 by 3 picture.
    const RGBA corner = track->bitmap().pixelAt(1, 2);
    EXPECT_EQ(corner.b, 255);
    // Half alpha becomes about 128, within one for rounding.
    EXPECT_NEAR(corner.a, 128, 1);

    // A zero or negative width gives no image.
    EXPECT_FALSE(UIImageColor::createImageWithColor(Color::redColor(), Size{0, 3}));
    EXPECT_FALSE(UIImageColor::createImageWithColor(Color::redColor(), Size{-2, 3}));
}

TEST(UIImageHilight, FillsTheShapeUpright) {
    // 4 × 4 points at scale 2: the top half solid, the bottom-left quarter half covered, the rest clear.
    const ImagePtr icon = drawn(Size{4, 4}, 2, [](ui::GraphicsContext& context) {
        context.setFillColor(Color::blackColor());
        context.fillRect(ui::Rect(0, 0, 4, 2));
        context.setFillColor(Color(0, 0, 0, 0.5));
        context.fillRect(ui::Rect(0, 2, 2, 2));
    });
    ASSERT_TRUE(icon);

    // The default tint paints the icon's shape with bytes 248, 76, 75; the result is 4 by 4 at
    // scale 1, whatever the scale of the source.
    const ImagePtr red = UIImageHilight::defaultHilightImage(icon);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->size(), (Size{4, 4}));
    EXPECT_EQ(red->scale(), 1.0);
    EXPECT_EQ(red->bitmap().pixelAt(3, 0), (RGBA{248, 76, 75, 255}));
    EXPECT_EQ(red->bitmap().pixelAt(0, 1), (RGBA{248, 76, 75, 255}));
    // The half-covered quarter keeps its red at about 248 with alpha near 128.
    const RGBA half = red->bitmap().pixelAt(0, 3);
    EXPECT_NEAR(half.r, 248, 2);
    EXPECT_NEAR(half.a, 128, 2);
    EXPECT_EQ(red->bitmap().pixelAt(3, 3).a, 0);

    const ImagePtr blue = UIImageHilight::colorizeImage(icon, icon, Color::blueColor());
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->bitmap().pixelAt(2, 0), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(blue->bitmap().pixelAt(2, 3).a, 0);

    EXPECT_FALSE(UIImageHilight::defaultHilightImage(nullptr));
    // A null second image gives no result.
    EXPECT_FALSE(UIImageHilight::colorizeImage(icon, nullptr, Color::blueColor()));
}

// A bundle folder of pictures told apart by their widths, on a screen the test chooses.
class CompatibleImages : public ::testing::Test {
protected:
    // Image lookup reads from the temporary folder; TearDown clears the path and the settings
    // override.
    void SetUp() override { ui::render::setResourcePath(dir.path()); }
    void TearDown() override {
        ui::render::setResourcePath("");
        ns::Bundle::setSettingsOverride(std::nullopt);
    }
    static void useScreen(double height, double scale) {
        // Fakes a 320-point-wide screen with the given height and scale.
        ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{
            {"platform",
             ns::Dictionary{
                 {"screen", ns::Dictionary{{"width", 320}, {"height", height}, {"scale", scale}}}}}}));
    }
    void write(const std::string& name, int width) {
        // Each file is a picture one pixel high whose width marks which file was loaded.
        const ns::Data png = *blank(width, 1)->PNGRepresentation();
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    // A width of 0 stands for no image found.
    static int widthOf(const ImagePtr& image) { return image ? image->bitmap().width() : 0; }

    testing_support::TempDir dir;
};

TEST_F(CompatibleImages, UncachedLoadsPreferTheScreensVariant) {
    write("uc-both.png", 1);
    write("uc-both@2x.png", 2);
    write("uc-plain.png", 1);
    write("uc-retina@2x.png", 2);

    struct Case {
        double scale;
        const char* name;
        int width;
    };
    // A scale of 2 picks the @2x file when there is one. "uc-retina.png" loads its @2x file, width
    // 2, at either scale, since no plain file exists, and "uc-none.png" finds nothing.
    const Case cases[] = {
        {2, "uc-both.png", 2}, {2, "uc-plain.png", 1}, {2, "uc-retina.png", 2}, {2, "uc-none.png", 0},
        {1, "uc-both.png", 1}, {1, "uc-plain.png", 1}, {1, "uc-retina.png", 2}, {1, "uc-none.png", 0},
    };
    for (const Case& c : cases) {
        useScreen(480, c.scale);
        const ImagePtr image = UIImageCompatible::compatibleNotCachedImageNamed(c.name);
        EXPECT_EQ(widthOf(image), c.width) << c.name << " @" << c.scale;
        // Never the cached object.
        if (image) {
            // Each uncached load gives a fresh object.
            EXPECT_NE(UIImageCompatible::compatibleNotCachedImageNamed(c.name), image) << c.name;
        }
    }
}

TEST_F(CompatibleImages, FourInchScreensAskForTheTallPicture) {
    write("tall.png", 1);
    write("tall-568h.png", 3);
    write("short.png", 1);
    write("other.png", 4);
    // A height of 568 makes the screen four-inch.
    useScreen(568, 1);

    EXPECT_EQ(widthOf(UIImageCompatible::compatibleImageNamed("tall.png", false)), 3);
    const ImagePtr cached = UIImageCompatible::compatibleImageNamed("tall.png");
    EXPECT_EQ(widthOf(cached), 3);
    // Passing true gives the same object as the default call, so the default goes through the
    // cache.
    EXPECT_EQ(UIImageCompatible::compatibleImageNamed("tall.png", true), cached);

    // Without its tall picture: the plain one when loading uncached, nothing through the cache.
    EXPECT_EQ(widthOf(UIImageCompatible::compatibleImageNamed("short.png", false)), 1);
    EXPECT_FALSE(UIImageCompatible::compatibleImageNamed("short.png", true));

    // On a four-inch screen the second name is used, width 4; when that file is missing, the
    // uncached call falls back to the first name, width 1.
    EXPECT_EQ(widthOf(UIImageCompatible::compatibleImageNamedAndNameOf4Inch("short.png", "other.png", false)),
              4);
    EXPECT_EQ(widthOf(UIImageCompatible::compatibleImageNamedAndNameOf4Inch("short.png", "other.png")), 4);
    EXPECT_EQ(widthOf(UIImageCompatible::compatibleImageNamedAndNameOf4Inch("short.png", "gone.png", false)),
              1);
}

TEST_F(CompatibleImages, OtherScreensUseThePlainName) {
    write("plain35.png", 1);
    write("plain35-568h.png", 3);
    useScreen(480, 1);

    // At height 480 the -568h file is ignored.
    EXPECT_EQ(widthOf(UIImageCompatible::compatibleImageNamed("plain35.png", false)), 1);
    const ImagePtr cached = UIImageCompatible::compatibleImageNamed("plain35.png");
    EXPECT_EQ(widthOf(cached), 1);
    // The cached result is the very object ui::Image::imageNamed returns.
    EXPECT_EQ(ui::Image::imageNamed("plain35.png"), cached);
    EXPECT_EQ(
        widthOf(UIImageCompatible::compatibleImageNamedAndNameOf4Inch("plain35.png", "plain35-568h.png")), 1);
}

}  // namespace
