/*
 * Checks how the toolbar styles pick and draw their background pictures, with and without
 * appearance support, and how a shown bar button item is swapped for one that is not shown. Before
 * each test the fixture writes three 5×44 PNGs into a temporary resource directory, so image
 * lookups by name find only these pictures; afterwards it clears the resource path and settings
 * override. shown() renders a toolbar and samples two pixels, which tells the styles apart by
 * colour alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Render/GraphicsContext.h"
#include "Render/RenderSettings.h"
#include "UIKit/ViewRenderer.h"
#include "Utility/UIToolbarBackground.h"
#include "Utility/UIToolbarHelper.h"
#include "support/TempDir.h"

namespace {

using ui::Color;
using ui::RGBA;

// These are the colours the sampled pixels are compared against; kBlack is the sides of the two
// stretched pictures.
constexpr RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// The bundle's three toolbar pictures: the two stretched ones are black at the sides with a coloured middle
// column, so a stretched drawing is coloured almost edge to edge where a scaled one would not be.
class ToolbarBackgrounds : public ::testing::Test {
protected:
    void SetUp() override {
        // Pointing the resource path at the temporary directory lets image lookups by name load
        // the files written below.
        ui::render::setResourcePath(dir.path());
        writeBar("toolbar_bg.png", Color::redColor());
        writeBar("toolbar_gray_bg.png", Color::greenColor());
        // The bottom bar picture is solid blue, so every sample of it is blue however it is drawn.
        write("tuku_bottomBar_bg.png", [](ui::GraphicsContext& context) {
            context.setFillColor(Color::blueColor());
            context.fillRect(ui::Rect(0, 0, 5, 44));
        });
    }
    void TearDown() override {
        // Resetting both here keeps later tests from reading pictures or a faked system version
        // left by this one.
        ui::render::setResourcePath("");
        ns::Bundle::setSettingsOverride(std::nullopt);
    }
    void write(const std::string& name, const std::function<void(ui::GraphicsContext&)>& draw) {
        // Scale 1 makes each point one pixel, so the rectangles below are exact pixel columns.
        ui::GraphicsBeginImageContextWithOptions(ui::Size{5, 44}, false, 1);
        draw(*ui::GraphicsGetCurrentContext());
        const ns::Data png = *ui::GraphicsGetImageFromCurrentImageContext()->PNGRepresentation();
        ui::GraphicsEndImageContext();
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    void writeBar(const std::string& name, const Color& middle) {
        write(name, [&](ui::GraphicsContext& context) {
            context.setFillColor(Color::blackColor());
            context.fillRect(ui::Rect(0, 0, 5, 44));
            context.setFillColor(middle);
            // The one-pixel middle column at x = 2 lies right after a left cap of 2, which the
            // appearance test expects; stretching repeats it across the bar.
            context.fillRect(ui::Rect(2, 0, 1, 44));
        });
    }
    static std::shared_ptr<ui::Toolbar> makeToolbar(long tag = 0) {
        // At 100 points wide, x = 10 and x = 50 both fall inside the stretched middle, while x = 0
        // stays on the black cap.
        auto toolbar = std::make_shared<ui::Toolbar>(ui::Rect(0, 0, 100, 44));
        toolbar->setTag(tag);
        return toolbar;
    }
    // What the toolbar shows a little way in from its left edge and in its middle.
    static std::pair<RGBA, RGBA> shown(ui::Toolbar& toolbar) {
        // Sampling at y = 20 reads the middle of the 44-point-high bar.
        const ui::Bitmap pixels = ui::snapshotView(toolbar, 1);
        return {pixels.pixelAt(10, 20), pixels.pixelAt(50, 20)};
    }

    testing_support::TempDir dir;
};

TEST_F(ToolbarBackgrounds, WithoutAppearanceEveryToolbarDrawsItsTagsStyle) {
    // This path needs appearance support to be off; the second test turns it on through the
    // testing hook.
    ASSERT_FALSE(ui::Toolbar::conformsToAppearanceProtocol());

    // Never styled, or styled by a tag of its own: the default picture, stretched at its middle column.
    for (long tag : {0L, 7L}) {
        auto plain = makeToolbar(tag);
        // Tag 7 is not a style tag, so it draws like tag 0: the red default picture, over a clear
        // background colour.
        EXPECT_EQ(shown(*plain), std::pair(kRed, kRed)) << tag;
        EXPECT_EQ(plain->backgroundColor(), Color::clearColor());
    }
    // The black left-edge pixel shows the picture is stretched from its middle, not filled with
    // one colour.
    EXPECT_EQ(ui::snapshotView(*makeToolbar(), 1).pixelAt(0, 20), kBlack);

    auto toolbar = makeToolbar();
    // Here the gray style works only by setting the tag; drawing reads the tag to choose the
    // picture.
    UIToolbarBackground::usecustomGrayBackgroundImage(*toolbar);
    EXPECT_EQ(toolbar->tag(), UIToolbarBackground::kToolbarTagGray);
    EXPECT_EQ(shown(*toolbar), std::pair(kGreen, kGreen));

    // The tint is set first to show that the black translucent style clears it.
    toolbar->setTintColor(Color::redColor());
    UIToolbarBackground::useBlackTranslucentBackgroundImage(*toolbar);
    EXPECT_EQ(toolbar->tag(), UIToolbarBackground::kToolbarTagBlackTranslucent);
    EXPECT_EQ(toolbar->tintColor(), std::nullopt);
    EXPECT_EQ(shown(*toolbar), std::pair(kBlue, kBlue));

    // The default style only asks for a redraw: the tag, and with it the look, stays.
    UIToolbarBackground::useCustomBackgroundImage(*toolbar);
    EXPECT_EQ(toolbar->tag(), UIToolbarBackground::kToolbarTagBlackTranslucent);
    EXPECT_TRUE(toolbar->needsDisplay());
    EXPECT_EQ(shown(*toolbar), std::pair(kBlue, kBlue));

    // No images are set on the bars themselves.
    UIToolbarBackground::useCustomBackgroundImageForAllToolbars();
    // In this mode no appearance images are registered, and no background image is set on any
    // single bar.
    EXPECT_TRUE(ui::Toolbar::appearance().backgroundImages.empty());
    EXPECT_FALSE(
        toolbar->backgroundImageForToolbarPosition(ui::UIToolbarPositionAny, ui::UIBarMetricsDefault));
}

TEST_F(ToolbarBackgrounds, WithAppearanceTheStylesSetImages) {
    // With appearance support on, the styles set images on the bar instead of tagging it.
    UIToolbarBackground::testing::setAppearanceSupport(true);
    auto toolbar = makeToolbar();
    const auto background = [&] {
        return toolbar->backgroundImageForToolbarPosition(ui::UIToolbarPositionAny, ui::UIBarMetricsDefault);
    };

    UIToolbarBackground::useCustomBackgroundImage(*toolbar);
    ASSERT_TRUE(background());
    EXPECT_EQ(background()->name(), "toolbar_bg.png");
    // A left cap of 2 and a top cap of 0 stretch the picture sideways only, at its middle column.
    EXPECT_EQ(background()->leftCapWidth(), 2);
    EXPECT_EQ(background()->topCapHeight(), 0);
    ASSERT_TRUE(toolbar->shadowImageForToolbarPosition(ui::UIToolbarPositionAny));
    // A 0×0 shadow image hides the toolbar's shadow line.
    EXPECT_EQ(toolbar->shadowImageForToolbarPosition(ui::UIToolbarPositionAny)->size(), (ui::Size{0, 0}));

    UIToolbarBackground::usecustomGrayBackgroundImage(*toolbar);
    EXPECT_EQ(background()->name(), "toolbar_gray_bg.png");
    EXPECT_EQ(background()->leftCapWidth(), 2);

    UIToolbarBackground::useBlackTranslucentBackgroundImage(*toolbar);
    // The black translucent picture is the same image that a lookup by name returns, and the tag
    // stays 0 because drawing no longer depends on it.
    EXPECT_EQ(background(), ui::Image::imageNamed("tuku_bottomBar_bg.png"));
    EXPECT_EQ(toolbar->tag(), 0);

    UIToolbarBackground::useCustomBackgroundImageForAllToolbars();
    // Toolbars made after the all-toolbars call get the default picture from the appearance, here
    // checked for the bottom position.
    auto later = makeToolbar();
    ASSERT_TRUE(
        later->backgroundImageForToolbarPosition(ui::UIToolbarPositionBottom, ui::UIBarMetricsDefault));
    EXPECT_EQ(later->backgroundImageForToolbarPosition(ui::UIToolbarPositionBottom, ui::UIBarMetricsDefault)
                  ->name(),
              "toolbar_bg.png");

    // Before system 6.0 toolbars have no shadow line to hide.
    ns::Bundle::setSettingsOverride(
        ns::Value(ns::Dictionary{{"platform", ns::Dictionary{{"systemVersion", "5.1"}}}}));
    auto old = makeToolbar();
    // On system 5.1 setting the image still works, but no shadow image is set.
    UIToolbarBackground::setToolBarImage(*old, ui::Image::imageNamed("toolbar_bg.png"), true);
    EXPECT_TRUE(old->backgroundImageForToolbarPosition(ui::UIToolbarPositionAny, ui::UIBarMetricsDefault));
    EXPECT_FALSE(old->shadowImageForToolbarPosition(ui::UIToolbarPositionAny));
}

TEST(UIToolbarHelper, ReplacesOnlyAnItemShownByOneNotShown) {
    auto item = [](const char* title) {
        return std::make_shared<ui::BarButtonItem>(title, ui::UIBarButtonItemStylePlain);
    };
    auto a = item("a"), b = item("b"), c = item("c"), d = item("d");
    ui::Toolbar toolbar(ui::Rect(0, 0, 320, 44));
    toolbar.setItems({a, b});

    struct Case {
        ui::BarButtonItemPtr from, to;
        bool replaced;
        std::vector<ui::BarButtonItemPtr> after;
    };
    // The cases run in order against one toolbar, each on the items the previous case left. {a, b}
    // becomes {c, b}. a is gone, so a→d is refused. b is already shown, so c→b is refused. A null
    // item on either side is refused. Finally b→a succeeds, because a is no longer shown.
    const Case cases[] = {
        {a, c, true, {c, b}},        {a, d, false, {c, b}},  // no longer shown
        {c, b, false, {c, b}},                               // already shown
        {b, nullptr, false, {c, b}}, {nullptr, d, false, {c, b}}, {b, a, true, {c, a}},
    };
    for (const Case& x : cases) {
        EXPECT_EQ(UIToolbarHelper::replaceButtonItem(toolbar, x.from, x.to, true), x.replaced);
        EXPECT_EQ(toolbar.items(), x.after);
    }
}

}  // namespace
