// The pull-to-refresh band: the status machine driven by real drags of a scroll view, the inset it holds
// open and gives back, the one action per release, the last-updated line, and each style's drawing at known
// pull distances.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "BundleScope.h"
#include "Foundation/Bundle.h"
#include "Foundation/Calendar.h"
#include "Foundation/ManualClock.h"
#include "UIKit/Animation.h"
#include "UIKit/ScrollView.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/Window.h"
#include "Widgets/HXActivityIndicatorView.h"
#include "Widgets/HXActivityRefreshControl.h"
#include "Widgets/HXArrowRefreshControl.h"
#include "Widgets/HXCustomRefreshControl.h"
#include "Widgets/HXCustomRefreshView.h"
#include "Widgets/HXDropRefreshContorl.h"
#include "Widgets/HXNormalRefreshControl.h"
#include "Widgets/HXRefreshControl.h"

namespace {

using ns::testing::advance;
using ns::testing::runUntilIdle;

// Expected texts go through the band's own lookup, which answers a missing key with the key
// itself.
std::string refreshText(const char* key) {
    return HXRefreshControl::localized(key);
}

class RefreshControlTest : public ::testing::Test {
protected:
    // A 320 by 480 scroll view holds 2000 points of content inside a 568 window. Always bouncing
    // vertically lets a drag pull the content below its top.
    void SetUp() override {
        window = ui::Window::create({0, 0, 320, 568});
        window->makeKeyAndVisible();
        scrollView = ui::ScrollView::create({0, 0, 320, 480});
        scrollView->setContentSize({320, 2000});
        scrollView->setAlwaysBounceVertical(true);
        window->addSubview(scrollView);
    }

    HXRefreshControlPtr attach(int style) {
        // The factory adds the band to the scroll view as a subview. Each ValueChanged dispatch to
        // the empty target counts one action.
        auto control = HXRefreshControl::refreshControlWithAttachedView(scrollView, style);
        control->addTarget(
            {}, "triggerRefresh", [this](ui::Control&, ui::Event*) { ++actions; },
            ui::UIControlEventValueChanged);
        return control;
    }

    // The finger pulls the content down by `distance` in a few steps and stays on it.
    void pullAndHold(double distance) {
        // Tracking begins before the first drag so the scroll view treats the moves as a finger on
        // the content.
        scrollView->beginTracking();
        constexpr int steps = 4;
        // A positive y pulls the content down. For a distance of 40 the reports are 10, 20, 30 and
        // 40, one frame apart, ending at the full distance.
        scrollView->dragBegan({0, distance / steps});
        for (int i = 2; i <= steps; ++i) {
            advance(1.0 / 60);
            scrollView->dragChanged({0, distance * i / steps});
        }
    }
    // The release is seen at the first report after the lift, the next animation frame.
    void lift() {
        // Tracking ends before the zero-speed drag end, so the release has no fling.
        scrollView->endTracking();
        scrollView->dragEnded({0, 0});
        advance(1.0 / 60);
    }
    void pullAndRelease(double distance) {
        pullAndHold(distance);
        lift();
    }
    // The live top inset, which the band widens while refreshing and gives back afterwards.
    double topInset() const { return scrollView->contentInset().top; }

