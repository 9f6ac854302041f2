// The small controls: the alpha button's pressed state, the badge, the picture dots, the segment row, the
// blur background by system version, and the line view.

#include <gtest/gtest.h>

#include "Foundation/JSONSerialization.h"
#include "Render/Image.h"
#include "UIKit/BlurView.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Recorder.h"
#include "UIKit/ViewRenderer.h"
#include "Widgets/HXAlphaButton.h"
#include "Widgets/HXBadgeButton.h"
#include "Widgets/HXBlurView.h"
#include "Widgets/HXHUD.h"
#include "Widgets/HXLineView.h"
#include "Widgets/HXMaskImageView.h"
#include "Widgets/HXPageControl.h"
#include "Widgets/HXSegmentControl.h"
#include "WidgetsTestSupport.h"

namespace {

using ns::testing::advance;

class SmallWidgetsTest : public widgets_testing::WindowFixture {};

class AlphaListener : public HXAlphaButtonDelegate {
public:
    void highlightAlphaButton(HXAlphaButton&) override { events.push_back("highlight"); }
    void normalAlphaButton(HXAlphaButton&) override { events.push_back("normal"); }
    std::vector<std::string> events;
};

// Timeline of the quick tap: down at 0 s, up at 0.05 s, a check at 0.101 s, then the restore
// checked at 0.151 s, which is 0.101 s after the up.
TEST_F(SmallWidgetsTest, AlphaButtonDimsOnTouchAndComesBackAMomentAfterIt) {
    auto button = HXAlphaButton::initWithFrame({10, 10, 100, 40});
    window->addSubview(button);
    auto listener = std::make_shared<AlphaListener>();
    button->setDelegate(listener);
    int taps = 0;
    button->addTarget(
        {}, "tapped", [&](ui::Control&, ui::Event*) { ++taps; }, ui::UIControlEventTouchUpInside);
    // Both flags come from the factory, with no setter called.
    EXPECT_TRUE(button->isExclusiveTouch());
    EXPECT_FALSE(button->adjustsImageWhenHighlighted());

    // A quick tap: down, up within 0.1 s; both delayed steps come 0.1 s after their own events.
    ui::testing::touchDown({60, 30});
    // The dim happens on the down itself, before the manual clock moves at all.
    EXPECT_DOUBLE_EQ(button->alpha(), 0.3);
    advance(0.05);
    ui::testing::touchUp({60, 30});
    EXPECT_DOUBLE_EQ(button->alpha(), 0.3) << "not back at once";
    // At 0.101 s the step scheduled 0.1 s after the down has passed, yet alpha stays 0.3, because
    // the restore follows the up at 0.05 s and is due only at 0.15 s.
    advance(0.051);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.3) << "the down's second step";
    advance(0.05);
    // 0.151 s in total, just past the 0.1 s delay that follows the up.
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    EXPECT_EQ(taps, 1) << "the caller's own target still runs";
    // The whole tap produces one highlight and one normal. Extra pairs from the delayed steps
    // would show up here.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"highlight", "normal"}));

    // A touch that ends outside, and one that is cancelled, bring it back too.
    ui::testing::touchDown({60, 30});
    // (300, 300) lies outside the 100 by 40 button at (10, 10), so the release that follows is a
    // touch-up outside.
    ui::testing::touchMove({300, 300});
    ui::testing::touchUp({300, 300});
    advance(0.11);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    ui::testing::touchDown({60, 30});
    // A cancelled touch ends the press without any touch-up at all.
    ui::testing::touchCancel();
    advance(0.11);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    // Neither the drag-out nor the cancel counts as TouchUpInside, so the count is still the one
    // real tap.
    EXPECT_EQ(taps, 1);
}

// Two badge widths on a 40-point button. A 10-wide badge lands at x 23. A 60-wide one, wider than
// the button, lands at x 0. In both cases y is 12 and the frame size matches the image.
TEST_F(SmallWidgetsTest, BadgeSitsAtTheTopRightAndGoesWithNone) {
    struct Case {
        double badgeWidth;
        ui::Rect frame;
    };
    for (const Case& c : {Case{10, {23, 12, 10, 10}}, Case{60, {0, 12, 60, 10}}}) {
        auto button = std::make_shared<HXBadgeButton>(ui::Rect{0, 0, 40, 40});
        auto badge = ui::Image::solidColorImage(ui::Color::redColor(), {c.badgeWidth, 10});
        button->setBadgeImage(badge);
        // ASSERT and not EXPECT, because the next lines dereference the badge view.
        ASSERT_TRUE(button->badgeImageView());
        EXPECT_EQ(button->badgeImageView()->frame(), c.frame);
        // A strong reference is kept so the view can still be inspected after the button drops it.
        auto view = button->badgeImageView();
        // Setting the same image again must keep the existing view object and not build a new one.
        button->setBadgeImage(badge);
        EXPECT_EQ(button->badgeImageView(), view) << "the same picture changes nothing";
        // A null image removes the view from the button and also clears the button's pointer to
        // it.
        button->setBadgeImage(nullptr);
        EXPECT_FALSE(button->badgeImageView());
        EXPECT_FALSE(view->superview());
    }
}

