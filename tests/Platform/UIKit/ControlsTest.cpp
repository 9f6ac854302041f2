/*
 * Checks how controls respond to simulated touches, which value-changed actions they send, and how
 * they lay out and draw. The fixture puts each control in a visible window so that taps and drags,
 * given in window points, reach it. countChanges hooks a control's value-changed event to the
 * fixture's changes counter, which tests reset to zero between phases. The status bar test moves
 * the clock with ns::testing::advance so that the scroll animation finishes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/BlurView.h"
#include "UIKit/ImageDotPageControl.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/PageControl.h"
#include "UIKit/ScrollView.h"
#include "UIKit/Slider.h"
#include "UIKit/Switch.h"
#include "UIKit/ViewDump.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = Window::create(Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
    }
    // Counts value-changed actions of a control.
    void countChanges(Control& control) {
        // An empty target and the name "changed" are used only for registration; the closure
        // captures the fixture and raises changes.
        control.addTarget(
            std::weak_ptr<const void>(), "changed", [this](Control&, Event*) { ++changes; },
            UIControlEventValueChanged);
    }
    WindowPtr window;
    int changes = 0;
};

TEST_F(ControlsTest, SliderFollowsItsThumbContinuouslyOrOnceAtTheEnd) {
    auto slider = std::make_shared<Slider>(Rect(20, 100, 200, 30));
    window->addSubview(slider);
    countChanges(*slider);
    // A 28-point thumb travels 172 points: value 0 has its centre at x 34 on the screen.
    testing::drag(Point{34, 115}, Point{120, 115}, 0.2, 4);
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
    EXPECT_EQ(changes, 4) << "one per move that changed the value";
    EXPECT_FALSE(slider->isTracking());

    changes = 0;
    slider->setContinuous(false);
    // A non-continuous slider sends a single change when the drag ends. The drag runs far past the
    // track, so the value stops at 1.
    testing::drag(Point{120, 115}, Point{300, 115}, 0.2, 4);
    EXPECT_DOUBLE_EQ(slider->value(), 1) << "clamped at the end of the track";
    EXPECT_EQ(changes, 1);

    // A touch on the track away from the thumb does not move it.
    changes = 0;
    // The thumb is now centred at 34 + 172 = 206, so a touch at 40 misses it.
    testing::drag(Point{40, 115}, Point{100, 115}, 0.2, 4);
    EXPECT_DOUBLE_EQ(slider->value(), 1);
    EXPECT_EQ(changes, 0);

    slider->setMaximumValue(10);
    // setValue clamps to the new maximum and sends no action.
    slider->setValue(42);
    EXPECT_DOUBLE_EQ(slider->value(), 10);
    EXPECT_EQ(changes, 0) << "setting the value sends nothing";
}

TEST_F(ControlsTest, SwitchFlipsOnATap) {
    auto toggle = std::make_shared<Switch>(Rect(100, 100, 10, 10));
    // The size asked for is ignored, and the switch takes its fixed 51 by 31.
    EXPECT_EQ(toggle->frame(), Rect(100, 100, 51, 31)) << "a switch has one size";
    window->addSubview(toggle);
    countChanges(*toggle);
    testing::tap(toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);
    // Setting the value in code sends no action, so the count stays at 1.
    toggle->setOn(false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dumpLine(*toggle), "UISwitch (100, 100, 51, 31)");
    testing::tap(toggle);
    EXPECT_EQ(dumpLine(*toggle), "UISwitch (100, 100, 51, 31) on");
}

TEST_F(ControlsTest, PageControlDotsAndTaps) {
    auto pages = std::make_shared<PageControl>(Rect(0, 200, 320, 37));
    window->addSubview(pages);
    countChanges(*pages);
    pages->setNumberOfPages(5);
    pages->setCurrentPage(2);
    pages->layoutIfNeeded();
    ASSERT_EQ(pages->subviews().size(), 5u) << "one dot view per page";
    // Five 7-point dots 16 apart, centred: 71 wide starting at 124.5.
    EXPECT_EQ(pages->subviews()[0]->frame(), Rect(124.5, 15, 7, 7));
    EXPECT_EQ(pages->subviews()[2]->frame().origin.x, 156.5);

    // A tap right of the dots goes forward one page and each tap on the left goes back one, so 2
    // becomes 3, then 2, then 1, with three changes.
    testing::tap(Point{250, 218});
    EXPECT_EQ(pages->currentPage(), 3);
    testing::tap(Point{20, 218});
    testing::tap(Point{20, 218});
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(changes, 3);

    // Dropping to one page clamps the current page to 0, and hiding for a single page hides the
    // lone dot view.
    pages->setNumberOfPages(1);
    pages->setHidesForSinglePage(true);
    ASSERT_EQ(pages->subviews().size(), 1u);
    EXPECT_TRUE(pages->subviews()[0]->isHidden());
    EXPECT_EQ(pages->currentPage(), 0);
}

TEST_F(ControlsTest, ImageDotPageControlLaysItsPicturesOut) {
    auto on = Image::solidColorImage(Color::whiteColor(), Size{8, 8}, 1);
    auto off = Image::solidColorImage(Color::grayColor(), Size{6, 6}, 1);
    auto dots = std::make_shared<ImageDotPageControl>(Rect(0, 0, 100, 20), on, off);
    dots->setIndicatorSpace(5);
    dots->setNumberOfPages(3);
    dots->setCurrentPage(1);
    // 6 + 5 + 8 + 5 + 6 = 30 wide, centred from 35.
    EXPECT_EQ(dots->rectForPage(0), Rect(35, 7, 6, 6));
    EXPECT_EQ(dots->rectForPage(1), Rect(46, 6, 8, 8));
    EXPECT_EQ(dots->rectForPage(2), Rect(59, 7, 6, 6));
    Bitmap pixels = snapshotView(*dots, 1);
    EXPECT_EQ(pixels.pixelAt(50, 10), (RGBA{255, 255, 255, 255}));
    // x 43 lies between the first dot's end at 41 and the second's start at 46.
    EXPECT_EQ(pixels.pixelAt(43, 10).a, 0) << "the gap";
}

TEST_F(ControlsTest, SpinnerSizesByStyleAndHidesWhenStopped) {
    ActivityIndicatorView large(UIActivityIndicatorViewStyleWhiteLarge);
    ActivityIndicatorView gray(UIActivityIndicatorViewStyleGray);
    EXPECT_EQ(large.frame().size, (Size{37, 37}));
    EXPECT_EQ(gray.frame().size, (Size{20, 20}));
    auto spinner = std::make_shared<ActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    // The spinner starts stopped, and by default a stopped spinner is hidden.
    EXPECT_TRUE(spinner->isHidden()) << "made stopped";
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    // Turning off hide-when-stopped shows the stopped spinner at once.
    EXPECT_FALSE(spinner->isHidden());
    spinner->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleWhiteLarge);
    // Changing the style also changes the size.
    EXPECT_EQ(spinner->frame().size, (Size{37, 37}));
}

TEST_F(ControlsTest, BlurViewDrawsItsTintTranslucently) {
    auto blur = std::make_shared<BlurView>(Rect(0, 0, 20, 20));
    blur->setBlurTintColor(Color(1, 0, 0, 1));
    RGBA pixel = snapshotView(*blur, 1).pixelAt(10, 10);
    EXPECT_EQ(pixel.r, 255);
    // The tint is drawn at kTintOpacity, allowing 1 for rounding.
    EXPECT_NEAR(pixel.a, 255 * BlurView::kTintOpacity, 1);
}

TEST_F(ControlsTest, StatusBarTapScrollsTheOneScrollViewToTop) {
    auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 400));
    scroll->setContentSize(Size{320, 2000});
    scroll->setContentOffset(Point{0, 500});
    window->addSubview(scroll);
    // The tap scrolls the window's only scroll view; advancing the clock 1 second lets the scroll
    // to the top finish.
    testing::statusBarTap();
    ns::testing::advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

}  // namespace
}  // namespace ui