    widgets_testing::BundleScope bundle;
    ui::WindowPtr window;
    ui::ScrollViewPtr scrollView;
    int actions = 0;
};

TEST_F(RefreshControlTest, FactoryPicksTheStyleClassAndKeepsTheNumberAskedFor) {
    struct Case {
        int style;
        const char* className;
    };
    // Numbers outside 0 to 4, such as 7 and −1, fall back to the normal style class, while style()
    // still returns the number given.
    const Case cases[] = {{0, "HXNormalRefreshControl"}, {1, "HXArrowRefreshControl"},
                          {2, "HXDropRefreshContorl"},   {3, "HXActivityRefreshControl"},
                          {4, "HXCustomRefreshControl"}, {7, "HXNormalRefreshControl"},
                          {-1, "HXNormalRefreshControl"}};
    for (const Case& c : cases) {
        auto control = HXRefreshControl::refreshControlWithAttachedView(scrollView, c.style);
        EXPECT_EQ(control->className(), c.className) << c.style;
        EXPECT_EQ(control->style(), c.style);
        EXPECT_EQ(control->superview(), scrollView) << "the band is a subview of its scroll view";
        // The band lies right above the content, as wide as the scroll view.
        EXPECT_EQ(control->frame(), (ui::Rect{0, -480, 320, 480}));
        // The scroll view has no inset, so the recorded original top inset is 0.
        EXPECT_DOUBLE_EQ(control->attribute().originalTopInset, 0);
        // The observation is dropped and the band removed so the next case starts with a scroll
        // view that no band watches.
        control->removeObserver();
        control->removeFromSuperview();
    }
}

TEST_F(RefreshControlTest, TextsComeFromTheBandsTableAndAMissingKeyReadsAsTheKey) {
    EXPECT_NE(refreshText("Loading..."), "Loading...") << "the bundle's table has the text";
    EXPECT_EQ(refreshText("No such text"), "No such text");
    auto control = attach(HXRefreshControlStyleArrow);
    EXPECT_EQ(control->titleLabel()->text(), refreshText("Pull down to refresh..."));
    // The two texts are joined with no separator between them.
    EXPECT_EQ(control->timeLabel()->text(), refreshText("Last updated:") + refreshText("Unknow"));
}

TEST_F(RefreshControlTest, AReleasePastTheTriggerRefreshesOnceAndEndRefreshingClosesTheBand) {
    auto control = attach(HXRefreshControlStyleArrow);
    // The height the band opens to. For the arrow style, the trigger is the same distance.
    const double open = control->attribute().contentInsetTop;
    ASSERT_GT(open, 30);
    EXPECT_DOUBLE_EQ(control->attribute().triggerOffset, open);

    // Just short of the trigger: no action, the title comes back and the band stays closed.
    pullAndHold(open - 5);
    // The finger is still down and the pull is under the trigger, so the status is Pulling and the
    // direction is Down.
    EXPECT_EQ(control->status(), HXRefreshControlStatusPulling);
    EXPECT_EQ(control->pullingStatus(), HXRefreshControlPullingStatusDown);
    lift();
    EXPECT_EQ(control->status(), HXRefreshControlStatusNormal);
    advance(1);
    EXPECT_EQ(actions, 0);
    // A release below the trigger leaves the inset at 0.
    EXPECT_DOUBLE_EQ(topInset(), 0);
    EXPECT_EQ(control->titleLabel()->text(), refreshText("Pull down to refresh..."));

    // Past the trigger: the title asks for the release; the release refreshes and opens the band in 0.2 s.
    pullAndHold(open + 10);
    EXPECT_EQ(control->pullingStatus(), HXRefreshControlPullingStatusRelease);
    EXPECT_EQ(control->titleLabel()->text(), refreshText("Release to refresh..."));
    lift();
    EXPECT_EQ(control->status(), HXRefreshControlStatusRefreshing);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(control->titleLabel()->text(), refreshText("Loading..."));
    // The inset widens over 0.2 s, so it reads as open only after that wait.
    advance(0.2);
    EXPECT_DOUBLE_EQ(topInset(), open);
    advance(1);
    // Once the bounce settles, the offset of −open shows the whole open band.
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, -open) << "the bounce rests on the open band";

    // A second pull during the load sends nothing.
    pullAndRelease(open + 40);
    advance(1);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(control->status(), HXRefreshControlStatusRefreshing);
    EXPECT_DOUBLE_EQ(topInset(), open) << "pulling further never widens the band";

    // The model values change at once: the inset and the offset go back to 0 while the close is
    // still being animated.
    control->endRefreshing();
    EXPECT_EQ(control->status(), HXRefreshControlStatusNormal);
    EXPECT_DOUBLE_EQ(topInset(), 0);
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 0) << "the offset is brought back into range";
    // Only the layer's presentation shows the animated bounds, so the close is measured there
    // rather than from contentOffset.
    auto shownTop = [&] {
        return scrollView->layer()->presentationProperties(ns::testing::manualClock().now()).bounds.origin.y;
    };
    // At 0.25 s the shown top lies between −open and 0. At 0.55 s it has reached 0.
    advance(0.25);
    EXPECT_LT(shownTop(), -1) << "the band closes over 0.5 s";
    EXPECT_GT(shownTop(), -open + 1);
    advance(0.3);
    EXPECT_DOUBLE_EQ(shownTop(), 0);
    EXPECT_EQ(actions, 1);
}