TEST_F(SmallWidgetsTest, PageControlDrawsTheCurrentDotActive) {
    auto active = ui::Image::imageNamed("introduce_progress_dot_hl.png");
    auto inactive = ui::Image::imageNamed("introduce_progress_dot.png");
    auto dots = std::make_shared<HXPageControl>(ui::Rect{0, 0, 320, 20}, active, inactive);
    // A control built with images starts with radius 0. The default constructor gives 5, as the
    // end of this test shows.
    EXPECT_EQ(dots->radius(), 0);
    // The radius is set before the pages, so the dots are created with it.
    dots->setRadius(8);
    dots->setNumberOfPages(3);
    dots->setCurrentPage(1);
    ASSERT_EQ(dots->subviews().size(), 3u);
    for (long i = 0; i < 3; ++i) {
        // Each dot subview is mapped to the image view that draws it.
        auto picture = dots->imageViewForSubview(dots->subviews()[i]);
        // Only the current page, index 1, gets the active image.
        EXPECT_EQ(picture->image(), i == 1 ? active : inactive) << i;
        // With radius 8, both the dot and its image view are 8 by 8 points.
        EXPECT_EQ(picture->frame().size, (ui::Size{8, 8}));
        EXPECT_EQ(dots->subviews()[i]->bounds().size, (ui::Size{8, 8}));
    }
    EXPECT_EQ(HXPageControl().radius(), 5);
}

class SegmentListener : public HXSegmentControlDelegate {
public:
    // Stores the index together with whether a touch caused the selection, so programmatic and
    // touch selections can be told apart.
    void segmentSelectWithIndex(long index, bool byTouch) override {
        selections.emplace_back(index, byTouch);
    }
    std::vector<std::pair<long, bool>> selections;
};

TEST_F(SmallWidgetsTest, SegmentRowSharesItsWidthAndSelectsOne) {
    auto row = std::make_shared<HXSegmentControl>(ui::Rect{0, 100, 320, 40});
    window->addSubview(row);
    auto listener = std::make_shared<SegmentListener>();
    row->setSegmentControlDelegate(listener);
    // Called with no argument it returns the current index. -1 means nothing is selected yet.
    EXPECT_EQ(row->selectSegmentWithIndex(), -1);
    // The buttons are given empty frames, and the row lays them out itself.
    for (long i = 0; i < 4; ++i) row->insertSegmentWithButton(std::make_shared<ui::Button>(ui::Rect{}), i);
    for (long i = 0; i < 4; ++i) {
        // 320 points shared by 4 segments gives 80 each. Segment i sits at x 80·i, filling the
        // row's 40-point height.
        EXPECT_EQ(row->segmentArray()[i]->frame(), (ui::Rect{80.0 * i, 0, 80, 40}));
        // Each segment's tag is its index, which is how a touch is mapped back to an index.
        EXPECT_EQ(row->segmentArray()[i]->tag(), i);
    }
    // The window point (200, 120) is (200, 20) inside the row at y 100, so it falls in segment 2,
    // which spans x 160 to 240.
    ui::testing::tap(ui::Point{200, 120});
    // Tapping the already selected segment must not notify the delegate a second time.
    ui::testing::tap(ui::Point{200, 120});  // the selected one again: nothing
    // A selection made in code is reported with byTouch false.
    row->selectSegmentWithIndex(0);
    EXPECT_EQ(listener->selections, (std::vector<std::pair<long, bool>>{{2, true}, {0, false}}));
    EXPECT_TRUE(row->segmentArray()[0]->isSelected());
    // Selecting segment 0 clears the selected state of segment 2.
    EXPECT_FALSE(row->segmentArray()[2]->isSelected());
}

