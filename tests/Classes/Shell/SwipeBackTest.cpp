/*
 * Exercises the swipe-back gesture of HXSlideNavigationController: two screens sit in a window,
 * and fake touches on a manual clock drag the top one right and lift it. The lift pops the top
 * screen or slides it back, depending on the distance and the lift speed. Further tests cover
 * clamping, overshoot on a fast return, gestures that are refused, and pushes or pops that arrive
 * during a drag or its settle animation. Appearance calls land in `log`, which `pushed` clears, so
 * each expectation sees only what the step under test caused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Shell/HXSlideNavigationController.h"
#include "ShellTestSupport.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Slider.h"

namespace {

using namespace shell_testing;
using ns::testing::advance;
using ui::Point;
using ui::testing::passTime;
using ui::testing::touchDown;
using ui::testing::touchMove;
using ui::testing::touchUp;

// Every drag stays on this one row, so all moves are purely horizontal unless a case moves off it
// on purpose.
constexpr double kY = 300;
constexpr double kStartX = 40;
// A final move this short in time sets the lift speed exactly: 1/1024 s, a binary fraction.
constexpr double kFlickTime = 1.0 / 1024;

class SwipeBack : public ::testing::Test {
protected:
    Log log;
    // Members initialise in declaration order, and each needs the one before it: `root` writes to
    // `log`, `shown` wraps `root`, and `top` pushes onto `stack`. Reordering these lines would use
    // a member before it exists.
    std::shared_ptr<LoggedScreen> root = makeScreen("root", &log);
    StackInWindow shown{root, &log};
    HXSlideNavigationControllerPtr& stack = shown.stack;
    std::shared_ptr<LoggedScreen> top = pushed("top");

    // Pushes without animation, then empties the log so the setup's own appearance calls never
    // show up in a test's expectations.
    std::shared_ptr<LoggedScreen> pushed(const std::string& name) {
        auto screen = makeScreen(name, &log);
        stack->pushViewController(screen, false);
        log.clear();
        return screen;
    }

    // Drags right by `distance` and lifts at `speed` points per second (0: after holding still). Answers
    // where the top screen stood just before the lift.
    double dragAndLift(double distance, double speed) {
        // This is the length of the last move. For example, 1300 pt/s gives 1300/1024 ≈ 1.27 pt,
        // covered in 1/1024 s. A negative speed puts the flick's start right of the end point, so
        // the finger moves left.
        double flick = speed * kFlickTime;
        touchDown(Point{kStartX, kY});
        passTime(0.25);
        touchMove(Point{kStartX + 11, kY});  // past the slop: the pan begins
        passTime(0.25);
        // With speed 0 this is the final position, and the 0.25 s wait that follows leaves the
        // finger still at the lift.
        touchMove(Point{kStartX + distance - flick, kY});
        passTime(0.25);  // what came before is out of the speed's window
        if (speed != 0) {
            touchMove(Point{kStartX + distance - flick, kY});  // the start of the flick, inside the window
            passTime(kFlickTime);
            touchMove(Point{kStartX + distance, kY});
        }
        // The frame is read before the lift, because the lift starts the pop or return animation
        // that moves it.
        double beforeLift = stack->currentViewController()->view()->frame().origin.x;
        touchUp(Point{kStartX + distance, kY});
        return beforeLift;
    }

    double topX() { return top->view()->frame().origin.x; }
};

// The cases bracket both limits seen here. Held still, 50 pt returns and 51 pt pops. At 20 pt,
// 1300 pt/s returns and 1301 pt/s pops. A leftward 1290 pt/s at 120 pt still pops.
TEST_F(SwipeBack, LiftDecidesByDistanceAndSpeed) {
    struct Case {
        double distance;
        double speed;
        bool pops;
    };
    const Case cases[] = {
        {50, 0, false}, {51, 0, true}, {20, 1300, false}, {20, 1301, true}, {120, -1290, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " pt, " << c.speed << " pt/s");
        // Exact equality holds because the last move lands exactly on the whole-number distance.
        EXPECT_EQ(dragAndLift(c.distance, c.speed), c.distance) << "the screen follows the finger";
        // 0.4 s is long enough for either the pop or the return animation to finish, so layouting
        // has ended.
        advance(0.4);
        EXPECT_FALSE(stack->isLayouting());
        if (c.pops) {
            EXPECT_EQ(stack->viewControllers(), (std::vector<HXViewControllerPtr>{root}));
            EXPECT_EQ(top->view()->superview(), nullptr);
            // The pop reports both will-calls, then both did-calls, then didPop last.
            EXPECT_EQ(log, (Log{"top.willDisappear", "root.willAppear", "top.didDisappear", "root.didAppear",
                                "top.didPop"}));
            EXPECT_TRUE(root->view()->isUserInteractionEnabled());
            // A fresh `top` is pushed so the next case again starts from two screens; the log is
            // cleared below.
            top = pushed("top");
        } else {
            EXPECT_EQ(stack->viewControllers(), (std::vector<HXViewControllerPtr>{root, top}));
            EXPECT_EQ(topX(), 0);
            EXPECT_TRUE(log.empty()) << "back in place: nothing changed for either screen";
            // The root stays non-interactive while it is covered again.
            EXPECT_FALSE(root->view()->isUserInteractionEnabled());
            EXPECT_TRUE(top->view()->isUserInteractionEnabled());
        }
        log.clear();
    }
}

// The two calls differ in end point and last argument: a 40 pt drag with 0.0 comes back to place,
// and a 170 pt drag with 1500.0 pops.
TEST_F(SwipeBack, TheTestingDragPopsOnAFastLiftAndReturnsOnAShortSlowOne) {
    ui::testing::drag(Point{30, kY}, Point{70, kY}, 0.3, 10, 0.0);
    advance(0.4);
    EXPECT_EQ(stack->currentViewController(), top);
    EXPECT_EQ(topX(), 0);

    ui::testing::drag(Point{30, kY}, Point{200, kY}, 0.3, 10, 1500.0);
    advance(0.4);
    EXPECT_EQ(stack->currentViewController(), root);
}

// A leftward flick of 1400 pt/s from 100 pt carries the screen about 10 pt past the left edge at
// 0.25 s. It is back at 0 by 0.35 s, and the animation is over by 0.4 s.
TEST_F(SwipeBack, AFastFlickBackOvershootsAndSettles) {
    dragAndLift(100, -1400);
    advance(0.25);
    EXPECT_NEAR(shownFrame(top->view()).origin.x, -10, 0.5);
    EXPECT_TRUE(stack->isLayouting());
    advance(0.1);
    EXPECT_NEAR(shownFrame(top->view()).origin.x, 0, 1e-6);
    advance(0.05);
    EXPECT_FALSE(stack->isLayouting());
    EXPECT_EQ(topX(), 0);
    EXPECT_EQ(stack->currentViewController(), top);
    EXPECT_TRUE(log.empty());
}

// The slide back from 40 pt is sampled at 60 Hz for half a second, and no sample goes left of 0.
TEST_F(SwipeBack, ASlowReturnDoesNotOvershoot) {
    dragAndLift(40, 0);
    double lowest = 40;
    for (int i = 0; i < 30; ++i) {
        advance(1.0 / 60);
        lowest = std::min(lowest, shownFrame(top->view()).origin.x);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_EQ(topX(), 0);
}

// The screen's offset is the finger's travel from the touch-down. Here 60 − 20 gives 40, not the
// distance from where the slop was crossed. It is clamped to 0…320.
TEST_F(SwipeBack, TheDraggedScreenStaysBetweenTheEdges) {
    touchDown(Point{20, kY});
    passTime(0.1);
    touchMove(Point{35, kY});
    touchMove(Point{60, kY});
    EXPECT_EQ(topX(), 40);
    touchMove(Point{500, kY});
    EXPECT_EQ(topX(), 320) << "the left edge stops at the right edge";
    touchMove(Point{-200, kY});
    EXPECT_EQ(topX(), 0) << "and at the left edge on the way back";
    passTime(0.3);
    // After 0.3 s held at the left edge, the lift is at zero distance, so the screen stays.
    touchUp(Point{-200, kY});
    advance(0.4);
    EXPECT_EQ(stack->currentViewController(), top);
}

// While dragging, the screen below keeps an identity transform, and its mask stays fully
// transparent at every position.
TEST_F(SwipeBack, TheScreenBelowIsLeftAloneWhileDragging) {
    touchDown(Point{kStartX, kY});
    passTime(0.1);
    touchMove(Point{kStartX + 15, kY});
    EXPECT_TRUE(stack->isPanValid());
    EXPECT_EQ(stack->selectedController(), top);
    // During the pan the controller keys the dragged screen's identifier to "YES"; the lift
    // empties it again.
    EXPECT_EQ(stack->observerDict(), (ns::Dictionary{{top->identifier(), ns::Value("YES")}}));
    for (double x : {80.0, 140.0, 200.0}) {
        touchMove(Point{x, kY});
        EXPECT_EQ(root->view()->transform(), ui::AffineTransform{});
        EXPECT_EQ(root->maskView()->alpha(), 0);
    }
    EXPECT_TRUE(log.empty());
    passTime(0.3);
    // 160 pt held still is past the limit, so the lift pops. Only the will-calls are logged at
    // once, because the clock is not advanced for the did-calls.
    touchUp(Point{200, kY});
    EXPECT_EQ(log, (Log{"top.willDisappear", "root.willAppear"}));
    EXPECT_FALSE(stack->isPanValid());
    EXPECT_EQ(stack->selectedController(), nullptr);
    EXPECT_TRUE(stack->observerDict().empty());
    EXPECT_FALSE(top->view()->hasObservers("frame"));
}

// Each refused case starts at x = 140: one goes 160 pt left, one 80 pt straight down, and one 60
// pt at 30° below horizontal. None of them begins a pan or moves the screen.
TEST_F(SwipeBack, PansThatNeverBegin) {
    struct Case {
        const char* what;
        Point to;
    };
    const Case cases[] = {
        {"leftwards", Point{kStartX + 100 - 160, kY}},
        {"straight down", Point{kStartX + 100, kY + 80}},
        {"30 degrees", Point{kStartX + 100 + 60 * std::cos(M_PI / 6), kY + 60 * std::sin(M_PI / 6)}},
    };
    for (const Case& c : cases) {
        touchDown(Point{kStartX + 100, kY});
        passTime(0.1);
        touchMove(c.to);
        EXPECT_FALSE(stack->isPanValid()) << c.what;
        EXPECT_EQ(topX(), 0) << c.what;
        touchUp(c.to);
    }
    // 26 degrees is flat enough.
    Point flat{kStartX + 60 * std::cos(26 * M_PI / 180), kY + 60 * std::sin(26 * M_PI / 180)};
    touchDown(Point{kStartX, kY});
    passTime(0.1);
    touchMove(flat);
    EXPECT_TRUE(stack->isPanValid());
    touchUp(flat);
}

// Popping without animation leaves the root alone. A 200 pt drag then moves nothing, and no
// appearance calls are made.
TEST_F(SwipeBack, NothingMovesWhenTheRootIsAlone) {
    stack->popViewControllerAnimated(false);
    log.clear();
    ui::testing::drag(Point{kStartX, kY}, Point{kStartX + 200, kY}, 0.3, 10, 0.0);
    advance(0.4);
    EXPECT_EQ(root->view()->frame().origin.x, 0);
    EXPECT_EQ(stack->viewControllers(), (std::vector<HXViewControllerPtr>{root}));
    EXPECT_TRUE(log.empty());
}

TEST_F(SwipeBack, AScreenThatBlocksTheGestureDoesNotMove) {
    // The top screen's own flag refuses the gesture. Setting it back lets the identical 200 pt
    // drag pop.
    top->setIsPanValid(false);
    ui::testing::drag(Point{kStartX, kY}, Point{kStartX + 200, kY}, 0.3, 10, 0.0);
    advance(0.4);
    EXPECT_EQ(topX(), 0);
    EXPECT_EQ(stack->currentViewController(), top);
    EXPECT_TRUE(stack->observerDict().empty());
    top->setIsPanValid(true);
    ui::testing::drag(Point{kStartX, kY}, Point{kStartX + 200, kY}, 0.3, 10, 0.0);
    advance(0.4);
    EXPECT_EQ(stack->currentViewController(), root);
}

TEST_F(SwipeBack, APanStartingOnASliderNeverBegins) {
    // The slider spans x 20…300 and y 280…320, so the drag's start point at (30, 300) lies on it.
    auto slider = std::make_shared<ui::Slider>(ui::Rect{20, 280, 280, 40});
    top->view()->addSubview(slider);
    ui::testing::drag(Point{30, kY}, Point{250, kY}, 0.3, 10, 0.0);
    advance(0.4);
    EXPECT_EQ(stack->currentViewController(), top);
    EXPECT_EQ(topX(), 0);
}

TEST_F(SwipeBack, NoDragStartsWhileAPushOrPopSlides) {
    auto next = makeScreen("next", &log);
    // The animated push is still sliding 0.05 s later, when the finger crosses the slop, so no pan
    // starts.
    stack->pushViewController(next, true);
    touchDown(Point{kStartX, kY});
    passTime(0.05);
    touchMove(Point{kStartX + 60, kY});
    EXPECT_FALSE(stack->isPanValid());
    touchUp(Point{kStartX + 60, kY});
    advance(0.3);
    EXPECT_EQ(stack->currentViewController(), next);
    EXPECT_EQ(next->view()->frame().origin.x, 0);
}

TEST_F(SwipeBack, APushDuringADragEndsTheDragFirst) {
    touchDown(Point{kStartX, kY});
    passTime(0.1);
    touchMove(Point{kStartX + 15, kY});
    touchMove(Point{kStartX + 90, kY});
    ASSERT_EQ(topX(), 90);

    auto next = makeScreen("next", &log);
    // The push ends the drag on the spot: `top` snaps to 0, the pan is invalid, and the observers
    // are gone. The later moves and lift do nothing, so the log holds only the push's calls.
    stack->pushViewController(next, true);
    EXPECT_EQ(topX(), 0) << "the dragged screen is back in its place";
    EXPECT_FALSE(stack->isPanValid());
    EXPECT_TRUE(stack->observerDict().empty());

    touchMove(Point{kStartX + 200, kY});
    passTime(0.3);
    touchUp(Point{kStartX + 200, kY});
    advance(0.4);
    EXPECT_EQ(stack->viewControllers(), (std::vector<HXViewControllerPtr>{root, top, next}));
    for (const auto& screen : stack->viewControllers())
        EXPECT_EQ(screen->view()->superview(), stack->view()) << "every screen on the stack keeps its view";
    EXPECT_EQ(topX(), 0);
    EXPECT_EQ(next->view()->frame().origin.x, 0);
    EXPECT_EQ(log, (Log{"next.willAppear", "top.willDisappear", "next.didAppear", "top.didDisappear",
                        "next.didPush"}));
}

TEST_F(SwipeBack, APopDuringADragPopsOnce) {
    auto upper = pushed("upper");
    touchDown(Point{kStartX, kY});
    passTime(0.1);
    touchMove(Point{kStartX + 15, kY});
    touchMove(Point{kStartX + 120, kY});

    // Popping mid-drag removes only `upper`. The finger's later travel to 250 pt and the lift pop
    // nothing more.
    EXPECT_EQ(stack->popViewControllerAnimated(true), upper);
    touchMove(Point{kStartX + 250, kY});
    passTime(0.3);
    touchUp(Point{kStartX + 250, kY});
    advance(0.4);
    EXPECT_EQ(stack->viewControllers(), (std::vector<HXViewControllerPtr>{root, top}));
    EXPECT_EQ(upper->view()->superview(), nullptr);
    EXPECT_EQ(topX(), 0);
    EXPECT_TRUE(top->view()->isUserInteractionEnabled());
}

TEST_F(SwipeBack, APushWhileTheScreenSlidesBackLeavesItCovered) {
    // The 30 pt still lift starts a return slide, and the animated push lands while that slide
    // runs. `top` ends at 0 but covered and non-interactive.
    dragAndLift(30, 0);
    auto next = makeScreen("next", &log);
    stack->pushViewController(next, true);
    advance(0.4);
    EXPECT_EQ(stack->viewControllers(), (std::vector<HXViewControllerPtr>{root, top, next}));
    EXPECT_FALSE(top->view()->isUserInteractionEnabled());
    EXPECT_TRUE(next->view()->isUserInteractionEnabled());
    EXPECT_EQ(topX(), 0);
}

TEST_F(SwipeBack, APopWhileTheScreenBouncesBackTakesItAway) {
    // The pop interrupts the overshoot bounce 0.1 s in. `top` leaves the stack and its superview,
    // and stays at 325 where the pop put it.
    dragAndLift(100, -1400);
    advance(0.1);
    EXPECT_EQ(stack->popViewControllerAnimated(true), top);
    advance(0.5);
    EXPECT_EQ(stack->viewControllers(), (std::vector<HXViewControllerPtr>{root}));
    EXPECT_EQ(top->view()->superview(), nullptr);
    EXPECT_EQ(topX(), 325) << "the interrupted bounce does not pull the popped screen back";
    EXPECT_TRUE(root->view()->isUserInteractionEnabled());
    EXPECT_FALSE(stack->isLayouting());
}

}  // namespace