TEST_F(RefreshControlTest, TheLastPullSeenWithTheFingerDownDecidesAReleaseThatBouncedBack) {
    auto control = attach(HXRefreshControlStyleArrow);
    const double trigger = control->attribute().triggerOffset;
    // setOffset takes the content offset and whether the finger is down. The band stores the pull
    // as the positive distance trigger + 5.
    control->setOffset(-(trigger + 5), true);
    EXPECT_DOUBLE_EQ(control->lastOffset(), trigger + 5);
    // The first report after the lift already shows the content nearly back.
    control->setOffset(-3, false);
    // The release is judged by the last pull stored while dragging, trigger + 5, not by this −3,
    // so it refreshes. The stored pull then resets to 0.
    EXPECT_EQ(control->status(), HXRefreshControlStatusRefreshing);
    EXPECT_EQ(actions, 1);
    EXPECT_DOUBLE_EQ(control->lastOffset(), 0);
}

TEST_F(RefreshControlTest, BeginRefreshingOpensTheBandAtOnceWithoutAnAction) {
    auto control = attach(HXRefreshControlStyleArrow);
    const double open = control->attribute().contentInsetTop;

    // Scrolled into the content: the list jumps to show the band.
    scrollView->setContentOffset({0, 300});
    // From an offset of 300 the band opens and the offset jumps to −open, with no action sent.
    control->beginRefreshing();
    EXPECT_EQ(control->status(), HXRefreshControlStatusRefreshing);
    EXPECT_DOUBLE_EQ(topInset(), open);
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, -open);
    EXPECT_EQ(actions, 0);

    // Again: nothing moves.
    scrollView->setContentOffset({0, 100});
    // The band is already refreshing, so neither the inset nor the offset of 100 changes.
    control->beginRefreshing();
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, 100);
    control->endRefreshing();
    advance(1);
    // A second endRefreshing after the close does no harm, and the status stays Normal.
    control->endRefreshing();
    EXPECT_EQ(control->status(), HXRefreshControlStatusNormal);

    // A finger already holding the list further down than the band: the offset is left alone.
    scrollView->setContentOffset({0, 0});
    pullAndHold(open + 30);
    // The finger holds the offset at −(open + 30), further down than −open, so beginRefreshing
    // keeps it there.
    control->beginRefreshing();
    EXPECT_DOUBLE_EQ(scrollView->contentOffset().y, -(open + 30));
    lift();
    advance(1);
    EXPECT_EQ(actions, 0)
        << "a refresh the owner began sends no action, even when the finger lifts past the trigger";
}

TEST_F(RefreshControlTest, WhileRefreshingScrollingIntoTheContentNarrowsTheInsetToNothing) {
    // Insets set before attach are recorded as the originals: 64 at the top and 49 at the bottom.
    scrollView->setContentInset({64, 0, 49, 0});
    auto control = attach(HXRefreshControlStyleArrow);
    EXPECT_DOUBLE_EQ(control->attribute().originalTopInset, 64);
    EXPECT_DOUBLE_EQ(control->attribute().originalBottomInset, 49);
    control->beginRefreshing();
    // Refreshing adds the band's height to the original 64.
    EXPECT_DOUBLE_EQ(topInset(), 64 + control->attribute().contentInsetTop);
    // Scrolling 200 points into the content makes the top inset 0, while the bottom inset of 49 is
    // untouched.
    scrollView->setContentOffset({0, 200});
    EXPECT_DOUBLE_EQ(topInset(), 0) << "not the original 64";
    EXPECT_DOUBLE_EQ(scrollView->contentInset().bottom, 49);
    control->endRefreshing();
    // The wait of 0.6 s covers the 0.5 s close, after which the original 64 is back.
    advance(0.6);
    EXPECT_DOUBLE_EQ(topInset(), 64);
}

