/*
 * Checks the rendering layer by drawing offscreen and reading back RGBA pixels. Most tests call
 * render_test::drawImage with a point size, a scale and a drawing callback, then sample the
 * resulting image's bitmap at pixel coordinates, which are the point coordinates times the scale.
 * Other tests drive the stack of current contexts directly through the GraphicsBegin/End calls.
 * Fonts are pinned once for the whole suite, and teardown sets the screen scale back to 0, so a
 * scale that one test sets does not carry into the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Render/BezierPath.h"
#include "Render/CairoAccess.h"
#include "Render/GraphicsContext.h"
#include "Render/Image.h"
#include "Render/RenderSettings.h"
#include "Render/StringDrawing.h"
#include "RenderTestSupport.h"
#include "support/TempDir.h"

namespace {

using namespace ui;

// Compared with pixelAt results. kClear, all zero, is a fully transparent pixel.
constexpr RGBA kClear{0, 0, 0, 0};
constexpr RGBA kRed{255, 0, 0, 255};
constexpr RGBA kGreen{0, 255, 0, 255};
constexpr RGBA kBlue{0, 0, 255, 255};

// Red on the top rows, blue below: which way up an image lands.
ImagePtr redOverBlue() {
    // A 10x10 image at scale 1, red in rows 0 to 4 and blue in rows 5 to 9 of its drawing
    // coordinates. Which colour ends up on top shows whether a later draw flips it.
    return render_test::drawImage(Size{10, 10}, 1, [](GraphicsContext& context) {
        context.setFillColor(Color::redColor());
        context.fillRect(Rect(0, 0, 10, 5));
        context.setFillColor(Color::blueColor());
        context.fillRect(Rect(0, 5, 10, 5));
    });
}

class Drawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() { render_test::pinFonts(); }
    void TearDown() override { render::setScreenScale(0); }
};

TEST_F(Drawing, ImageContextsStackAndTakeTheScreenScale) {
    // With nothing begun, both getters come back empty instead of failing.
    EXPECT_FALSE(GraphicsGetCurrentContext());
    EXPECT_FALSE(GraphicsGetImageFromCurrentImageContext());

    render::setScreenScale(2);
    // Scale 0 picks up the screen scale set just above, so 10x5 points become a 20x10 pixel bitmap
    // with scale 2.
    GraphicsBeginImageContextWithOptions(Size{10, 5}, false, 0);
    GraphicsContextPtr outer = GraphicsGetCurrentContext();
    ASSERT_TRUE(outer);
    // The inner context is opaque at scale 1. Its image is taken without ending it, and the end
    // that follows makes the outer context current again.
    GraphicsBeginImageContextWithOptions(Size{3, 3}, true, 1);
    ImagePtr inner = GraphicsGetImageFromCurrentImageContext();
    GraphicsEndImageContext();
    EXPECT_EQ(GraphicsGetCurrentContext(), outer);
    ImagePtr blank = GraphicsGetImageFromCurrentImageContext();
    GraphicsEndImageContext();
    EXPECT_FALSE(GraphicsGetCurrentContext());

    ASSERT_TRUE(inner && blank);
    EXPECT_EQ(inner->bitmap().pixelAt(1, 1), (RGBA{0, 0, 0, 255})) << "opaque contexts start black";
    EXPECT_EQ(blank->scale(), 2);
    EXPECT_EQ(blank->bitmap().width(), 20);
    EXPECT_EQ(blank->bitmap().height(), 10);
    EXPECT_EQ(blank->size(), (Size{10, 5}));
    EXPECT_EQ(blank->bitmap().pixelAt(3, 3), kClear);

    // A context pushed for a view's drawing is not ended by GraphicsEndImageContext, nor taken.
    Bitmap pixels(4, 4);
    // A context built over a Bitmap of the test's own and pushed with GraphicsPushContext is not
    // an image context. The end calls leave it in place, taking an image gives nothing, and only
    // GraphicsPopContext removes it.
    GraphicsContextPtr plain =
        render::makeGraphicsContext(render::CairoContext(cairo_create(render::cairoSurface(pixels))).get());
    GraphicsPushContext(plain);
    GraphicsEndImageContext();
    GraphicsEndImageContext();
    EXPECT_FALSE(GraphicsGetImageAndEndImageContext());
    EXPECT_EQ(GraphicsGetCurrentContext(), plain);
    GraphicsPopContext();

    // No size, no pixels, but begin and end still pair up.
    GraphicsBeginImageContextWithOptions(Size{0, -4}, false, 2);
    GraphicsGetCurrentContext()->fillRect(Rect(0, 0, 5, 5));
    EXPECT_FALSE(GraphicsGetImageFromCurrentImageContext());
    GraphicsEndImageContext();
    EXPECT_FALSE(GraphicsGetCurrentContext());
}

TEST_F(Drawing, TakingTheImageEndsTheContextAndLeavesThePictureAsItWas) {
    auto fill = [](const Color& color) {
        GraphicsGetCurrentContext()->setFillColor(color);
        GraphicsGetCurrentContext()->fillRect(Rect(0, 0, 4, 4));
    };
    GraphicsBeginImageContextWithOptions(Size{8, 8}, false, 1);
    GraphicsContextPtr outer = GraphicsGetCurrentContext();
    // A 4x4 context at scale 2 has 8x8 pixels. The fill covers all of it, so the last pixel,
    // (7,7), is red.
    GraphicsBeginImageContextWithOptions(Size{4, 4}, false, 2);
    fill(Color::redColor());
    ImagePtr red = GraphicsGetImageAndEndImageContext();
    ASSERT_TRUE(red);
    EXPECT_EQ(GraphicsGetCurrentContext(), outer);
    EXPECT_EQ(red->scale(), 2);
    EXPECT_EQ(red->bitmap().pixelAt(7, 7), kRed);
    // The outer context is still on the stack after the inner one is taken off; this end removes
    // it, leaving nothing current.
    outer.reset();
    GraphicsEndImageContext();

    // Whoever still holds the context draws on into it, not into the picture.
    GraphicsBeginImageContextWithOptions(Size{4, 4}, false, 1);
    fill(Color::redColor());
    // The test requires the image taken here to keep its red pixels even after the held context
    // paints blue over the same area.
    GraphicsContextPtr held = GraphicsGetCurrentContext();
    ImagePtr kept = GraphicsGetImageAndEndImageContext();
    EXPECT_FALSE(GraphicsGetCurrentContext());
    held->setFillColor(Color::blueColor());
    held->fillRect(Rect(0, 0, 4, 4));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->bitmap().pixelAt(1, 1), kRed);

    // No pixels: no picture, but the context ends.
    GraphicsBeginImageContextWithOptions(Size{0, 3}, false, 1);
    EXPECT_FALSE(GraphicsGetImageAndEndImageContext());
    EXPECT_FALSE(GraphicsGetCurrentContext());
}

TEST_F(Drawing, NewBitmapsAreClearEvenWherePixelsAreReused) {
    // Pixels of bitmaps that went away are handed to new ones of the same or a nearby size: painted over
    // before, they must come back transparent, and a picture still holding its pixels keeps them.
    auto painted = [](int width, int height) {
        Bitmap bitmap(width, height);
        cairo_t* cr = cairo_create(render::cairoSurface(bitmap));
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // After cairo_destroy, flushing the surface makes sure the red paint is in the bitmap's
        // memory before it is returned and read.
        cairo_surface_flush(render::cairoSurface(bitmap));
        return bitmap;
    };
    auto allClear = [](const Bitmap& bitmap) {
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (!(bitmap.pixelAt(x, y) == kClear)) return false;
        return true;
    };
    // Each painted bitmap goes away at the end of its own block, so its pixels can be handed out
    // again. Sizes include the same size and a nearby one (three wider, one shorter), and both
    // fresh bitmaps must read back fully transparent.
    for (Size size : {Size{300, 200}, Size{290, 197}, Size{1, 1}, Size{640, 1136}}) {
        const int w = int(size.width), h = int(size.height);
        { painted(w, h); }
        { painted(w + 3, h - 1); }
        EXPECT_TRUE(allClear(Bitmap(w, h))) << w << "x" << h;
        EXPECT_TRUE(allClear(Bitmap(w - 1, h))) << w - 1 << "x" << h;
    }
    // A bitmap still held keeps its red while a fresh one of the same size is clear. A zero width
    // yields a bitmap of width 0.
    const Bitmap held = painted(50, 50);
    const Bitmap fresh(50, 50);
    EXPECT_EQ(held.pixelAt(10, 10), kRed);
    EXPECT_TRUE(allClear(fresh));
    EXPECT_EQ(Bitmap(0, 5).width(), 0);
}

TEST_F(Drawing, ArcDirection) {
    // A quarter sector from angle 0 (right) to pi/2; which quadrant it fills tells the direction.
    struct Case {
        std::string what;
        std::function<void(GraphicsContext&)> addSector;
        bool bottomRight;  // else the three other quadrants
    };
    // With the centre at (20,20) and radius 15, and y growing downward, (28,28) lies in the
    // bottom-right quadrant, and (12,12) and (28,12) lie in the top two. Each point is about 11.3
    // from the centre, so it falls inside any sector that covers its quadrant.
    const Point c{20, 20};
    const double r = 15, quarter = std::numbers::pi / 2;
    std::vector<Case> cases = {
        {"context flag 0",
         [&](GraphicsContext& g) {
             g.moveToPoint(c.x, c.y);
             // Flag 0 sweeps from the right edge down to the bottom, filling the bottom-right
             // quarter; flag 1 goes the long way round and fills the other three.
             g.addArc(c.x, c.y, r, 0, quarter, 0);
         },
         true},
        {"context flag 1",
         [&](GraphicsContext& g) {
             g.moveToPoint(c.x, c.y);
             g.addArc(c.x, c.y, r, 0, quarter, 1);
         },
         false},
        {"path clockwise",
         [&](GraphicsContext& g) {
             BezierPath path;
             path.moveToPoint(c);
             // true here means the same sweep as context flag 0.
             path.addArcWithCenter(c, r, 0, quarter, true);
             g.addPath(path);
         },
         true},
        {"path counter-clockwise",
         [&](GraphicsContext& g) {
             // This path starts at the arc's first point, not at the centre. The line back to c,
             // plus closePath in the loop, closes the sector.
             BezierPath path = BezierPath::bezierPathWithArcCenter(c, r, 0, quarter, false);
             path.addLineToPoint(c);
             g.addPath(path);
         },
         false},
    };
    for (const Case& k : cases) {
        ImagePtr image = render_test::drawImage(Size{40, 40}, 1, [&](GraphicsContext& g) {
            g.setFillColor(Color::redColor());
            k.addSector(g);
            g.closePath();
            g.fillPath();
        });
        const Bitmap& pixels = image->bitmap();
        EXPECT_EQ(pixels.pixelAt(28, 28), k.bottomRight ? kRed : kClear) << k.what;
        EXPECT_EQ(pixels.pixelAt(12, 12), k.bottomRight ? kClear : kRed) << k.what;
        EXPECT_EQ(pixels.pixelAt(28, 12), k.bottomRight ? kClear : kRed) << k.what;
    }
}

TEST_F(Drawing, ContextImageCallsPutTheFirstRowAtTheBottom) {
    ImagePtr image = redOverBlue();
    // At scale 2, pixel row 2 is near the top and row 18 near the bottom.
    // GraphicsContext::drawImage puts the image's first row at the bottom (blue above red), while
    // Image::drawInRect below keeps it upright.
    ImagePtr contextDrawn = render_test::drawImage(
        Size{10, 10}, 2, [&](GraphicsContext& g) { g.drawImage(Rect(0, 0, 10, 10), *image); });
    EXPECT_EQ(contextDrawn->bitmap().pixelAt(10, 2), kBlue);
    EXPECT_EQ(contextDrawn->bitmap().pixelAt(10, 18), kRed);

    ImagePtr upright = render_test::drawImage(
        Size{10, 10}, 2, [&](GraphicsContext&) { image->drawInRect(Rect(0, 0, 10, 10)); });
    EXPECT_EQ(upright->bitmap().pixelAt(10, 2), kRed);
    EXPECT_EQ(upright->bitmap().pixelAt(10, 18), kBlue);
}

TEST_F(Drawing, ClipToMaskUsesTheMaskAlphaFirstRowAtTheBottom) {
    // Opaque only in its top rows.
    ImagePtr mask = render_test::drawImage(Size{10, 10}, 1, [](GraphicsContext& g) {
        g.setFillColor(Color::blackColor());
        g.fillRect(Rect(0, 0, 10, 5));
    });
    // Without a flip, the mask's opaque top rows land at the bottom, so green shows at y=8 only.
    // Translating by 10 and scaling y by -1 first turns that around, putting green at y=2.
    auto tint = [&](bool flipFirst) {
        return render_test::drawImage(Size{10, 10}, 1, [&](GraphicsContext& g) {
            if (flipFirst) {  // what the app's colouring helper does, so the tint lands upright
                g.translateCTM(0, 10);
                g.scaleCTM(1, -1);
            }
            g.clipToMask(Rect(0, 0, 10, 10), *mask);
            g.setFillColor(Color::greenColor());
            g.fillRect(Rect(0, 0, 10, 10));
        });
    };
    ImagePtr unflipped = tint(false);
    EXPECT_EQ(unflipped->bitmap().pixelAt(5, 2), kClear);
    EXPECT_EQ(unflipped->bitmap().pixelAt(5, 8), kGreen);
    ImagePtr flipped = tint(true);
    EXPECT_EQ(flipped->bitmap().pixelAt(5, 2), kGreen);
    EXPECT_EQ(flipped->bitmap().pixelAt(5, 8), kClear);

    // The mask holds until the state is restored; nothing outside the mask's rectangle passes.
    ImagePtr restored = render_test::drawImage(Size{20, 10}, 1, [&](GraphicsContext& g) {
        g.saveGState();
        g.clipToMask(Rect(0, 0, 10, 10), *mask);
        g.setFillColor(Color::redColor());
        g.fillRect(Rect(0, 0, 20, 10));
        g.restoreGState();
        g.setFillColor(Color::blueColor());
        g.fillRect(Rect(0, 0, 20, 2));
    });
    EXPECT_EQ(restored->bitmap().pixelAt(5, 8), kRed);
    EXPECT_EQ(restored->bitmap().pixelAt(15, 8), kClear);
    EXPECT_EQ(restored->bitmap().pixelAt(15, 1), kBlue);
}

TEST_F(Drawing, StateAlphaAndClear) {
    ImagePtr image = render_test::drawImage(Size{30, 10}, 1, [](GraphicsContext& g) {
        g.setFillColor(Color::redColor());
        // Alpha set inside the saved state applies to the blue fill only. About 0.5 of 255 gives
        // an alpha near 128, while the expected blue channel stays at 255.
        g.saveGState();
        g.setAlpha(0.5);
        g.setFillColor(Color::blueColor());
        g.fillRect(Rect(0, 0, 10, 10));
        g.restoreGState();
        // The restore brought back red and full alpha. This rect spans x 10 to 30, and the clear
        // then empties x 20 to 30 despite the 0.25 alpha, so (15,5) is red and (25,5) is clear.
        g.fillRect(Rect(10, 0, 20, 10));  // red again, opaque
        g.setAlpha(0.25);
        g.clearRect(Rect(20, 0, 10, 10));  // clear whatever the alpha
        g.restoreGState();                 // unbalanced: ignored
    });
    EXPECT_NEAR(image->bitmap().pixelAt(5, 5).a, 128, 1);
    EXPECT_EQ(image->bitmap().pixelAt(5, 5).b, 255);
    EXPECT_EQ(image->bitmap().pixelAt(15, 5), kRed);
    EXPECT_EQ(image->bitmap().pixelAt(25, 5), kClear);
}

TEST_F(Drawing, StretchedImagesKeepTheirCaps) {
    // Columns: 2 red (left cap), 1 green (stretched), 2 blue (right cap).
    ImagePtr source = render_test::drawImage(Size{5, 4}, 1, [](GraphicsContext& g) {
        g.setFillColor(Color::redColor());
        g.fillRect(Rect(0, 0, 2, 4));
        g.setFillColor(Color::greenColor());
        g.fillRect(Rect(2, 0, 1, 4));
        g.setFillColor(Color::blueColor());
        g.fillRect(Rect(3, 0, 2, 4));
    });
    // A left cap of 2 on a 5-wide image leaves a right cap of 5 - 2 - 1 = 2. Drawn 50 points wide
    // at scale 2, pixels 0 to 3 are red, 96 to 99 blue, and the green middle stretches across the
    // rest.
    ImagePtr stretchable = source->stretchableImage(2, 0);
    ASSERT_EQ(stretchable->rightCapWidth(), 2);
    ImagePtr drawn = render_test::drawImage(
        Size{50, 20}, 2, [&](GraphicsContext&) { stretchable->drawInRect(Rect(0, 0, 50, 20)); });
    const Bitmap& pixels = drawn->bitmap();
    for (int y : {0, 20, 39}) {  // top cap 0: the whole height stretches
        EXPECT_EQ(pixels.pixelAt(1, y), kRed) << y;
        EXPECT_EQ(pixels.pixelAt(3, y), kRed) << y;
        EXPECT_EQ(pixels.pixelAt(5, y), kGreen) << y;
        EXPECT_EQ(pixels.pixelAt(50, y), kGreen) << y;
        EXPECT_EQ(pixels.pixelAt(94, y), kGreen) << y;
        EXPECT_EQ(pixels.pixelAt(97, y), kBlue) << y;
    }
    // Narrower than both caps: the caps share the room.
    ImagePtr narrow = render_test::drawImage(
        Size{2, 4}, 1, [&](GraphicsContext&) { stretchable->drawInRect(Rect(0, 0, 2, 4)); });
    // Two points cannot hold both 2-point caps, so each gets one: pixel 0 red and pixel 1 blue.
    EXPECT_EQ(narrow->bitmap().pixelAt(0, 1), kRed);
    EXPECT_EQ(narrow->bitmap().pixelAt(1, 1), kBlue);

    // Resizable: corners fixed, edges and centre stretched, and no seams where the pieces meet.
    ImagePtr framed = render_test::drawImage(Size{6, 6}, 1, [](GraphicsContext& g) {
        g.setFillColor(Color::redColor());
        g.fillRect(Rect(0, 0, 6, 6));
        g.setFillColor(Color::blueColor());
        g.fillRect(Rect(2, 2, 2, 2));
    });
    // With insets of 2, the 2x2 corners and the edges stay red and the 2x2 blue centre stretches.
    // Drawn at x from 0.3, the left corner ends at 2.3, so pixel 3 already lies in the stretched
    // part and reads blue.
    ImagePtr resizable = framed->resizableImage(EdgeInsets{2, 2, 2, 2});
    ImagePtr big = render_test::drawImage(
        Size{30, 20}, 1, [&](GraphicsContext&) { resizable->drawInRect(Rect(0.3, 0.3, 29.4, 19.4)); });
    EXPECT_EQ(big->bitmap().pixelAt(1, 1), kRed);
    EXPECT_EQ(big->bitmap().pixelAt(28, 18), kRed);
    EXPECT_EQ(big->bitmap().pixelAt(15, 1), kRed);
    EXPECT_EQ(big->bitmap().pixelAt(3, 10), kBlue) << "the edge begins right after the fixed corner";
    EXPECT_EQ(big->bitmap().pixelAt(15, 10), kBlue);
}

TEST_F(Drawing, TextDrawsWhatIsMeasured) {
    FontPtr font = Font::systemFontOfSize(17);
    const std::string text = "中文标题 Title";
    Size measured = sizeWithFont(text, font, Size{200, 0});
    Size drawnSize;
    ImagePtr image = render_test::drawImage(
        Size{200, 40}, 2,
        [&](GraphicsContext& g) {
            g.setFillColor(Color::whiteColor());
            g.fillRect(Rect(0, 0, 200, 40));
            g.setFillColor(Color::blackColor());
            // The size returned by drawing must equal the size measured beforehand with the same
            // font and width limit.
            drawnSize = drawInRect(text, Rect(0, 0, 200, 40), font);
        },
        true);
    EXPECT_EQ(drawnSize, measured);
    const Bitmap& pixels = image->bitmap();
    int dark = 0, darkOutside = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (pixels.pixelAt(x, y).r >= 100) continue;
            ++dark;
            // The image is at scale 2, so a dark pixel (red channel below 100) more than one pixel
            // past twice the measured width or height means ink fell outside the measured size.
            // Requiring over 200 dark pixels makes sure the text really drew.
            if (x > std::ceil(measured.width * 2) + 1 || y > std::ceil(measured.height * 2) + 1)
                ++darkOutside;
        }
    }
    EXPECT_GT(dark, 200);
    EXPECT_EQ(darkOutside, 0);

    // Centred in a wider rectangle: the ink moves right by half the spare room.
    ImagePtr centred = render_test::drawImage(Size{200, 30}, 1, [&](GraphicsContext& g) {
        g.setFillColor(Color::blackColor());
        drawInRect("中", Rect(0, 0, 200, 30), font, NSLineBreakByWordWrapping, NSTextAlignmentCenter);
    });
    int minX = 200, maxX = -1;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (centred->bitmap().pixelAt(x, y).a > 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    // The middle of the columns with alpha above 128 must land within 2 pixels of the centre of
    // the 200-point rectangle.
    EXPECT_NEAR((minX + maxX) / 2.0, 100, 2);
}

TEST_F(Drawing, BezierPathShapes) {
    // The radius of 50 is cut to 10, half the 20-point height, so the left end is a half circle
    // centred at (10,10). It reaches x=0 only at y=10: (1,10) is inside and (0.5,0.5) is not.
    BezierPath rounded = BezierPath::bezierPathWithRoundedRect(Rect(0, 0, 40, 20), 50);
    Rect bounds = rounded.bounds();
    EXPECT_NEAR(bounds.origin.x, 0, 1e-9);
    EXPECT_NEAR(bounds.origin.y, 0, 1e-9);
    EXPECT_NEAR(bounds.size.width, 40, 1e-9);
    EXPECT_NEAR(bounds.size.height, 20, 1e-9);
    EXPECT_FALSE(rounded.containsPoint({0.5, 0.5})) << "the corner is cut";
    EXPECT_TRUE(rounded.containsPoint({20, 10}));
    EXPECT_TRUE(rounded.containsPoint({1, 10})) << "the radius is at most half the shorter side";

    // The smaller oval sits inside the larger one. Under the default rule the centre counts as
    // inside; under even-odd it is inside both ovals and so drops out, while (5,20) lies only in
    // the outer one.
    BezierPath ring = BezierPath::bezierPathWithOvalInRect(Rect(0, 0, 40, 40));
    ring.appendPath(BezierPath::bezierPathWithOvalInRect(Rect(10, 10, 20, 20)));
    EXPECT_TRUE(ring.containsPoint({20, 20}));
    ring.setUsesEvenOddFillRule(true);
    EXPECT_FALSE(ring.containsPoint({20, 20}));
    EXPECT_TRUE(ring.containsPoint({5, 20}));

    BezierPath empty;
    EXPECT_TRUE(RectIsNull(empty.bounds()));
    EXPECT_FALSE(empty.containsPoint({0, 0}));

    // fill() paints with the context's colour and leaves the context's own path alone.
    ImagePtr image = render_test::drawImage(Size{40, 20}, 1, [&](GraphicsContext& g) {
        // The context's own rect is never filled, so (0,0), which is also outside the rounded
        // corner, stays clear. The path still being non-empty shows fill() used the current
        // context's fill colour without consuming the context's path.
        g.addRect(Rect(0, 0, 5, 5));
        g.setFillColor(Color::blueColor());
        rounded.fill();
        EXPECT_FALSE(g.isPathEmpty());
    });
    EXPECT_EQ(image->bitmap().pixelAt(20, 10), kBlue);
    EXPECT_EQ(image->bitmap().pixelAt(0, 0), kClear);
}

TEST_F(Drawing, BitmapsWritePNGFiles) {
    testing_support::TempDir dir;
    ImagePtr image = redOverBlue();
    std::string path = dir.file("shot.png");
    ASSERT_TRUE(image->bitmap().writePNG(path));
    ImagePtr back = Image::imageWithContentsOfFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bitmap().pixelAt(0, 0), kRed);
    EXPECT_EQ(back->bitmap().pixelAt(9, 9), kBlue);
    // Sampling x=10 on a 10-wide bitmap reads as clear instead of failing. Writing fails both into
    // a folder that does not exist and for an empty Bitmap.
    EXPECT_EQ(back->bitmap().pixelAt(10, 0), kClear) << "outside the bitmap";
    EXPECT_FALSE(image->bitmap().writePNG(dir.file("missing-folder/shot.png")));
    EXPECT_FALSE(Bitmap().writePNG(dir.file("empty.png")));
}

TEST_F(Drawing, PatternColoursTile) {
    ImagePtr tile = render_test::drawImage(Size{2, 1}, 1, [](GraphicsContext& g) {
        g.setFillColor(Color::redColor());
        g.fillRect(Rect(0, 0, 1, 1));
        g.setFillColor(Color::blueColor());
        g.fillRect(Rect(1, 0, 1, 1));
    });
    // The 2x1 tile repeats in both directions, so in row 1 even columns are red and odd columns
    // blue.
    ImagePtr image = render_test::drawImage(Size{6, 2}, 1, [&](GraphicsContext& g) {
        Color::colorWithPatternImage(tile).setFill();
        g.fillRect(Rect(0, 0, 6, 2));
    });
    for (int x = 0; x < 6; ++x) EXPECT_EQ(image->bitmap().pixelAt(x, 1), x % 2 ? kBlue : kRed) << x;
}

}  // namespace
