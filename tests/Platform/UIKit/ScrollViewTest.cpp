/*
 * Exercises the scroll view's drag, deceleration, bounce, paging, animated and scroll-to-top
 * behaviour, with `advance` moving time forward by hand so each frame and timer is stepped from
 * the test. The fixture builds a 320×480 view over 2000 points of content with a
 * RecordingDelegate. Tests either call the view's tracking and drag entry points directly or send
 * synthetic touches through a key window. Offsets are observed through key-value observation of
 * "contentOffset" into `reports`, which pairs each new offset with the dragging flag seen at that
 * moment. Run-loop mode checks show that finger tracking and deceleration hold back default-mode
 * timers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Timer.h"
#include "UIKit/Button.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/ScrollView.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewDump.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

using ns::testing::advance;
using ns::testing::runUntilIdle;

// Writes every delegate call into a log, with the drag state the call sees.
class RecordingDelegate : public ScrollViewDelegate {
public:
    // Only the phase-change calls are logged, in order; did-scroll is counted apart because it
    // comes on every offset change.
    std::vector<std::string> calls;
    int didScrollCount = 0;
    // Returned from should-scroll-to-top; a test sets it to false to veto the status-bar tap.
    bool allowScrollToTop = true;

    void scrollViewDidScroll(ScrollView&) override { ++didScrollCount; }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override {
        calls.push_back(std::string("didEndDragging:") + (willDecelerate ? "YES" : "NO"));
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override {
        calls.push_back("didEndScrollingAnimation");
    }
    bool scrollViewShouldScrollToTop(ScrollView&) override { return allowScrollToTop; }
    void scrollViewDidScrollToTop(ScrollView&) override { calls.push_back("didScrollToTop"); }
};

// One observed offset change, plus whether the view was dragging when it was reported, so tests
// can tell drag frames from deceleration frames.
struct OffsetReport {
    Point offset;
    bool dragging;
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        scrollView = ScrollView::create(Rect(0, 0, 320, 480));
        scrollView->setContentSize(Size{320, 2000});
        delegate = std::make_shared<RecordingDelegate>();
        scrollView->setDelegate(delegate);
    }
    // Removes the "contentOffset" observer registered with `this`, which both observeOffsets and
    // the inset-raising observer in BounceAimsAtTheInsetSetWhileItRuns use.
    void TearDown() override { scrollView->removeObserver(this, "contentOffset"); }

    void observeOffsets() {
        // NSKeyValueObservingOptionNew puts the new offset under NSKeyValueChangeNewKey; an ASSERT
        // failure inside the callback ends only that callback, not the test.
        scrollView->addObserver(this, "contentOffset", NSKeyValueObservingOptionNew, nullptr,
                                [this](const std::string&, const ns::Dictionary& change, void*) {
                                    auto value = change[NSKeyValueChangeNewKey].pointValue();
                                    ASSERT_TRUE(value.has_value());
                                    reports.push_back({*value, scrollView->isDragging()});
                                });
    }

    // A finger drag with lift velocity, as the pan reports it.
    void drag(Point translation, Point liftVelocity, int steps = 4) {
        // Tracking begins before dragBegan and ends before dragEnded. Translations are cumulative
        // from touch-down, not per step: with 4 steps and (0, -200) the calls carry (0, -50), (0,
        // -100), (0, -150) and (0, -200), one 1/60 s frame apart.
        scrollView->beginTracking();
        scrollView->dragBegan(Point{translation.x / steps, translation.y / steps});
        for (int i = 2; i <= steps; ++i) {
            advance(1.0 / 60);
            scrollView->dragChanged(Point{translation.x * i / steps, translation.y * i / steps});
        }
        scrollView->endTracking();
        scrollView->dragEnded(liftVelocity);
    }

    std::shared_ptr<ScrollView> scrollView;
    std::shared_ptr<RecordingDelegate> delegate;
    std::vector<OffsetReport> reports;
};

TEST_F(ScrollViewTest, DragAndDecelerationReportEveryOffsetChange) {
    observeOffsets();
    // Finger moves up 200 points: the content follows 1 : 1.
    drag(Point{0, -200}, Point{0, -1500});
    // One report per dragBegan or dragChanged call: four steps give four reports, ending at offset
    // 200.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports.back().offset, (Point{0, 200}));
    for (const auto& report : reports) EXPECT_TRUE(report.dragging);
    // A -1500 lift velocity (finger still moving up) starts deceleration before any time passes.
    EXPECT_TRUE(scrollView->isDecelerating());

    std::size_t dragReports = reports.size();
    // The 0.35 s half-life is a time constant of 0.35 / ln 2 ≈ 0.505 s, so 1500 pt/s carries about
    // 1500 × 0.505 ≈ 757 points past the drag's 200. The rest point should therefore be near 957,
    // which is checked within 40 points below. Five seconds is over 14 half-lives.
    advance(5);
    EXPECT_FALSE(scrollView->isDecelerating());
    // At least eleven deceleration frames follow the drag.
    ASSERT_GT(reports.size(), dragReports + 10);
    // Every later report comes with the drag over, each one a step further in the fling's direction.
    for (std::size_t i = dragReports; i < reports.size(); ++i) {
        EXPECT_FALSE(reports[i].dragging);
        // Starting at dragReports compares the first deceleration frame with the last drag frame,
        // at 200.
        EXPECT_GT(reports[i].offset.y, reports[i - 1].offset.y);
    }
    // Exponential deceleration from 1500 pt/s with a 0.35 s half-life travels about 750 points.
    EXPECT_NEAR(scrollView->contentOffset().y, 200 + 1500 * 0.35 / std::log(2.0), 40);
    // One report and one did-scroll per change.
    EXPECT_EQ(delegate->didScrollCount, static_cast<int>(reports.size()));
    // didEndDragging:YES because the lift speed was enough to decelerate.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willBeginDragging", "didEndDragging:YES",
                                                         "willBeginDecelerating", "didEndDecelerating"}));
}

TEST_F(ScrollViewTest, LiftAtRestEndsTheDragOnly) {
    // A 5 pt/s lift is too slow to start a deceleration.
    drag(Point{0, -50}, Point{0, 5});
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willBeginDragging", "didEndDragging:NO"}));
    // The tracking mode ends with the lift when nothing follows it.
    EXPECT_FALSE(ns::RunLoop::main().isTracking());
    advance(1);
    // The offset stays at 50, where the finger left it; no call follows in the next second.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 50}));
    EXPECT_EQ(delegate->calls.size(), 2u);
}

TEST_F(ScrollViewTest, DragsPastTheEdgeOneToOneAndBounceBack) {
    // With a 64-point top inset the resting top offset is -64, not 0.
    scrollView->setContentInset(EdgeInsets{64, 0, 0, 0});
    scrollView->setContentOffset(Point{0, -64});
    observeOffsets();
    // The lift velocity is zero, but the content is pulled past the top edge.
    drag(Point{0, 100}, Point{0, 0});
    // No rubber-band damping: 100 points of finger past the top edge are 100 points of offset.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -164}));
    // The return from past the edge runs as a deceleration, so will-begin-decelerating comes even
    // with zero lift velocity.
    EXPECT_EQ(delegate->calls.back(), "willBeginDecelerating");

    // At 0.2 s the bounce is partway; by 0.5 s it rests exactly on the inset edge.
    advance(0.2);
    EXPECT_GT(scrollView->contentOffset().y, -164);
    EXPECT_LT(scrollView->contentOffset().y, -64);
    advance(0.3);
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -64}));
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");
    // The mode is back to default once the bounce has ended.
    EXPECT_FALSE(ns::RunLoop::main().isTracking());
    EXPECT_EQ(reports.back().offset, (Point{0, -64}));
}

TEST_F(ScrollViewTest, BounceAimsAtTheInsetSetWhileItRuns) {
    scrollView->setContentInset(EdgeInsets{64, 0, 0, 0});
    scrollView->setContentOffset(Point{0, -64});
    // A refresh band opens when the pulled content is let go, as the pull-to-refresh control does.
    scrollView->addObserver(this, "contentOffset", NSKeyValueObservingOptionNew, nullptr,
                            [this](const std::string&, const ns::Dictionary&, void*) {
                                // The dragging check keeps the change out of the drag itself. The
                                // inset check makes it fire once: after the raise the top is 124,
                                // and later reports leave it alone.
                                if (!scrollView->isDragging() && scrollView->contentInset().top == 64)
                                    scrollView->setContentInset(EdgeInsets{124, 0, 0, 0});
                            });
    drag(Point{0, 140}, Point{0, 0});
    // -64 - 140 = -204.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -204}));
    advance(1);
    // The inset change did not move the offset by itself; the bounce came to rest at the new edge.
    EXPECT_EQ(scrollView->contentInset().top, 124);
    // -124 is the resting top for the 124 inset, so the bounce read its target again after the
    // inset changed mid-bounce.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -124}));
}

TEST_F(ScrollViewTest, ShrinkingInsetClampsTheOffsetUnlessSomethingHoldsIt) {
    scrollView->setContentInset(EdgeInsets{124, 0, 0, 0});
    scrollView->setContentOffset(Point{0, -124});
    observeOffsets();

    // While a finger drags, the offset stays where the finger put it.
    scrollView->beginTracking();
    scrollView->dragBegan(Point{0, 10});
    std::size_t before = reports.size();
    // Shrinking the inset to 64 while tracking neither moves the offset nor posts a report.
    scrollView->setContentInset(EdgeInsets{64, 0, 0, 0});
    EXPECT_EQ(reports.size(), before);
    // -124 - 10 from the finger = -134.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -134}));
    scrollView->endTracking();
    scrollView->dragEnded(Point{});
    advance(1);
    // After the zero-velocity lift the bounce settles on the new top edge, -64.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -64}));

    // At rest, a shrinking inset clamps the offset at once, reported, with did-scroll.
    scrollView->setContentInset(EdgeInsets{124, 0, 0, 0});
    scrollView->setContentOffset(Point{0, -124});
    reports.clear();
    int scrolls = delegate->didScrollCount;
    bool finished = false;
    // A 0.3 s view animation; the completion stores whether it finished.
    View::animate(
        0.3,
        [&] {
            scrollView->setContentInset(EdgeInsets{64, 0, 0, 0});
        },
        [&](bool done) { finished = done; });
    // Inside a view animation: one report with the target, the visible bounds follow the block.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].offset, (Point{0, -64}));
    EXPECT_EQ(delegate->didScrollCount, scrolls + 1);
    EXPECT_TRUE(testing::animationsRunning());
    advance(0.4);
    EXPECT_TRUE(finished);
    // No further reports come while the animation plays; the offset jumped once, to -64.
    EXPECT_EQ(reports.size(), 1u);

    // A growing inset and a content size change leave the offset alone.
    scrollView->setContentInset(EdgeInsets{200, 0, 0, 0});
    scrollView->setContentSize(Size{320, 100});
    // -64 is still in range for a 200 inset, whose resting top is -200.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -64}));
}

TEST_F(ScrollViewTest, PagingSnapsToThePageOfPositionAndLiftDirection) {
    struct Case {
        double translation;  // finger, horizontal
        double velocity;     // finger at lift
        double page;
    };
    // Pages are 320 wide over 960 of content, so the resting offsets are 0, 320 and 640, and a
    // single dragBegan moves the offset by the negated translation. -100 gives 100, under half a
    // page (160), and goes back to 0. -200 gives 200, past 160, so it lands on page 1. A -300 lift
    // sends even 100 on to page 1. +300 returns 200 to page 0. +150 gives -150, before the first
    // page, and bounces to 0.
    const Case cases[] = {
        {-100, 0, 0},     // a short drag without a fling goes back
        {-200, 0, 1},     // past half a page lands on the next
        {-100, -300, 1},  // a fling leftwards goes on to the next page
        {-200, 300, 0},   // a fling back returns even from past half
        {150, 0, 0},      // before the first page: bounce to it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("translation " + std::to_string(c.translation) + ", velocity " +
                     std::to_string(c.velocity));
        // Each case gets a fresh pager and delegate so no offset or log carries over; the
        // fixture's view is not used here.
        auto pager = ScrollView::create(Rect(0, 0, 320, 200));
        pager->setPagingEnabled(true);
        pager->setContentSize(Size{960, 200});
        auto calls = std::make_shared<RecordingDelegate>();
        pager->setDelegate(calls);
        pager->beginTracking();
        pager->dragBegan(Point{c.translation, 0});
        pager->endTracking();
        pager->dragEnded(Point{c.velocity, 0});
        // Half a second is enough for every snap, including the bounce, to finish.
        advance(0.5);
        EXPECT_EQ(pager->contentOffset(), (Point{c.page * 320, 0}));
        EXPECT_FALSE(pager->isDecelerating());
        // Every snap, the bounce included, ends with did-end-decelerating.
        EXPECT_EQ(calls->calls.back(), "didEndDecelerating");
    }
}

TEST_F(ScrollViewTest, DefaultModeTimerWaitsWhileTheContentIsDraggedOrDecelerating) {
    int fired = 0;
    // Due at 0.1 s on the main run loop; it fires only once the loop is back in default mode.
    auto timer = ns::Timer::scheduledTimer(0.1, false, [&](ns::Timer&) { ++fired; });
    scrollView->beginTracking();
    scrollView->dragBegan(Point{0, -20});
    EXPECT_EQ(ns::RunLoop::main().currentMode(), ns::UITrackingRunLoopMode);
    // Half a second of tracking passes the due time without the timer firing.
    advance(0.5);
    EXPECT_EQ(fired, 0);
    scrollView->endTracking();
    scrollView->dragEnded(Point{0, -800});
    // The -800 lift starts a deceleration, which keeps tracking mode; 0.2 s later the timer still
    // waits.
    advance(0.2);
    EXPECT_TRUE(scrollView->isDecelerating());
    EXPECT_EQ(fired, 0);
    advance(5);
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_EQ(ns::RunLoop::main().currentMode(), ns::NSDefaultRunLoopMode);
    // The overdue timer fires exactly once after the mode returns.
    EXPECT_EQ(fired, 1);
}

TEST_F(ScrollViewTest, AnimatedScrollReportsEachFrameAndStaysInDefaultMode) {
    observeOffsets();
    // Animated: nothing is reported until the first animation frame.
    scrollView->setContentOffset(Point{0, 300}, true);
    EXPECT_TRUE(reports.empty());
    advance(0.1);
    // Unlike a drag, an animated scroll does not switch to tracking mode.
    EXPECT_EQ(ns::RunLoop::main().currentMode(), ns::NSDefaultRunLoopMode);
    advance(0.25);
    // After 0.35 s in all, the 0.3 s animation has landed exactly on 300.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 300}));
    // 0.3 s at 60 Hz.
    EXPECT_GE(reports.size(), 17u);
    EXPECT_LE(reports.size(), 19u);
    // Only the end-of-animation call is logged; an animated scroll makes no drag or deceleration
    // calls.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"didEndScrollingAnimation"}));

    // Without animation: one change, no end call.
    reports.clear();
    scrollView->setContentOffset(Point{0, 10}, false);
    EXPECT_EQ(reports.size(), 1u);
    // The count stays at one, the earlier didEndScrollingAnimation.
    EXPECT_EQ(delegate->calls.size(), 1u);
}

TEST_F(ScrollViewTest, DragWithoutBouncesStaysInRange) {
    scrollView->setBounces(false);
    // The finger moves down 80 from the top edge with a 2000 pt/s lift; without bounces the offset
    // cannot go below 0.
    drag(Point{0, 80}, Point{0, 2000});
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 0}));
    // Pinned at the edge, the lift starts no deceleration even at 2000 pt/s.
    EXPECT_EQ(delegate->calls.back(), "didEndDragging:NO");
    // A content no larger than the bounds does not scroll on that axis at all.
    drag(Point{-60, -30}, Point{});
    // The content is 320 wide in 320 bounds, so the -60 horizontal part is ignored and only the 30
    // vertical points apply.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 30}));
}

TEST_F(ScrollViewTest, StatusBarTapScrollsTheOnlyScrollsToTopViewOfTheKeyWindow) {
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    window->addSubview(scrollView);
    scrollView->setContentInset(EdgeInsets{64, 0, 0, 0});
    scrollView->setContentOffset(Point{0, 500});

    auto other = ScrollView::create(Rect(0, 0, 100, 100));
    window->addSubview(other);
    EXPECT_FALSE(ScrollView::scrollToTopForStatusBarTap());  // two candidates: nothing happens
    other->setScrollsToTop(false);

    delegate->allowScrollToTop = false;
    // With a single candidate left, the delegate's false answer still cancels the tap.
    EXPECT_FALSE(ScrollView::scrollToTopForStatusBarTap());
    delegate->allowScrollToTop = true;
    EXPECT_TRUE(ScrollView::scrollToTopForStatusBarTap());
    advance(0.5);
    // The scroll goes to the inset top, -64, not to 0.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -64}));
    // A scroll to the top ends with did-scroll-to-top alone; no did-end-scrolling-animation is
    // logged.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"didScrollToTop"}));
}

TEST_F(ScrollViewTest, FingerOnTheScreenDragsTheContentThroughItsPan) {
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    window->addSubview(scrollView);
    observeOffsets();
    int fired = 0;
    // Due at 0.05 s in default mode.
    auto timer = ns::Timer::scheduledTimer(0.05, false, [&](ns::Timer&) { ++fired; });

    testing::touchDown(Point{160, 400});
    // Touch-down starts tracking but not dragging; the pan has not begun yet.
    EXPECT_TRUE(scrollView->isTracking());
    EXPECT_FALSE(scrollView->isDragging());
    testing::touchMove(Point{160, 395});  // within the slop: nothing moves yet
    EXPECT_TRUE(reports.empty());
    // Thirty points is past the slop, so the pan begins and dragging starts.
    testing::touchMove(Point{160, 370});
    EXPECT_TRUE(scrollView->isDragging());
    EXPECT_EQ(ns::RunLoop::main().currentMode(), ns::UITrackingRunLoopMode);
    testing::passTime(0.3);
    EXPECT_EQ(fired, 0);
    testing::touchMove(Point{160, 200});
    // 400 - 200 = 200: the full distance from the touch-down point, slop included.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 200}));
    // Resting 0.2 s before the lift leaves no lift velocity, hence didEndDragging:NO.
    testing::passTime(0.2);
    testing::touchUp(Point{160, 200});
    EXPECT_FALSE(scrollView->isTracking());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willBeginDragging", "didEndDragging:NO"}));
    // Every report in this phase came while dragging.
    for (const auto& report : reports) EXPECT_TRUE(report.dragging);
    testing::passTime(0.01);
    // The overdue timer fires as soon as default mode returns.
    EXPECT_EQ(fired, 1);

    // A fling keeps going after the lift; a touch on the moving content stops it where it is.
    testing::drag(Point{160, 400}, Point{160, 300}, 0.1, 5);
    EXPECT_TRUE(scrollView->isDecelerating());
    testing::passTime(0.1);
    testing::touchDown(Point{160, 300});
    // Touch-down alone stops the deceleration. The offset it stops at stays through the 0.5 s hold
    // and the lift.
    EXPECT_FALSE(scrollView->isDecelerating());
    Point held = scrollView->contentOffset();
    testing::passTime(0.5);
    testing::touchUp(Point{160, 300});
    EXPECT_EQ(scrollView->contentOffset(), held);
    EXPECT_EQ(ns::RunLoop::main().currentMode(), ns::NSDefaultRunLoopMode);
}

TEST_F(ScrollViewTest, ThePanComesFirstAndStartsOnlyAlongAScrollingAxis) {
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto tap = std::make_shared<GestureRecognizer>();
    scrollView->addGestureRecognizer(tap);
    window->addSubview(scrollView);
    // The view's own pan is at index 0, ahead of the recognizer added after creation.
    ASSERT_EQ(scrollView->gestureRecognizers().size(), 2u);
    EXPECT_EQ(scrollView->gestureRecognizers()[0], scrollView->panGestureRecognizer());
    EXPECT_EQ(scrollView->gestureRecognizers()[1], tap);

    // Sideways on content that only scrolls vertically: the pan never begins.
    testing::drag(Point{50, 300}, Point{250, 305});
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 0}));
    // Not even will-begin-dragging is called.
    EXPECT_TRUE(delegate->calls.empty());
    // With scrolling off, a vertical drag that would otherwise scroll leaves the offset at 0.
    scrollView->setScrollEnabled(false);
    testing::drag(Point{160, 400}, Point{160, 200});
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, DragStartedOnAControlScrollsUnlessTouchesGoStraightToTheContent) {
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    window->addSubview(scrollView);
    auto button = Button::buttonWithType(UIButtonTypeCustom);
    button->setFrame(Rect(0, 300, 320, 100));
    int taps = 0;
    button->addTarget(
        std::weak_ptr<const void>(), "tapped:", [&](Control&, Event*) { ++taps; },
        UIControlEventTouchUpInside);
    scrollView->addSubview(button);

    // The touch starts inside the button (content y 300–400) at 380 and moves up 130 points.
    testing::drag(Point{160, 380}, Point{160, 250}, 0.3, 10, 0.0);
    // With content touches delayed, the pan takes the touch: the offset moves 130, and the button
    // is never highlighted or tapped.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 130}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(taps, 0);

    scrollView->setContentOffset(Point{});
    // With touches going straight to the button, the same drag leaves the offset at 0.
    scrollView->setDelaysContentTouches(false);
    testing::drag(Point{160, 380}, Point{160, 250}, 0.3, 10, 0.0);
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, StatusBarTapGoesThroughTheTouchMachinery) {
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    window->addSubview(scrollView);
    scrollView->setContentOffset(Point{0, 700});
    testing::statusBarTap();
    testing::passTime(0.4);
    // With no inset the top is offset 0; 0.4 s covers the animation.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"didScrollToTop"}));
}

TEST_F(ScrollViewTest, DumpShowsOffsetAndInset) {
    scrollView->setContentInset(EdgeInsets{64, 0, 49.5, 0});
    scrollView->setContentOffset(Point{0, -64});
    // The inset prints in the order given to EdgeInsets (top, left, bottom, right), with 49.5 kept
    // as is.
    EXPECT_EQ(dumpLine(*scrollView), "UIScrollView (0, 0, 320, 480) offset=(0, -64) inset=(64, 0, 49.5, 0)");
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeastWithinRange) {
    scrollView->scrollRectToVisible(Rect(0, 900, 320, 100), false);
    // The rect at 900–1000 lies below the view, so the least scroll puts its bottom at the view's
    // bottom: 1000 - 480 = 520.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 520}));
    scrollView->scrollRectToVisible(Rect(0, 600, 320, 10), false);
    // 600–610 is already inside the visible 520–1000, so nothing moves.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 520}));
    scrollView->scrollRectToVisible(Rect(0, 1990, 320, 100), false);
    // 1990–2090 would need 2090 - 480 = 1610, but the largest offset is 2000 - 480 = 1520.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 1520}));
}

}  // namespace
}  // namespace ui