TEST_F(RefreshControlTest, LastUpdatedLineByDay) {
    auto control = attach(HXRefreshControlStyleArrow);
    const ns::Calendar calendar;
    // Builds a date from year, month, day, hour and minute with a default calendar. The
    // dereference assumes each of these dates exists.
    auto at = [&](int year, int month, int day, int hour, int minute) {
        return *calendar.dateFromComponents({year, month, day, hour, minute});
    };
    struct Case {
        ns::Date now;
        std::optional<ns::Date> date;
        std::string shown;
    };
    // The cases cover the same day (Today and the time), another day of the same year (month.day),
    // no date (Unknow) and another year (the full year.month.day).
    const Case cases[] = {
        {at(2026, 6, 15, 12, 0), at(2026, 6, 15, 9, 5), refreshText("Today") + " 09:05"},
        {at(2026, 6, 15, 12, 0), at(2026, 3, 3, 9, 5), "03.03 09:05"},
        {at(2026, 6, 15, 12, 0), std::nullopt, refreshText("Unknow")},
        // The calendar year: 30 December 2025 lies in the first week of 2026.
        {at(2026, 1, 2, 10, 0), at(2025, 12, 30, 9, 5), "2025.12.30 09:05"},
        {at(2026, 12, 30, 10, 0), at(2024, 12, 30, 21, 40), "2024.12.30 21:40"},
    };
    for (const Case& c : cases) {
        // The manual clock's now decides what counts as today and as this year.
        ns::testing::manualClock().setNow(c.now.timeIntervalSince1970());
        control->refreshLastUpdatedTime(c.date);
        EXPECT_EQ(control->timeLabel()->text(), refreshText("Last updated:") + c.shown);
    }
}

TEST_F(RefreshControlTest, ABandTakenOutOfItsScrollViewStopsFollowingIt) {
    auto control = attach(HXRefreshControlStyleArrow);
    const double open = control->attribute().contentInsetTop;
    // Taken out of its scroll view, the band drops its scroll view reference and stops observing
    // it.
    control->removeFromSuperview();
    EXPECT_EQ(control->scrollView(), nullptr);
    pullAndRelease(open + 20);
    advance(1);
    EXPECT_EQ(control->status(), HXRefreshControlStatusNormal);
    EXPECT_EQ(actions, 0);
    // A pull past the trigger sends nothing and leaves the inset at 0.
    EXPECT_DOUBLE_EQ(topInset(), 0);
    control->removeObserver();  // again: nothing
}

TEST_F(RefreshControlTest, AddingTheBandAgainKeepsOneObservation) {
    auto control = attach(HXRefreshControlStyleArrow);
    // The band is added to the same scroll view again. One action for one release shows it still
    // observes only once.
    scrollView->addSubview(control);
    pullAndRelease(control->attribute().triggerOffset + 10);
    EXPECT_EQ(actions, 1);
}

TEST_F(RefreshControlTest, AScrollViewReleasedWhileObservedLeavesAHarmlessControl) {
    // This uses the drop style. The scroll view goes away while the band still observes it.
    auto control = attach(HXRefreshControlStyleDrop);
    scrollView->removeFromSuperview();
    scrollView.reset();
    EXPECT_EQ(control->scrollView(), nullptr);
    // With no scroll view left, begin and end still run, and the status ends Normal.
    control->beginRefreshing();
    control->endRefreshing();
    advance(1);
    control->removeObserver();
    EXPECT_EQ(control->status(), HXRefreshControlStatusNormal);
}

