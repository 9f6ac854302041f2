/*
 * Checks the view renderer through pixel snapshots at scale 2, and the text dump of a view tree.
 * Each render test builds a window with subviews, snapshots it into a Bitmap and samples pixel
 * centres with at(). The cases cover drawing order, hidden views, drawRect, clipping, transforms,
 * group opacity, corners and borders, contents gravity, shadows, mid-animation state and screen
 * compositing by window level. The dump tests pin its line format and the way numbers are rounded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Foundation/ManualClock.h"
#include "Render/GraphicsContext.h"
#include "UIKit/Application.h"
#include "UIKit/View.h"
#include "UIKit/ViewDump.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

class RenderTest : public ::testing::Test {};

const RGBA red{255, 0, 0, 255};
const RGBA green{0, 255, 0, 255};
const RGBA blue{0, 0, 255, 255};
const RGBA white{255, 255, 255, 255};
const RGBA clear{0, 0, 0, 0};

// Fills its bounds' left half green through the current context.
class HalfGreenView : public View {
public:
    using View::View;
    // Fills from the view's own origin, so the green covers the left half of the view wherever it
    // sits in the window: x 60..80 for the view at 60 with width 40.
    void drawRect(const Rect& rect) override {
        auto context = GraphicsGetCurrentContext();
        ASSERT_NE(context, nullptr);
        context->setFillColor(Color::greenColor());
        context->fillRect(Rect(0, 0, rect.size.width / 2, rect.size.height));
    }
};

// Pixels are at scale 2: point (x, y) is pixel (2x, 2y); sample pixel centres.
RGBA at(const Bitmap& bitmap, double x, double y) {
    // Adding 1 moves from the corner of a point's 2 x 2 pixel block to its centre: point (10, 40)
    // samples pixel (21, 81).
    return bitmap.pixelAt(static_cast<int>(x * 2) + 1, static_cast<int>(y * 2) + 1);
}

TEST_F(RenderTest, SnapshotDrawsTheTreeBackToFront) {
    auto window = Window::create(Rect(0, 0, 100, 60));
    window->setBackgroundColor(Color::whiteColor());
    auto back = View::create(Rect(0, 0, 50, 50));
    back->setBackgroundColor(Color::redColor());
    auto front = View::create(Rect(25, 0, 50, 20));
    front->setBackgroundColor(Color::blueColor());
    auto hidden = View::create(Rect(0, 0, 100, 60));
    hidden->setBackgroundColor(Color::blackColor());
    hidden->setHidden(true);
    auto drawn = std::make_shared<HalfGreenView>(Rect(60, 30, 40, 20));
    window->addSubview(back);
    window->addSubview(front);
    window->addSubview(hidden);
    window->addSubview(drawn);

    // The 100 x 60 point window gives a 200 x 120 pixel bitmap at scale 2.
    Bitmap pixels = snapshot(*window);
    ASSERT_EQ(pixels.width(), 200);
    ASSERT_EQ(pixels.height(), 120);
    EXPECT_EQ(at(pixels, 10, 40), red);
    // (30, 10) lies in both back (x 0..50) and front (x 25..75, y 0..20); blue wins because front
    // was added later.
    EXPECT_EQ(at(pixels, 30, 10), blue) << "the later subview is in front";
    // (90, 55) lies only inside the hidden black view, so the window's white shows.
    EXPECT_EQ(at(pixels, 90, 55), white) << "a hidden view draws nothing";
    EXPECT_EQ(at(pixels, 65, 40), green) << "drawRect in the view's own coordinates";
    EXPECT_EQ(at(pixels, 95, 40), white);
}

TEST_F(RenderTest, ClippingTransformsAndGroupOpacity) {
    auto window = Window::create(Rect(0, 0, 100, 100));
    auto clipper = View::create(Rect(0, 0, 40, 40));
    clipper->setClipsToBounds(true);
    auto overflow = View::create(Rect(20, 20, 60, 60));
    overflow->setBackgroundColor(Color::redColor());
    clipper->addSubview(overflow);
    window->addSubview(clipper);

    auto scaled = View::create(Rect(60, 60, 20, 20));  // centre (70, 70)
    scaled->setBackgroundColor(Color::blueColor());
    scaled->setTransform(AffineTransformMakeScale(2, 2));
    window->addSubview(scaled);

    auto faded = View::create(Rect(0, 60, 30, 30));
    faded->setAlpha(0.5);
    auto inner = View::create(Rect(0, 0, 30, 30));
    inner->setBackgroundColor(Color::greenColor());
    faded->addSubview(inner);
    window->addSubview(faded);

    auto rounded = View::create(Rect(60, 0, 40, 40));
    rounded->setBackgroundColor(Color::redColor());
    rounded->layer()->setCornerRadius(20);
    rounded->layer()->setBorderWidth(2);
    rounded->layer()->setBorderColor(Color::blueColor());
    window->addSubview(rounded);

    Bitmap pixels = snapshot(*window);
    EXPECT_EQ(at(pixels, 30, 30), red);
    // (50, 30) lies inside overflow (20..80) but outside clipper's 40-point bounds; the window
    // here has no background, so clipped pixels stay clear.
    EXPECT_EQ(at(pixels, 50, 30), clear) << "clipped by the parent";
    // A 20-point view scaled 2x about its centre (70, 70) covers 50..90 on both axes.
    EXPECT_EQ(at(pixels, 52, 52), blue) << "scaled about its centre: 50..90";
    EXPECT_EQ(at(pixels, 88, 88), blue);
    // Green at alpha 0.5 over nothing: the green channel stays 255 and alpha comes out near 128.
    RGBA half = at(pixels, 10, 70);
    EXPECT_EQ(half.g, 255);
    EXPECT_NEAR(half.a, 128, 1) << "group opacity";
    // Corner radius 20 on a 40-point view makes a circle, so (61, 1) near its corner is outside
    // it, while (80, 0.5) lies in the 2-point blue border at the top.
    EXPECT_EQ(at(pixels, 61, 1), clear) << "rounded corner";
    EXPECT_EQ(at(pixels, 80, 20), red);
    EXPECT_EQ(at(pixels, 80, 0.5), blue) << "border";
}

TEST_F(RenderTest, LayerContentsFollowGravityAndShadowsFallOutside) {
    auto window = Window::create(Rect(0, 0, 100, 100));
    auto picture = View::create(Rect(0, 0, 40, 40));
    picture->layer()->setContents(Image::solidColorImage(Color::blueColor(), Size{10, 20}, 1));
    picture->layer()->setContentsGravity(kCAGravityResizeAspect);
    window->addSubview(picture);

    auto card = View::create(Rect(50, 50, 30, 30));
    card->setBackgroundColor(Color::whiteColor());
    card->layer()->setShadowOpacity(1);
    card->layer()->setShadowRadius(0);
    card->layer()->setShadowOffset(Size{0, 5});
    window->addSubview(card);

    Bitmap pixels = snapshot(*window);
    // A 10 x 20 image fitted into 40 x 40 keeping its ratio becomes 20 x 40 centred at x 10..30: x
    // 5 and 32 are outside, 12 and 28 inside.
    EXPECT_EQ(at(pixels, 5, 20), clear) << "fit keeping ratio: 20 x 40, centred";
    EXPECT_EQ(at(pixels, 12, 20), blue);
    EXPECT_EQ(at(pixels, 28, 39), blue);
    EXPECT_EQ(at(pixels, 32, 20), clear);
    EXPECT_EQ(at(pixels, 60, 60), white);
    // With radius 0 and offset 5 down, the shadow covers y 55..85 under the card's 50..80, so y 82
    // is solid black and y 87 is clear.
    EXPECT_EQ(at(pixels, 60, 82), (RGBA{0, 0, 0, 255})) << "the shadow below the card";
    EXPECT_EQ(at(pixels, 60, 87), clear);
}

TEST_F(RenderTest, SnapshotMidAnimationShowsThePresentation) {
    auto window = Window::create(Rect(0, 0, 100, 20));
    auto mover = View::create(Rect(0, 0, 20, 20));
    mover->setBackgroundColor(Color::redColor());
    window->addSubview(mover);
    // A 1-second linear move of the centre from x 10 to 90; after 0.5 seconds on the test clock
    // the centre is at 50, so the view spans 40..60.
    View::animate(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { mover->setCenter(Point{90, 10}); }, {});
    ns::testing::advance(0.5);
    Bitmap pixels = snapshot(*window);
    EXPECT_EQ(at(pixels, 50, 10), red) << "half-way: x 40..60";
    EXPECT_EQ(at(pixels, 85, 10), clear);
    EXPECT_EQ(at(pixels, 5, 10), clear);
}

TEST_F(RenderTest, ScreenCompositesWindowsByLevelUnderTheStatusBar) {
    auto main = Window::create(Rect(0, 0, 320, 568));
    main->setBackgroundColor(Color::blueColor());
    main->makeKeyAndVisible();
    auto top = Window::create(Rect(0, 100, 320, 50));
    top->setBackgroundColor(Color::redColor());
    top->setWindowLevel(UIWindowLevelAlert);
    top->setHidden(false);
    // The alert-level red window covers the key blue window at y 100..150, and the status bar
    // draws over both at the top.
    Bitmap screen = snapshotScreen();
    ASSERT_EQ(screen.width(), 640);
    ASSERT_EQ(screen.height(), 1136);
    EXPECT_EQ(at(screen, 10, 120), red);
    EXPECT_EQ(at(screen, 10, 300), blue);
    RGBA bar = at(screen, 10, 10);
    EXPECT_GT(bar.r, 100) << "a light bar over the content";
    EXPECT_EQ(bar.a, 255);
    // A window above the status bar's level covers the bar.
    auto cover = Window::create(Rect(0, 0, 320, 568));
    cover->setBackgroundColor(Color::greenColor());
    // One level above the status bar puts this window over the bar, so the screen's top pixel
    // matches the cover's own snapshot.
    cover->setWindowLevel(UIWindowLevelStatusBar + 1);
    cover->setHidden(false);
    EXPECT_EQ(at(snapshotScreen(), 10, 10), at(snapshot(*cover), 10, 10));
    cover->setHidden(true);
    // With the cover hidden and the status bar hidden, the top shows the main window's blue.
    Application::sharedApplication().setStatusBarHidden(true);
    EXPECT_EQ(at(snapshotScreen(), 10, 10), blue);
}

// A view kind with its own dump attributes, as labels and scroll views add them.
class DrawnTextView : public View {
public:
    using View::View;
    // Reports the label class name, so the dump prints this view as a label.
    std::string className() const override { return "UILabel"; }
    // Starts from the base attributes, which supply frame, alpha and hidden, then adds label-style
    // fields.
    void dumpAttributes(ViewDumpAttributes& attributes) const override {
        View::dumpAttributes(attributes);
        attributes.text = text;
        attributes.highlighted = true;
        attributes.offset = Point{0, 12.5};
        attributes.inset = EdgeInsets{64, 0, 49, 0};
    }
    std::string text;
};

TEST_F(RenderTest, DumpListsOneViewPerLineWithItsAttributes) {
    auto root = View::create(Rect(0, 0, 320, 568));
    auto child = View::create(Rect(10.5, 20.333, 100, 44));
    child->setAlpha(0.5);
    auto label = std::make_shared<DrawnTextView>(Rect(0, 0, 80, 21));
    label->text = "他说 \"hi\"\nbye";
    label->setHidden(true);
    root->addSubview(child);
    child->addSubview(label);
    root->addSubview(View::create(Rect(-1.005, 0, 1e-9, 2)));
    // Nesting adds two spaces per level; numbers keep two decimals, so 20.333 prints 20.33, -1.005
    // prints -1 and 1e-9 prints 0; text is quoted with quotes and newlines escaped; alpha and
    // hidden appear only on the views that set them here.
    EXPECT_EQ(dumpViewTree(*root),
              "UIView (0, 0, 320, 568)\n"
              "  UIView (10.5, 20.33, 100, 44) alpha=0.5\n"
              "    UILabel (0, 0, 80, 21) text=\"他说 \\\"hi\\\"\\nbye\" hidden highlighted offset=(0, 12.5) "
              "inset=(64, 0, 49, 0)\n"
              "  UIView (-1, 0, 0, 2)\n");
}

TEST_F(RenderTest, DumpNumbersKeepAtMostTwoDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    // Rounds to two decimals and drops trailing zeros: 1.256 gives 1.26, 2.999 gives 3, and -0.001
    // rounds to zero and prints without a sign.
    const Case cases[] = {
        {0, "0"},        {-0.0, "0"},  {-0.001, "0"},       {1, "1"},     {1.5, "1.5"}, {1.25, "1.25"},
        {1.256, "1.26"}, {2.999, "3"}, {-3.14159, "-3.14"}, {568, "568"}, {0.1, "0.1"}, {1e6, "1000000"}};
    for (const auto& c : cases) EXPECT_EQ(formatDumpNumber(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace ui