TEST_F(SmallWidgetsTest, BlurBackgroundDependsOnTheSystemVersion) {
    const ui::Color tint(0.9, 0.9, 0.9);
    // The settings override makes the system version read 6.1. The fixture's TearDown clears it
    // again.
    ns::Bundle::setSettingsOverride(
        ns::JSONSerialization::JSONObjectWithData(R"({"platform": {"systemVersion": "6.1"}})"));
    HXBlurView old({0, 0, 320, 49});
    ASSERT_TRUE(old.contentView());
    // Below version 7 the content view is a plain view and not a BlurView.
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::BlurView>(old.contentView()));
    EXPECT_EQ(old.contentView()->backgroundColor(), ui::Color::colorWithWhite(1, 0.98));
    EXPECT_EQ(old.contentView()->frame(), (ui::Rect{0, 0, 320, 49}));
    // On the old system the tint becomes the content view's background colour.
    old.setBlurTintColor(tint);
    EXPECT_EQ(old.contentView()->backgroundColor(), tint);

    ns::Bundle::setSettingsOverride(
        ns::JSONSerialization::JSONObjectWithData(R"({"platform": {"systemVersion": "7.0"}})"));
    HXBlurView blurred({0, 0, 320, 49});
    auto blur = std::dynamic_pointer_cast<ui::BlurView>(blurred.contentView());
    ASSERT_TRUE(blur);
    // The blur view is screen-sized at 320 by 568 inside a 49-point-high view, so clipsToBounds
    // must be on to hide the rest.
    EXPECT_EQ(blur->frame(), (ui::Rect{0, 0, 320, 568})) << "the screen's size, clipped by the view";
    EXPECT_TRUE(blurred.clipsToBounds());
    blurred.setBlurTintColor(tint);
    EXPECT_EQ(blur->blurTintColor(), tint);
    // The view's own background is clear, so only the blur shows through.
    EXPECT_EQ(blurred.backgroundColor(), ui::Color::clearColor());
}

TEST_F(SmallWidgetsTest, LineViewStrokesOnlyWithAColour) {
    auto line = std::make_shared<HXLineView>(ui::Rect{0, 0, 40, 40});
    line->setBackgroundColor(ui::Color::whiteColor());
    line->setStartPoint({0, 20});
    line->setEndPoint({40, 20});
    const ui::RGBA white{255, 255, 255, 255};
    // The snapshot is at scale 1, so pixel (20, 20) lies on the line from (0, 20) to (40, 20).
    // With no line colour set, that pixel stays the background white.
    EXPECT_EQ(ui::snapshotView(*line, 1).pixelAt(20, 20), white) << "no colour, no line";
    line->setLineColor(ui::Color::redColor());
    // Red is checked loosely: full red channel and green below half, which leaves room for
    // antialiasing.
    EXPECT_EQ(ui::snapshotView(*line, 1).pixelAt(20, 20).r, 255);
    EXPECT_LT(ui::snapshotView(*line, 1).pixelAt(20, 20).g, 128);
    // A point 15 points above the line is untouched, so the stroke stays near y 20.
    EXPECT_EQ(ui::snapshotView(*line, 1).pixelAt(20, 5), white);

    HXMaskImageView framed({0, 0, 50, 50});
    framed.setMaskImage(ui::Image::imageNamed("tip_sad.png"));
    // The mask view fills the 50 by 50 bounds.
    EXPECT_EQ(framed.maskView()->frame(), (ui::Rect{0, 0, 50, 50}));
    EXPECT_TRUE(framed.maskView()->image());
}

TEST_F(SmallWidgetsTest, HudShowsItsTextAndFadesAwayTwoSecondsAfterTheLastCall) {
    // The factory adds the box to the given superview itself.
    auto hud = HXHUD::hudWithSuperView(window, "已复制");
    EXPECT_EQ(hud->superview(), window);
    EXPECT_EQ(hud->label()->text(), "已复制");
    // Interaction is off, so touches pass through the box to the views beneath it.
    EXPECT_FALSE(hud->isUserInteractionEnabled());
    advance(1.5);
    // A second call at 1.5 s returns the same box, shows the new text and restarts the 2 s timer.
    EXPECT_EQ(HXHUD::hudWithSuperView(window, "再一次"), hud) << "one shared box";
    // At 3.4 s, 1.9 s after the second call, the box is still present.
    advance(1.9);
    EXPECT_EQ(hud->superview(), window) << "2.0 s from the last call";
    // At 3.9 s, 2.4 s after the second call, the box has been removed.
    advance(0.5);
    EXPECT_FALSE(hud->superview());
    // The recorder keeps every shown text in call order, including the one that replaced the
    // first.
    EXPECT_EQ(ui::testing::recordedSummaries("hud"), (std::vector<std::string>{"已复制", "再一次"}));
}

}  // namespace