TEST_F(RefreshControlTest, ArrowTurnsAtTheTriggerAndGivesWayToTheSpinner) {
    auto control = std::static_pointer_cast<HXArrowRefreshControl>(attach(HXRefreshControlStyleArrow));
    const double trigger = control->attribute().triggerOffset;
    // The arrow style places its title at x 126, aligned left.
    EXPECT_DOUBLE_EQ(control->titleLabel()->frame().origin.x, 126);
    EXPECT_EQ(control->titleLabel()->textAlignment(), ui::NSTextAlignmentLeft);
    ASSERT_TRUE(control->indicatorLayer()->contents()) << "the arrow picture is in the bundle";

    // The a entry of the layer's transform is −1 after a half turn and 1 when upright.
    auto turn = [&] { return control->indicatorLayer()->affineTransform(); };
    pullAndHold(trigger + 5);
    // The turn is animated, and 0.2 s lets it finish before the transform is read.
    advance(0.2);
    EXPECT_NEAR(turn().a, -1, 1e-9) << "upside down";
    // Moving back under the trigger while still holding turns the arrow upright again.
    scrollView->dragChanged({0, trigger - 10});
    advance(0.2);
    EXPECT_NEAR(turn().a, 1, 1e-9);
    scrollView->dragChanged({0, trigger + 5});
    // Released past the trigger, refreshing hides the arrow and runs the spinner.
    lift();
    EXPECT_TRUE(control->indicatorLayer()->isHidden());
    EXPECT_TRUE(control->indicatorView()->isAnimating());
    // Ending shows the arrow again, upright, and stops the spinner.
    control->endRefreshing();
    EXPECT_FALSE(control->indicatorLayer()->isHidden());
    EXPECT_FALSE(control->indicatorView()->isAnimating());
    EXPECT_NEAR(turn().a, 1, 1e-9);
}

// The drop style draws its shape: pixels of the band at scale 1, in the control's own coordinates.
class DropRefreshTest : public RefreshControlTest {
protected:
    void SetUp() override {
        RefreshControlTest::SetUp();
        control = std::static_pointer_cast<HXDropRefreshContorl>(attach(HXRefreshControlStyleDrop));
        // The shape's centre at rest, in the control's coordinates: the band's height less the
        // bottom padding.
        restingY = control->bounds().size.height - control->dropAttribute().shapeLayerYCenterBottomPadding;
    }
    bool filled(double x, double y) {
        // The snapshot is at scale 1, so pixel coordinates equal the control's points.
        ui::Bitmap pixels = ui::snapshotView(*control, 1);
        ui::RGBA p = pixels.pixelAt(static_cast<int>(x), static_cast<int>(y));
        // A pixel counts as filled when it is nearly opaque and its red channel is close to the
        // value this test expects of the shape.
        return p.a > 200 && std::abs(p.r - 170) < 30;
    }
    static int curveCount(const ui::BezierPath& path) {
        // Counts only CurveTo elements, so moves and straight segments are ignored.
        int curves = 0;
        for (const auto& element : path.elements())
            if (element.type == ui::BezierPath::Element::CurveTo) ++curves;
        return curves;
    }

    std::shared_ptr<HXDropRefreshContorl> control;
    double restingY = 0;
};

TEST_F(DropRefreshTest, ThePullWithinTheBandLeavesARestingCircle) {
    const double band = control->attribute().contentInsetTop;
    // For the drop style, the threshold equals the band height and the trigger is 30.
    EXPECT_DOUBLE_EQ(control->attribute().offsetThreshold, band);
    EXPECT_DOUBLE_EQ(control->attribute().triggerOffset, 30);
    // A pull within the band keeps the status Normal and leaves the shape at rest.
    pullAndHold(band - 5);
    EXPECT_EQ(control->status(), HXRefreshControlStatusNormal);
    EXPECT_EQ(control->titleLabel()->text(), refreshText("Pull down to refresh..."));
    EXPECT_DOUBLE_EQ(control->shapeLayer()->position().y, restingY);
    // The circle's edge lies between 14 and 20 points above the centre, and 22 points below the
    // centre is clear.
    EXPECT_TRUE(filled(160, restingY - 14)) << "inside the resting circle, above the icon";
    EXPECT_FALSE(filled(160, restingY - 20));
    EXPECT_FALSE(filled(160, restingY + 22));
    lift();
}

TEST_F(DropRefreshTest, FullyStretchedTheUpperCircleShrinksAndATailReachesDown) {
    const double band = control->attribute().contentInsetTop;
    const double o = 60;  // twice the trigger: k is 1
    // The pull covers the band and then o = 60 more. That extra distance is the stretch the shape
    // follows.
    pullAndHold(band + o);
    ASSERT_EQ(control->status(), HXRefreshControlStatusPulling);
    // The upper circle rises by the full o.
    EXPECT_DOUBLE_EQ(control->shapeLayer()->position().y, restingY - o);
    EXPECT_NEAR(control->indicatorLayer()->affineTransform().a, 0.8, 1e-9)
        << "the icon shrinks with the circle";
    // Upper circle: 0.8 of 17 = 13.6 around the raised centre.
    EXPECT_TRUE(filled(160, restingY - o - 12));
    EXPECT_FALSE(filled(160, restingY - o - 15.5));
    // The tail: a circle of 1.7 at 70 points below the upper centre, that is 10 below the resting centre.
    EXPECT_TRUE(filled(160, restingY + 10));
    EXPECT_FALSE(filled(166, restingY + 10));
    // The neck between them is drawn.
    EXPECT_TRUE(filled(160, restingY - 20));
    lift();
}

