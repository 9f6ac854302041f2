/*
 * Checks the exponential ease-out curve, the key-frame path built from it, and the view moves that
 * use that path. The model position changes at once while the layer's presentation follows the
 * eased path, and each move's completion runs once. A manual clock drives time: advance() steps
 * animations and timers, and runUntilIdle() delivers queued callbacks without moving time. The
 * ViewMoves fixture puts a 100×100 view in a visible key window and records each completion as its
 * name plus YES or NO.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/ManualClock.h"
#include "UIKit/Window.h"
#include "Utility/CAKeyframeAnimationHXViewAnimation.h"
#include "Utility/HXExponentialEaseOut.h"
#include "Utility/UIViewAnimations.h"

namespace {

using ns::testing::advance;
using ns::testing::runUntilIdle;
using ui::Point;

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(HXExponentialEaseOut, LeavesFastAndLandsExactly) {
    struct Case {
        float t;
        double expected;
    };
    // The values follow 1 − 2^(−10t): t = 0.1 gives 1 − 2^−1 = 0.5, and t = 0.5 gives 1 − 2^−5 =
    // 0.96875.
    const Case cases[] = {{0, 0},
                          {0.1f, 0.5},
                          {0.5f, 0.96875},
                          {1, 1},
                          // Just short of the end the curve is still 2^-10 away; only t = 1 lands.
                          {0.9999999f, 1 - 1.0 / 1024}};
    for (const Case& c : cases) EXPECT_NEAR(HXExponentialEaseOut(c.t), c.expected, 1e-5) << c.t;
    // At t = 1 the result is exactly 1, not just near it, unlike the plain formula's 1 − 2^−10.
    EXPECT_EQ(HXExponentialEaseOut(1), 1.0f);
}

TEST(KeyframePath, PointsAlongTheEasedLine) {
    const Point from{10, 20}, to{110, -80};
    // Sixty is the count the view moves use; 7 and 2 check coarse paths.
    for (unsigned count : {60u, 7u, 2u}) {
        SCOPED_TRACE(count);
        auto animation =
            CAKeyframeAnimationHXViewAnimation::animationWithKeyPath("position", from, to, count);
        ASSERT_TRUE(animation);
        EXPECT_EQ(animation->keyPath(), "position");
        const ns::Array& values = animation->values();
        ASSERT_EQ(values.size(), count);
        EXPECT_EQ(values.front().pointValue(), from);
        // The last point lies on the end, or within 0.1 % of the way before it.
        EXPECT_LE(distance(*values.back().pointValue(), to), 0.001 * distance(from, to));
        for (unsigned i = 1; i + 1 < count; ++i) {
            // Frame i sits at t = i / (count − 1) along the eased line; for count 7 and i = 3, t =
            // 0.5 and e = 0.96875, so x = 10 + 0.96875 × 100 = 106.875.
            const double e = 1 - std::pow(2.0, -10.0 * i / (count - 1));
            const Point p = *values[i].pointValue();
            EXPECT_NEAR(p.x, from.x + e * (to.x - from.x), 1e-3) << i;
            EXPECT_NEAR(p.y, from.y + e * (to.y - from.y), 1e-3) << i;
        }
    }
    // Two key frames step t to exactly 1: the path ends on the point.
    EXPECT_EQ(CAKeyframeAnimationHXViewAnimation::animationWithKeyPath("position", from, to, 2)
                  ->values()
                  .back()
                  .pointValue(),
              to);

    // One key frame holds only the start point, and zero frames give an empty path.
    auto single = CAKeyframeAnimationHXViewAnimation::animationWithKeyPath("position", from, to, 1);
    ASSERT_EQ(single->values().size(), 1u);
    EXPECT_EQ(single->values()[0].pointValue(), from);
    EXPECT_TRUE(
        CAKeyframeAnimationHXViewAnimation::animationWithKeyPath("position", from, to, 0)->values().empty());
}

class ViewMoves : public ::testing::Test {
protected:
    ViewMoves() {
        window->makeKeyAndVisible();
        window->addSubview(view);
    }
    Point shownCenter() const {
        // This reads the presentation state at the clock's current time, which is what is drawn,
        // rather than the model centre.
        return view->layer()->presentationProperties(ns::currentClock().now()).position;
    }
    std::function<void(bool)> record(const char* name) {
        return
            [this, name](bool finished) { calls.push_back(std::string(name) + (finished ? " YES" : " NO")); };
    }

    std::shared_ptr<ui::Window> window = ui::Window::create(ui::Rect(0, 0, 320, 568));
    ui::ViewPtr view = ui::View::create(ui::Rect(0, 0, 100, 100));
    std::vector<std::string> calls;
};

TEST_F(ViewMoves, ModelAtOnceShownAlongTheEasedPath) {
    // The view starts centred at (50, 50), so the move covers 200 points across and 400 down.
    UIViewAnimations::animateToPoint(view, Point{250, 450}, 1.0f);

    EXPECT_EQ(view->center(), (Point{250, 450}));
    auto added = std::dynamic_pointer_cast<ui::KeyframeAnimation>(view->layer()->animationForKey("position"));
    ASSERT_TRUE(added);
    // The added animation has 60 frames over 1 s and starts on the old centre.
    EXPECT_EQ(added->values().size(), 60u);
    EXPECT_DOUBLE_EQ(added->duration(), 1.0);
    EXPECT_EQ(added->values().front().pointValue(), (Point{50, 50}));
    EXPECT_LT(distance(shownCenter(), Point{50, 50}), 1.0);

    // A tenth of the time covers half the way.
    advance(0.1);
    // 0.1 s is t = 0.1, which eases to 0.5, giving half of each leg: 50 + 100 = 150 and 50 + 200 =
    // 250; the slack of 4 allows for interpolation between key frames.
    EXPECT_NEAR(shownCenter().x, 150, 4);
    EXPECT_NEAR(shownCenter().y, 250, 4);

    advance(1);
    // Once its duration is over the animation is gone, and the shown centre equals the model.
    EXPECT_FALSE(view->layer()->animationForKey("position"));
    EXPECT_EQ(shownCenter(), (Point{250, 450}));
}

TEST_F(ViewMoves, FrameMovesOnlyTheCentre) {
    UIViewAnimations::animateToFrame(view, ui::Rect(200, 300, 20, 40), 0.3f, record("done"));
    // Only the frame's centre is used: (200 + 10, 300 + 20) = (210, 320). The 100×100 bounds stay,
    // so the frame becomes (160, 270, 100, 100).
    EXPECT_EQ(view->center(), (Point{210, 320}));
    EXPECT_EQ(view->bounds().size, (ui::Size{100, 100}));
    advance(0.5);
    EXPECT_EQ(view->frame(), ui::Rect(160, 270, 100, 100));
    EXPECT_EQ(calls, std::vector<std::string>{"done YES"});

    // With no view, the completion never runs.
    UIViewAnimations::animateToFrame(nullptr, ui::Rect(0, 0, 1, 1), 0.3f, record("nobody"));
    advance(0.5);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ViewMoves, CompletionRunsOnceAtTheEndOfItsOwnMove) {
    UIViewAnimations::animateToPoint(view, Point{100, 100}, 0.5f, record("first"));
    advance(0.1);
    // The second move replaces the first under the same "position" key, and the first completion
    // is never reported.
    UIViewAnimations::animateToPoint(view, Point{200, 200}, 0.5f, record("second"));

    // The replaced move has stopped by now; the second completion still waits for its own move.
    runUntilIdle();
    // At 0.4 s the second move has run 0.3 of its 0.5 s, so it is still on the layer.
    advance(0.3);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(view->layer()->animationForKey("position"));

    // At 0.7 s it has finished, so its completion runs with finished YES, and not again after
    // that.
    advance(0.3);
    EXPECT_EQ(calls, std::vector<std::string>{"second YES"});
    advance(1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ViewMoves, InterruptedMoveStillReportsDone) {
    // Replaced by a move that brings no completion of its own.
    UIViewAnimations::animateToPoint(view, Point{100, 100}, 0.5f, record("replaced"));
    // When the replacing move brings no completion, the replaced one still reports finished YES.
    UIViewAnimations::animateToPoint(view, Point{10, 10}, 0.5f);
    runUntilIdle();
    EXPECT_EQ(calls, std::vector<std::string>{"replaced YES"});

    // Taken off the layer.
    UIViewAnimations::animateToPoint(view, Point{150, 150}, 0.5f, record("removed"));
    // Removing the animation by hand also reports YES, and the model stays at the destination.
    view->layer()->removeAnimationForKey("position");
    runUntilIdle();
    EXPECT_EQ(calls, (std::vector<std::string>{"replaced YES", "removed YES"}));
    EXPECT_EQ(view->center(), (Point{150, 150}));

    advance(1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ViewMoves, ReleasedViewCallsNothing) {
    auto free = ui::View::create(ui::Rect(0, 0, 10, 10));
    window->addSubview(free);
    UIViewAnimations::animateToPoint(free, Point{100, 100}, 0.5f, record("gone"));
    free->removeFromSuperview();
    // Once the last owner drops the view, its completion does not run.
    free.reset();
    advance(1);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
