/*
 * Drives touches through the InteractionTesting helpers on a manual clock to pin down how
 * recognisers and views share touches. It covers when taps, pans, long presses and swipes are
 * recognised, how recognition cancels or delays delivery to the view, which recogniser wins
 * between nested views, how delegates and required failures change that, and how controls turn
 * tracking into control events. The fixture nests inner (window 50–250) inside outer
 * (0,0,320,400). Both views log their touch callbacks into the same log as the recogniser actions,
 * so the order of log entries is what each test asserts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "UIKit/Control.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/LongPressGestureRecognizer.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/SwipeGestureRecognizer.h"
#include "UIKit/TapGestureRecognizer.h"
#include "UIKit/Touch.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;
using ns::testing::advance;

// A view that writes its touch callbacks into a log, and may refuse recognisers.
class LogView : public View {
public:
    LogView(std::string name, Rect frame, Log* log) : View(frame), name_(std::move(name)), log_(log) {}
    // A single touch logs as "inner.began"; several touches in one call add a count, as in
    // "inner.began(2)".
    void touchesBegan(const TouchSet& t, Event*) override { log_->push_back(name_ + ".began" + count(t)); }
    void touchesMoved(const TouchSet& t, Event*) override { log_->push_back(name_ + ".moved" + count(t)); }
    void touchesEnded(const TouchSet& t, Event*) override { log_->push_back(name_ + ".ended" + count(t)); }
    void touchesCancelled(const TouchSet& t, Event*) override {
        log_->push_back(name_ + ".cancelled" + count(t));
    }
    // Views may veto recognisers attached to them. A test sets onShouldBegin to decide, and
    // without it the recogniser is allowed.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override {
        if (onShouldBegin) return onShouldBegin(recognizer);
        return true;
    }
    std::function<bool(GestureRecognizer&)> onShouldBegin;

private:
    static std::string count(const TouchSet& t) {
        return t.size() == 1 ? "" : "(" + std::to_string(t.size()) + ")";
    }
    std::string name_;
    Log* log_;
};

// Each hook allows the action when left unset. The one exception is simultaneous recognition,
// which defaults to false.
class Delegate : public GestureRecognizerDelegate {
public:
    std::function<bool(GestureRecognizer&)> shouldBegin;
    std::function<bool(GestureRecognizer&, Touch&)> shouldReceive;
    bool simultaneous = false;
    bool gestureRecognizerShouldBegin(GestureRecognizer& g) override {
        return shouldBegin ? shouldBegin(g) : true;
    }
    bool gestureRecognizer(GestureRecognizer& g, Touch& t) override {
        return shouldReceive ? shouldReceive(g, t) : true;
    }
    // This overload answers whether two recognisers may recognise at the same time.
    bool gestureRecognizer(GestureRecognizer&, GestureRecognizer&) override { return simultaneous; }
};

const char* stateName(GestureRecognizerState state) {
    switch (state) {
        case UIGestureRecognizerStatePossible:
            return "possible";
        case UIGestureRecognizerStateBegan:
            return "began";
        case UIGestureRecognizerStateChanged:
            return "changed";
        case UIGestureRecognizerStateEnded:
            return "ended";
        case UIGestureRecognizerStateCancelled:
            return "cancelled";
        case UIGestureRecognizerStateFailed:
            return "failed";
    }
    // Reached only for values outside the listed enumerators.
    return "?";
}

// A recogniser whose action writes "name:state" into the log.
template <class T>
std::shared_ptr<T> recognizer(const std::string& name, Log* log) {
    // The target is an empty weak_ptr, and the action is keyed by name. Each call makes a new
    // recogniser whose action logs entries such as "tap:ended".
    return std::make_shared<T>(std::weak_ptr<const void>(), name, [name, log](GestureRecognizer& g) {
        log->push_back(name + ":" + stateName(g.state()));
    });
}

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = Window::create(Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
        outer = std::make_shared<LogView>("outer", Rect(0, 0, 320, 400), &log);
        inner = std::make_shared<LogView>("inner", Rect(50, 50, 200, 200), &log);
        window->addSubview(outer);
        outer->addSubview(inner);
    }

    Log log;
    WindowPtr window;
    std::shared_ptr<LogView> outer, inner;
};

TEST_F(GestureTest, TapIsRecognisedOnLiftWithinTheSlopOnly) {
    struct Case {
        double move;
        bool recognised;
    };
    // Moves of 0 and 10 points keep the tap, while 10.5 and 40 fail it, so the slop allows up to
    // 10 points inclusive.
    for (Case c : {Case{0, true}, Case{10, true}, Case{10.5, false}, Case{40, false}}) {
        log.clear();
        auto tap = recognizer<TapGestureRecognizer>("tap", &log);
        inner->addGestureRecognizer(tap);
        testing::touchDown(Point{100, 100});
        testing::touchMove(Point{100 + c.move, 100});
        EXPECT_TRUE(std::find(log.begin(), log.end(), "tap:ended") == log.end()) << "not before the lift";
        testing::touchUp(Point{100 + c.move, 100});
        bool recognised = std::find(log.begin(), log.end(), "tap:ended") != log.end();
        EXPECT_EQ(recognised, c.recognised) << "moved " << c.move;
        EXPECT_EQ(tap->state(), UIGestureRecognizerStatePossible) << "reset once the touches ended";
        // Removed so that the next iteration's new recogniser is the only one on inner.
        inner->removeGestureRecognizer(tap);
    }
}

TEST_F(GestureTest, RecognisedTapCancelsTheViewsTouchesAndDoubleTapHoldsTheLiftBack) {
    auto tap = recognizer<TapGestureRecognizer>("tap", &log);
    inner->addGestureRecognizer(tap);
    testing::tap(Point{100, 100});
    // The view sees the touch begin. The recognised tap then cancels that touch, so the view never
    // gets ended, and only after that does the action run.
    EXPECT_EQ(log, (Log{"inner.began", "inner.cancelled", "tap:ended"}));

    // Between the taps of a double tap the lift waits; when the second tap never comes it reaches the view.
    log.clear();
    inner->removeGestureRecognizer(tap);
    auto doubleTap = recognizer<TapGestureRecognizer>("double", &log);
    doubleTap->setNumberOfTapsRequired(2);
    inner->addGestureRecognizer(doubleTap);
    // With two taps required, the first lift is held back from the view. After 0.4 s with no
    // second tap, the double tap fails and the held ended is delivered.
    testing::tap(Point{100, 100});
    EXPECT_EQ(log, (Log{"inner.began"}));
    advance(0.4);
    EXPECT_EQ(log, (Log{"inner.began", "inner.ended"}));

    log.clear();
    testing::tap(Point{100, 100});
    advance(0.2);
    // A second tap 0.2 s later and 2 points away completes the double tap. The held first touch
    // and the second touch are cancelled together, hence "(2)".
    testing::tap(Point{102, 100});
    EXPECT_EQ(log, (Log{"inner.began", "inner.began", "inner.cancelled(2)", "double:ended"}))
        << "the held first lift and the second touch are both cancelled";

    log.clear();
    // When ended is not delayed, the lift reaches the view at once.
    doubleTap->setDelaysTouchesEnded(false);
    testing::tap(Point{100, 100});
    EXPECT_EQ(log, (Log{"inner.began", "inner.ended"}));
}

TEST_F(GestureTest, DelayedTouchDownReachesTheViewOnlyIfTheRecogniserFails) {
    auto pan = recognizer<PanGestureRecognizer>("pan", &log);
    // Touch down is held from the view until the pan either fails or recognises.
    pan->setDelaysTouchesBegan(true);
    inner->addGestureRecognizer(pan);
    testing::touchDown(Point{100, 100});
    EXPECT_TRUE(log.empty()) << "held while the pan is undecided";
    testing::touchUp(Point{100, 100});
    EXPECT_EQ(log, (Log{"inner.began", "inner.ended"})) << "the pan failed at the lift, so both arrive";

    log.clear();
    // The 60-point drag passes the slop, so the pan recognises and the held touch down is never
    // delivered.
    testing::drag(Point{100, 100}, Point{100, 160}, 0.2, 4);
    EXPECT_EQ(log.front(), "pan:began");
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("inner.", 0) == 0; }),
        0)
        << "the view never heard of a touch the pan took";
}

TEST_F(GestureTest, DeepestRecogniserWinsAndTouchesTravelUpTheChain) {
    auto innerTap = recognizer<TapGestureRecognizer>("innerTap", &log);
    auto outerTap = recognizer<TapGestureRecognizer>("outerTap", &log);
    inner->addGestureRecognizer(innerTap);
    outer->addGestureRecognizer(outerTap);
    testing::tap(Point{100, 100});
    // Only the deepest view's tap is recognised; outerTap never fires.
    EXPECT_EQ(log, (Log{"inner.began", "inner.cancelled", "innerTap:ended"}));

    // A plain view's touches go up to the next responder that handles them.
    log.clear();
    // In window coordinates this view covers 60–80 on both axes, so the tap at (70,70) hits it. As
    // a plain view it passes the touches up to inner.
    auto plain = View::create(Rect(10, 10, 20, 20));
    inner->addSubview(plain);
    // Both taps are disabled, so the responder chain is the only path the touch can take.
    innerTap->setEnabled(false);
    outerTap->setEnabled(false);
    testing::tap(Point{70, 70});
    EXPECT_EQ(log, (Log{"inner.began", "inner.ended"}));
}

TEST_F(GestureTest, ViewRefusingItsPanHandsTheDragToAnOuterPan) {
    auto innerPan = recognizer<PanGestureRecognizer>("innerPan", &log);
    auto outerPan = recognizer<PanGestureRecognizer>("outerPan", &log);
    inner->addGestureRecognizer(innerPan);
    outer->addGestureRecognizer(outerPan);
    Point seen;
    // The view is asked at the moment the pan would begin. Refusing a mostly horizontal move makes
    // innerPan fail, so outerPan takes the drag.
    inner->onShouldBegin = [&](GestureRecognizer& g) {
        seen = static_cast<PanGestureRecognizer&>(g).translationInView(inner.get());
        return std::fabs(seen.y) > std::fabs(seen.x);  // vertical only, as a table would
    };
    // 60 across and 4 down is horizontal, so inner refuses its pan.
    testing::drag(Point{100, 100}, Point{160, 104}, 0.3, 6);
    EXPECT_GT(std::hypot(seen.x, seen.y), 10)
        << "the translation is already past the slop when the view is asked";
    // The hit view gets touch down before any pan begins.
    EXPECT_EQ(log.front(), "inner.began");
    EXPECT_EQ(std::count(log.begin(), log.end(), "outerPan:began"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "innerPan:began"), 0);
    EXPECT_EQ(log.back(), "outerPan:ended");
    EXPECT_NE(std::find(log.begin(), log.end(), "inner.cancelled"), log.end()) << "the pan took the touch";

    // Vertical: the inner pan takes it and the outer one never begins.
    log.clear();
    // 4 across and 80 down is vertical, so inner accepts, and the deeper pan excludes the outer
    // one.
    testing::drag(Point{100, 100}, Point{104, 180}, 0.3, 6);
    EXPECT_EQ(std::count(log.begin(), log.end(), "innerPan:began"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "outerPan:began"), 0);
}

TEST_F(GestureTest, SimultaneousRecognitionNeedsEitherDelegate) {
    auto innerPan = recognizer<PanGestureRecognizer>("innerPan", &log);
    auto outerPan = recognizer<PanGestureRecognizer>("outerPan", &log);
    inner->addGestureRecognizer(innerPan);
    outer->addGestureRecognizer(outerPan);
    auto delegate = std::make_shared<Delegate>();
    // Only outerPan has a delegate. Its answer alone decides whether both pans may begin.
    outerPan->setDelegate(delegate);
    for (bool simultaneous : {false, true}) {
        log.clear();
        delegate->simultaneous = simultaneous;
        testing::drag(Point{100, 100}, Point{100, 200}, 0.2, 4);
        EXPECT_EQ(std::count(log.begin(), log.end(), "innerPan:began"), 1);
        // Without permission the deeper inner pan wins and the outer pan never begins.
        EXPECT_EQ(std::count(log.begin(), log.end(), "outerPan:began"), simultaneous ? 1 : 0);
    }
}

TEST_F(GestureTest, ShouldReceiveTouchDropsARecogniserAtTouchDown) {
    auto pan = recognizer<PanGestureRecognizer>("pan", &log);
    outer->addGestureRecognizer(pan);
    auto delegate = std::make_shared<Delegate>();
    std::vector<View*> asked;
    // Asked once per touch with the hit view. Refusing touches on inner drops the pan for the
    // first drag, so inner gets its ended normally. The second drag at (10,300) lies outside
    // inner, so the pan begins.
    delegate->shouldReceive = [&](GestureRecognizer&, Touch& touch) {
        asked.push_back(touch.view().get());
        return touch.view() != inner;
    };
    pan->setDelegate(delegate);
    testing::drag(Point{100, 100}, Point{200, 100}, 0.2, 4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "pan:began"), 0);
    EXPECT_EQ(log.back(), "inner.ended");
    testing::drag(Point{10, 300}, Point{100, 300}, 0.2, 4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "pan:began"), 1);
    EXPECT_EQ(asked, (std::vector<View*>{inner.get(), outer.get()}))
        << "asked once per touch, with the hit view";
}

TEST_F(GestureTest, RequiredFailureHoldsATapUntilThePanFails) {
    auto tap = recognizer<TapGestureRecognizer>("tap", &log);
    auto pan = recognizer<PanGestureRecognizer>("pan", &log);
    outer->addGestureRecognizer(tap);
    outer->addGestureRecognizer(pan);
    // The tap waits until the pan fails. A still tap makes the pan fail at the lift, which
    // releases the tap; a drag makes the pan recognise, so the tap fails.
    tap->requireGestureRecognizerToFail(pan);
    testing::tap(Point{20, 300});
    // The tap recognises only at the lift, so the cancellation of outer's touch comes before the
    // action.
    EXPECT_EQ(log, (Log{"outer.began", "outer.cancelled", "tap:ended"}));

    log.clear();
    testing::drag(Point{20, 300}, Point{100, 300}, 0.2, 4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tap:ended"), 0);
    EXPECT_EQ(log.back(), "pan:ended");
}

TEST_F(GestureTest, PanTranslationBaselineAndVelocityOnTheClock) {
    auto pan = recognizer<PanGestureRecognizer>("pan", &log);
    std::vector<Point> translations;
    pan->addTarget(std::weak_ptr<const void>(), "record", [&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        translations.push_back(p.translationInView(outer.get()));
        if (g.state() != UIGestureRecognizerStateEnded) p.setTranslation(Point{}, outer.get());
    });
    outer->addGestureRecognizer(pan);
    testing::touchDown(Point{100, 300});
    // Still possible, so the action has not run and nothing is recorded yet.
    testing::touchMove(Point{108, 300});
    EXPECT_EQ(pan->state(), UIGestureRecognizerStatePossible) << "8 points is inside the slop";
    // 12 points passes the 10-point slop, so the pan begins with translation (12,0), counted from
    // touch down.
    testing::touchMove(Point{112, 300});
    ASSERT_EQ(pan->state(), UIGestureRecognizerStateBegan);
    // The baseline was reset at began. Moving from (112,300) to (130,310) gives (18,10); after
    // another reset, (135,310) gives (5,0). The lift has no movement and so gives (0,0), and the
    // ended state is not reset.
    testing::touchMove(Point{130, 310});
    testing::touchMove(Point{135, 310});
    testing::touchUp(Point{135, 310});
    // Began counts from touch down; the action resets the baseline each time, so every change is its step
    // alone.
    EXPECT_EQ(translations, (std::vector<Point>{{12, 0}, {18, 10}, {5, 0}, {0, 0}}));

    struct Case {
        std::optional<double> liftVelocity;
        double expected;
    };
    // A given lift velocity is reported as is, 300 or 0. Without one, the velocity comes from the
    // drag: 200 points in 0.4 s is 500 points per second.
    for (Case c : {Case{300.0, 300}, Case{0.0, 0}, Case{std::nullopt, 500}}) {
        // -1 stays if the ended action never ran, so a missing call shows up as a failure.
        Point velocity{-1, -1};
        auto probe = recognizer<PanGestureRecognizer>("probe", &log);
        probe->addTarget(std::weak_ptr<const void>(), "velocity", [&](GestureRecognizer& g) {
            if (g.state() == UIGestureRecognizerStateEnded)
                velocity = static_cast<PanGestureRecognizer&>(g).velocityInView(outer.get());
        });
        // Only the probe handles this drag.
        outer->removeGestureRecognizer(pan);
        outer->addGestureRecognizer(probe);
        testing::drag(Point{10, 300}, Point{210, 300}, 0.4, 8, c.liftVelocity);
        EXPECT_NEAR(velocity.x, c.expected, 0.01);
        EXPECT_NEAR(velocity.y, 0, 0.01);
        outer->removeGestureRecognizer(probe);
    }
}

TEST_F(GestureTest, PanIsCancelledWhenDisabledOrWithItsTouch) {
    auto pan = recognizer<PanGestureRecognizer>("pan", &log);
    outer->addGestureRecognizer(pan);
    testing::touchDown(Point{20, 300});
    testing::touchMove(Point{60, 300});
    // Disabling a recognised pan cancels it at once. The later move and lift produce nothing more,
    // because outer's touch was already cancelled.
    pan->setEnabled(false);
    testing::touchMove(Point{80, 300});
    testing::touchUp(Point{80, 300});
    EXPECT_EQ(log, (Log{"outer.began", "outer.cancelled", "pan:began", "pan:cancelled"}));

    log.clear();
    pan->setEnabled(true);
    testing::touchDown(Point{20, 300});
    testing::touchMove(Point{60, 300});
    // Cancelling the touch cancels the pan, and the pan then returns to possible.
    testing::touchCancel();
    EXPECT_EQ(log, (Log{"outer.began", "outer.cancelled", "pan:began", "pan:cancelled"}));
    EXPECT_EQ(pan->state(), UIGestureRecognizerStatePossible);
}

TEST_F(GestureTest, LongPressTimingMovementAndFingers) {
    auto press = recognizer<LongPressGestureRecognizer>("press", &log);
    outer->addGestureRecognizer(press);
    testing::touchDown(Point{20, 300});
    // The default minimum duration is 0.5 s: still possible at 0.49 s and began once 0.5 s has
    // passed.
    advance(0.49);
    EXPECT_EQ(press->state(), UIGestureRecognizerStatePossible);
    advance(0.01);
    EXPECT_EQ(press->state(), UIGestureRecognizerStateBegan);
    // Once the press has begun, movement is reported as changes rather than failing it, and the
    // lift ends it.
    testing::touchMove(Point{80, 300});
    testing::touchUp(Point{80, 300});
    EXPECT_EQ(log, (Log{"outer.began", "outer.cancelled", "press:began", "press:changed", "press:ended"}));

    // Moving too far first, or lifting early, fails it.
    log.clear();
    testing::touchDown(Point{20, 300});
    // An 11-point move before the duration passes fails the press; the later lift after 0.3 s
    // fails the second attempt.
    testing::touchMove(Point{31, 300});
    advance(1);
    testing::touchUp(Point{31, 300});
    testing::longPress(Point{20, 300}, 0.3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "press:began"), 0);

    // Four fingers for two seconds; three are not enough.
    log.clear();
    press->setNumberOfTouchesRequired(4);
    press->setMinimumPressDuration(2.0);
    // The last argument is the number of fingers. Three fingers fall short of the four required,
    // even for 2.5 s.
    testing::longPress(Point{20, 300}, 2.5, 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "press:began"), 0);
    testing::longPress(Point{20, 300}, 2.5, 4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "press:began"), 1);
    // The press has ended, so it is back in the possible state.
    EXPECT_EQ(press->state(), UIGestureRecognizerStatePossible);
}

TEST_F(GestureTest, SwipeDistanceTimeAndAngle) {
    struct Case {
        Point to;
        double duration;
        unsigned long direction;
        bool recognised;
    };
    // Every drag starts at (110,300). A drag to (170,362) is 60 across and 62 down, more than 45
    // degrees off horizontal; (170,355), with 55 down, stays within 45 degrees. The direction is a
    // bit mask, so right|left also accepts the leftward drag of 70 points.
    const Case cases[] = {
        {{170, 300}, 0.2, UISwipeGestureRecognizerDirectionRight, true},
        {{160, 300}, 0.2, UISwipeGestureRecognizerDirectionRight, true},   // exactly 50
        {{155, 300}, 0.2, UISwipeGestureRecognizerDirectionRight, false},  // 45 points
        {{170, 300}, 0.8, UISwipeGestureRecognizerDirectionRight, false},  // too slow
        {{170, 362}, 0.2, UISwipeGestureRecognizerDirectionRight, false},  // more than 45 degrees off
        {{170, 355}, 0.2, UISwipeGestureRecognizerDirectionRight, true},   // within 45 degrees
        {{40, 300}, 0.2, UISwipeGestureRecognizerDirectionLeft, true},
        {{40, 300}, 0.2, UISwipeGestureRecognizerDirectionRight, false},
        {{40, 300},
         0.2,
         UISwipeGestureRecognizerDirectionRight | UISwipeGestureRecognizerDirectionLeft,
         true},
    };
    for (const Case& c : cases) {
        log.clear();
        auto swipe = recognizer<SwipeGestureRecognizer>("swipe", &log);
        swipe->setDirection(c.direction);
        outer->addGestureRecognizer(swipe);
        testing::drag(Point{110, 300}, c.to, c.duration, 10);
        bool recognised = std::find(log.begin(), log.end(), "swipe:ended") != log.end();
        EXPECT_EQ(recognised, c.recognised) << "to (" << c.to.x << ", " << c.to.y << ") in " << c.duration;
        outer->removeGestureRecognizer(swipe);
    }
    // The hook swipes through the view's centre.
    log.clear();
    auto up = recognizer<SwipeGestureRecognizer>("up", &log);
    up->setDirection(UISwipeGestureRecognizerDirectionUp);
    inner->addGestureRecognizer(up);
    testing::swipe(inner, UISwipeGestureRecognizerDirectionUp);
    EXPECT_EQ(std::count(log.begin(), log.end(), "up:ended"), 1);
}

TEST_F(GestureTest, MultipleAndExclusiveTouch) {
    // Fingers 0 and 1 both land on inner. Without multiple touch enabled, only the first reaches
    // it.
    testing::touchDown(Point{100, 100}, 0);
    testing::touchDown(Point{120, 100}, 1);
    testing::touchUp(Point{120, 100}, 1);
    testing::touchUp(Point{100, 100}, 0);
    EXPECT_EQ(log, (Log{"inner.began", "inner.ended"})) << "without multiple touch only the first finger";

    log.clear();
    inner->setMultipleTouchEnabled(true);
    // Both touches arrive in one call, so they are logged with a count of 2.
    testing::touchesDown({Point{100, 100}, Point{120, 100}});
    testing::touchesUp({Point{100, 100}, Point{120, 100}});
    EXPECT_EQ(log, (Log{"inner.began(2)", "inner.ended(2)"}));

    // An exclusive-touch view keeps the screen to itself while it has a touch.
    log.clear();
    // While inner holds finger 0, finger 1 on outer is not delivered. The reverse also holds:
    // while outer holds finger 1, inner gets nothing, so the second sequence logs only outer.
    inner->setExclusiveTouch(true);
    testing::touchDown(Point{100, 100}, 0);
    testing::touchDown(Point{10, 350}, 1);
    testing::touchUp(Point{10, 350}, 1);
    testing::touchUp(Point{100, 100}, 0);
    testing::touchDown(Point{10, 350}, 1);
    testing::touchDown(Point{100, 100}, 0);
    testing::touchUp(Point{100, 100}, 0);
    testing::touchUp(Point{10, 350}, 1);
    EXPECT_EQ(log, (Log{"inner.began", "inner.ended", "outer.began", "outer.ended"}));
}

// --- Controls

class ControlTest : public GestureTest {
protected:
    // Places a 40-point control at (100,100) directly in the window. A catch-all target logs
    // "event" or "no event" for every send, then one target per event logs its name, with "+hl"
    // while the control is highlighted. Because the catch-all was registered first, its entry
    // comes before the specific ones in each send.
    void SetUp() override {
        GestureTest::SetUp();
        control = std::make_shared<Control>(Rect(100, 100, 40, 40));
        window->addSubview(control);
        control->addTarget(
            std::weak_ptr<const void>(), "log",
            [this](Control&, Event* e) { log.push_back(e ? "event" : "no event"); }, UIControlEventAllEvents);
        for (auto [event, name] : std::vector<std::pair<unsigned long, std::string>>{
                 {UIControlEventTouchDown, "down"},
                 {UIControlEventTouchDragInside, "dragInside"},
                 {UIControlEventTouchDragOutside, "dragOutside"},
                 {UIControlEventTouchDragEnter, "enter"},
                 {UIControlEventTouchDragExit, "exit"},
                 {UIControlEventTouchUpInside, "upInside"},
                 {UIControlEventTouchUpOutside, "upOutside"},
                 {UIControlEventTouchCancel, "cancel"},
                 {UIControlEventValueChanged, "valueChanged"}}) {
            control->addTarget(
                std::weak_ptr<const void>(), name,
                [this, name = name](Control& c, Event*) {
                    log.push_back(name + (c.isHighlighted() ? "+hl" : ""));
                },
                event);
        }
        log.clear();
    }
    std::shared_ptr<Control> control;
};

TEST_F(ControlTest, TrackingEventsUseBoundsGrownBySeventyPoints) {
    testing::touchDown(Point{120, 120});
    // The bounds span 100–140, and growing them by 70 gives a right edge of 210.
    testing::touchMove(Point{205, 120});  // 65 past the right edge: still inside
    // Leaving the grown bounds sends dragOutside and then exit, and clears the highlight.
    testing::touchMove(Point{215, 120});  // 75 past: outside
    testing::touchMove(Point{220, 120});
    // Coming back inside sends dragInside and enter, and the control is highlighted again. The
    // lift inside then sends upInside and clears the highlight.
    testing::touchMove(Point{130, 120});
    testing::touchUp(Point{130, 120});
    EXPECT_EQ(log, (Log{"event", "down+hl", "event", "dragInside+hl", "event", "dragOutside", "exit", "event",
                        "dragOutside", "event", "dragInside+hl", "enter+hl", "event", "upInside"}));
    EXPECT_FALSE(control->isHighlighted());

    log.clear();
    testing::touchDown(Point{120, 120});
    // 300 is outside even the grown bounds, so the lift sends upOutside with no drag events in
    // between.
    testing::touchUp(Point{300, 120});
    EXPECT_EQ(log, (Log{"event", "down+hl", "event", "upOutside"}));
}

TEST_F(ControlTest, DisabledSendsNothingAndProgrammaticSendsCarryNoEvent) {
    // A programmatic send passes a null event, so the catch-all logs "no event".
    control->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_EQ(log, (Log{"no event", "valueChanged"}));

    log.clear();
    control->setEnabled(false);
    // While disabled, neither programmatic sends nor taps reach any target.
    control->sendActionsForControlEvents(UIControlEventValueChanged);
    testing::tap(Point{120, 120});
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlTest, RegistrationsRunInOrderAndGoneTargetsAreSkipped) {
    // The targets are shared pointers. Resetting gone expires its weak reference, so its action is
    // skipped.
    auto target = std::make_shared<int>(0);
    auto gone = std::make_shared<int>(0);
    auto own = std::make_shared<Control>(Rect(0, 0, 10, 10));
    Control& plain = *own;
    Log order;
    plain.addTarget(
        target, "first", [&](Control&, Event*) { order.push_back("first"); }, UIControlEventTouchUpInside);
    plain.addTarget(
        gone, "gone", [&](Control&, Event*) { order.push_back("gone"); }, UIControlEventTouchUpInside);
    plain.addTarget(
        target, "second", [&](Control&, Event*) { order.push_back("second"); },
        UIControlEventTouchUpInside | UIControlEventTouchDown);
    // The same target and selector again widens the first registration rather than adding a second run.
    plain.addTarget(
        target, "first", [&](Control&, Event*) { order.push_back("again"); }, UIControlEventTouchDown);
    gone.reset();
    // Each registration runs at most once per send, even when the mask matches two of its events.
    // The order follows registration: first, then second. "again" never runs because the earlier
    // registration keeps its action.
    plain.sendActionsForControlEvents(UIControlEventTouchUpInside | UIControlEventTouchDown);
    EXPECT_EQ(order, (Log{"first", "second"}));
    // The repeat registration widened first to TouchDown, so both actions are listed for that
    // event.
    EXPECT_EQ(plain.actionsForTarget(target.get(), UIControlEventTouchDown),
              (std::vector<std::string>{"first", "second"}));

    // Only the TouchUpInside part of second is removed, so for that event first remains.
    plain.removeTarget(target.get(), "second", UIControlEventTouchUpInside);
    EXPECT_EQ(plain.actionsForTarget(target.get(), UIControlEventTouchUpInside),
              (std::vector<std::string>{"first"}));
    // A null target with an empty action removes every registration, leaving no events.
    plain.removeTarget(nullptr, {});
    EXPECT_EQ(plain.allControlEvents(), 0u);
}

TEST_F(ControlTest, RecogniserTakingTheTouchCancelsTrackingButASingleTapIsLeftToTheControl) {
    auto pan = recognizer<PanGestureRecognizer>("pan", &log);
    auto tap = recognizer<TapGestureRecognizer>("tap", &log);
    window->addGestureRecognizer(pan);
    window->addGestureRecognizer(tap);
    // The window's tap fails on the control, so the control tracks the single tap through to
    // upInside.
    testing::tap(Point{120, 120});
    EXPECT_EQ(log, (Log{"event", "down+hl", "event", "upInside"})) << "the window's tap fails on the button";

    log.clear();
    // The window's pan takes the drag, so the control gets cancel and no up event at all.
    testing::drag(Point{120, 120}, Point{120, 200}, 0.2, 4);
    EXPECT_EQ(log.front(), "event");
    EXPECT_NE(std::find(log.begin(), log.end(), "cancel"), log.end());
    EXPECT_EQ(
        std::count(log.begin(), log.end(), "upInside") + std::count(log.begin(), log.end(), "upOutside"), 0);
}

}  // namespace
}  // namespace ui