TEST_F(DropRefreshTest, ShortDropsHaveNoJoiningCurves) {
    // L = o + 10 o / 30: 7 points or less up to o = 5.25. Both paths draw their arcs with as many pieces.
    const int arcsOnly = curveCount(control->pathWithOffset(5));
    const int joined = curveCount(control->pathWithOffset(6));
    EXPECT_EQ(joined - arcsOnly, 2);
}

TEST_F(DropRefreshTest, AReleaseBouncesAndSpinsWhileBeginRefreshingOnlySpins) {
    // A begin by the owner only starts the icon's rotation, and the shape does not bounce.
    control->beginRefreshing();
    EXPECT_TRUE(control->indicatorLayer()->animationForKey(HXDropRefreshContorl::kRotateAnimationKey));
    EXPECT_FALSE(control->shapeLayer()->animationForKey(HXDropRefreshContorl::kBounceAnimationKey));
    control->endRefreshing();
    // Ending removes every animation from the icon layer.
    EXPECT_TRUE(control->indicatorLayer()->animationKeys().empty());
    advance(1);

    // A release 40 points past the band adds the bounce to the rotation.
    pullAndRelease(control->attribute().contentInsetTop + 40);
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(control->indicatorLayer()->animationForKey(HXDropRefreshContorl::kRotateAnimationKey));
    EXPECT_TRUE(control->shapeLayer()->animationForKey(HXDropRefreshContorl::kBounceAnimationKey));
    EXPECT_DOUBLE_EQ(control->shapeLayer()->position().y, restingY) << "snapped back to a circle";
}

TEST_F(RefreshControlTest, ActivityRingFillsWithThePullAndTurnsBeyondTheTrigger) {
    auto control = std::static_pointer_cast<HXActivityRefreshControl>(attach(HXRefreshControlStyleActivity));
    const double trigger = control->attribute().triggerOffset;
    auto ring = control->indicatorView();
    struct Case {
        double pull;
        int blades;
    };
    // The blade count is the pull's share of the trigger in twelfths, rounded down. Just under the
    // trigger gives 11, at or past it gives 12, and a pull of 1 gives none.
    const Case cases[] = {{std::floor(trigger / 2), static_cast<int>(std::floor(trigger / 2) / trigger * 12)},
                          {std::floor(trigger) - 0.5, 11},
                          {std::ceil(trigger), 12},
                          {1, 0}};
    for (const Case& c : cases) {
        control->setOffset(-c.pull, true);
        EXPECT_EQ(ring->currentDisplayCount(), c.blades) << c.pull;
    }
    // Past the trigger the ring turns. Being 80 points further gives a half turn, with a = −1.
    control->setOffset(-(trigger + 80), true);
    EXPECT_NEAR(ring->transform().a, -1, 1e-9) << "half a turn 80 points beyond the trigger";
    // Released 10 points past the trigger, refreshing puts the ring upright and starts its spin
    // animation.
    control->setOffset(-(trigger + 10), false);
    EXPECT_EQ(control->status(), HXRefreshControlStatusRefreshing);
    EXPECT_NEAR(ring->transform().a, 1, 1e-9);
    EXPECT_TRUE(ring->layer()->animationForKey(HXActivityIndicatorView::kSpinAnimationKey));
    control->endRefreshing();
    // Ending removes every animation from the ring's layer.
    EXPECT_TRUE(ring->layer()->animationKeys().empty());
}

TEST_F(RefreshControlTest, RingShowsOneBladePerStepAndClampsItsCount) {
    auto ring = std::make_shared<HXActivityIndicatorView>(ui::Rect{0, 0, 40, 40});
    window->addSubview(ring);
    // Animated from 0 to 12, one more blade shows at each 0.1 s step, so step n shows n blades.
    ring->setCurrentDisplayCount(12, true);
    for (int step = 1; step <= 12; ++step) {
        advance(0.1);
        runUntilIdle();
        EXPECT_EQ(ring->currentDisplayCount(), step);
    }
    // A count of −3 clamps to 0 and hides each blade. A count of 20 clamps to 12.
    ring->setCurrentDisplayCount(-3, false);
    EXPECT_EQ(ring->currentDisplayCount(), 0);
    for (const auto& blade : ring->indicators()) EXPECT_TRUE(blade->isHidden());
    ring->setCurrentDisplayCount(20, false);
    EXPECT_EQ(ring->currentDisplayCount(), 12);

    // Three blades: at 12, 1 and 2 o'clock, 10 points from the centre.
    ring->setCurrentDisplayCount(3, false);
    ui::Bitmap pixels = ui::snapshotView(*ring, 1);
    auto dark = [&](double x, double y) {
        ui::RGBA p = pixels.pixelAt(static_cast<int>(x), static_cast<int>(y));
        return p.a > 200 && p.r < 80;
    };
    EXPECT_TRUE(dark(20, 10)) << "12 o'clock";
    EXPECT_TRUE(dark(20 + 10 * std::sin(std::numbers::pi / 3), 20 - 10 * std::cos(std::numbers::pi / 3)))
        << "2 o'clock";
    EXPECT_FALSE(dark(20, 30)) << "6 o'clock is not shown";
    EXPECT_FALSE(dark(30, 20)) << "3 o'clock is not shown";
}

TEST_F(RefreshControlTest, CustomStylePlaysItsFramesOnlyOnceAPullReachedTheRelease) {
    auto control = std::static_pointer_cast<HXCustomRefreshControl>(attach(HXRefreshControlStyleCustom));
    // One frame list is for the pull and one is for loading, and both are read from the bundle.
    EXPECT_EQ(control->drawingImgs().size(), 45u) << "frames 60001 to 60045 are in the bundle";
    EXPECT_EQ(control->loadingImgs().size(), 73u);
    // A new control has no custom view set.
    EXPECT_EQ(control->customRefreshView(), nullptr);

    // A refresh begun before any pull has reached the release does not play the frames.
    control->beginRefreshing();
    EXPECT_FALSE(control->indicatorView()->isAnimating());
    control->endRefreshing();
    advance(1);

    // A release past the trigger sets the flag and plays the frames.
    pullAndRelease(control->attribute().triggerOffset + 5);
    EXPECT_TRUE(control->isDoAnimatin());
    EXPECT_TRUE(control->indicatorView()->isAnimating());
    control->endRefreshing();
    advance(1);
    // Once the flag is set, a begin by the owner plays the frames too.
    control->beginRefreshing();
    EXPECT_TRUE(control->indicatorView()->isAnimating()) << "every later refresh plays them";
}

TEST_F(RefreshControlTest, CustomViewGrowsFromADotToACircleToAWhiteSquare) {
    auto view = std::make_shared<HXCustomRefreshView>(ui::Rect{0, 0, 30, 30});
    // Sets the offset, then reads one pixel from a snapshot at scale 1.
    auto colourAt = [&](double offset, int x, int y) {
        view->setOffset(offset);
        return ui::snapshotView(*view, 1).pixelAt(x, y);
    };
    // At offset 0, a dot fills the centre but does not reach 7 points above it.
    EXPECT_GT(colourAt(0, 15, 15).a, 200) << "the dot";
    EXPECT_EQ(colourAt(0, 15, 8).a, 0);
    ui::RGBA circle = colourAt(48, 15, 8);  // radius 8
    EXPECT_GT(circle.a, 200);
    // At offset 48 the circle reaches y 8, opaque, with high red and low green.
    EXPECT_GT(circle.r, 200);
    EXPECT_LT(circle.g, 60);
    // At offset 52 the drawing is a white square, so green is high as well.
    ui::RGBA square = colourAt(52, 7, 15);  // inside the pinched square, left of the centre
    EXPECT_GT(square.a, 200);
    EXPECT_GT(square.g, 200) << "white";
}

}  // namespace
