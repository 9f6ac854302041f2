/*
 * Exercises view and layer animations against a clock the tests move by hand: advance steps time,
 * runUntilIdle drains pending work without moving it. The fixture shows a window with one
 * 100-by-100 view; shownAlpha and shownCenter read the layer's presentation values at the current
 * time, while view->alpha() and view->center() read the model. Completions and delegate callbacks
 * are checked to arrive during advance or runUntilIdle, never inside the call that starts or stops
 * an animation. Tests cover block animations with curves, delays, interruptions and repeats, the
 * legacy begin/commit form, explicit layer animations with delegates, fill modes and keyframes,
 * implicit layer actions inside transactions, and transitions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/ManualClock.h"
#include "UIKit/Animation.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/View.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

using ns::testing::advance;
using ns::testing::runUntilIdle;

// Reads the current clock, so presentation values are sampled at whatever time advance last set.
double now() {
    return ns::currentClock().now();
}

class AnimationTest : public ::testing::Test {
protected:
    // The view starts in a visible key window; one interruption case removes it, so that loop adds
    // it back each round.
    AnimationTest() {
        window->makeKeyAndVisible();
        window->addSubview(view);
    }
    // Presentation values at the current time, as distinct from the model value the view reports.
    double shownAlpha() const { return view->layer()->presentationProperties(now()).opacity; }
    Point shownCenter() const { return view->layer()->presentationProperties(now()).position; }

    std::shared_ptr<Window> window = Window::create(Rect(0, 0, 320, 568));
    // The frame puts the view's center at (50, 50), the start the legacy slide and the hit tests
    // rely on.
    ViewPtr view = View::create(Rect(0, 0, 100, 100));
};

// Every call of a completion, in order.
struct Completions {
    std::vector<bool> calls;
    // The handler captures this, so the Completions object must stay alive until the animation's
    // completion has run; each test keeps it on the stack past its last check.
    std::function<void(bool)> handler() {
        return [this](bool finished) { calls.push_back(finished); };
    }
};

TEST_F(AnimationTest, NaturalEndCompletesOnceWithYes) {
    Completions done;
    View::animate(
        0.3, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, done.handler());
    EXPECT_EQ(view->alpha(), 0) << "the model takes its target at once";
    // At time zero the presentation still shows the old value, 1.
    EXPECT_DOUBLE_EQ(shownAlpha(), 1);
    EXPECT_TRUE(done.calls.empty());
    EXPECT_TRUE(testing::animationsRunning());

    advance(0.15);
    // Linear over 0.3 seconds: 0.15 in, alpha is 1 - 0.15 / 0.3 = 0.5.
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-4) << "linear, half-way";
    EXPECT_TRUE(done.calls.empty());
    advance(0.15);
    // The second 0.15 reaches the full 0.3, so the completion runs once with true.
    EXPECT_EQ(done.calls, std::vector<bool>{true});
    EXPECT_DOUBLE_EQ(shownAlpha(), 0);
    // A further second adds no second call, and nothing keeps the animation machinery running.
    advance(1);
    EXPECT_EQ(done.calls, std::vector<bool>{true});
    EXPECT_FALSE(testing::animationsRunning());
}

TEST_F(AnimationTest, CurvesShapeThePresentationMidWay) {
    struct Case {
        unsigned long options;
        double atQuarter;  // alpha shown a quarter of the way from 0 to 1
    };
    // The standard cubic curves (0.42, 0, 0.58, 1), (0.42, 0, 1, 1), (0, 0, 0.58, 1) at progress 0.25.
    const Case cases[] = {
        {UIViewAnimationOptionCurveLinear, 0.25},
        {UIViewAnimationOptionCurveEaseInOut, 0.1292},
        {UIViewAnimationOptionCurveEaseIn, 0.0935},
        {UIViewAnimationOptionCurveEaseOut, 0.3781},
    };
    for (const auto& c : cases) {
        // Set outside any animation block, so it applies at once and every case starts from 0.
        view->setAlpha(0);
        View::animate(1.0, 0, c.options, [&] { view->setAlpha(1); }, {});
        // A quarter of the 1-second duration, where the curves differ most visibly.
        advance(0.25);
        EXPECT_NEAR(shownAlpha(), c.atQuarter, 0.001) << "options " << c.options;
        // Runs the rest of the animation out so the next case starts with nothing in flight.
        advance(1);
    }
}

TEST_F(AnimationTest, ZeroDurationAppliesAtOnceAndCompletesOnTheNextPass) {
    Completions done;
    View::animate(
        0,
        [&] {
            view->setCenter(Point{10, 10});
        },
        done.handler());
    // With zero duration the new value shows in both model and presentation straight away.
    EXPECT_EQ(view->center(), (Point{10, 10}));
    EXPECT_EQ(shownCenter(), (Point{10, 10}));
    EXPECT_TRUE(done.calls.empty()) << "never inside the call";
    // No time passes, yet the completion arrives on the next pass of pending work, with true.
    runUntilIdle();
    EXPECT_EQ(done.calls, std::vector<bool>{true});

    // A block that changes nothing animatable completes the same way.
    Completions nothing;
    // The duration is 0.3, but with nothing to animate the completion does not wait for it.
    View::animate(
        0.3, [] {}, nothing.handler());
    EXPECT_TRUE(nothing.calls.empty());
    runUntilIdle();
    EXPECT_EQ(nothing.calls, std::vector<bool>{true});
}

TEST_F(AnimationTest, InterruptionsCompleteWithNoOnALaterPass) {
    struct Case {
        const char* what;
        std::function<void(View&)> interrupt;
    };
    const Case cases[] = {
        {"removeAllAnimations", [](View& v) { v.layer()->removeAllAnimations(); }},
        {"removeAnimationForKey", [](View& v) { v.layer()->removeAnimationForKey("opacity"); }},
        {"leaving the window", [](View& v) { v.removeFromSuperview(); }},
        {"a new animation of the property", [](View& v) { View::animate(0.3, [&] { v.setAlpha(0.5); }); }},
    };
    for (const auto& c : cases) {
        // The leaving-the-window case removed the view, so every round puts it back.
        window->addSubview(view);
        // Outside any block, so each round starts from a fully opaque view.
        view->setAlpha(1);
        Completions done;
        View::animate(
            0.3, [&] { view->setAlpha(0); }, done.handler());
        // A third of the way through, so the animation is still running when interrupted.
        advance(0.1);
        c.interrupt(*view);
        EXPECT_TRUE(done.calls.empty()) << c.what << ": not inside the interrupting call";
        runUntilIdle();
        // Every kind of interruption reports false, and only once pending work runs.
        EXPECT_EQ(done.calls, std::vector<bool>{false}) << c.what;
        // Even after the original end time has long passed, no second completion arrives.
        advance(1);
        EXPECT_EQ(done.calls, std::vector<bool>{false}) << c.what << ": exactly once";
    }
}

TEST_F(AnimationTest, ViewOutsideAnyWindowStillRunsAndFinishes) {
    // The loose view was never added to a window, yet its animation still advances with the clock.
    auto loose = View::create(Rect(0, 0, 10, 10));
    Completions done;
    View::animate(
        0.2, [&] { loose->setAlpha(0); }, done.handler());
    advance(0.1);
    EXPECT_TRUE(done.calls.empty());
    advance(0.1);
    EXPECT_EQ(done.calls, std::vector<bool>{true});
}

TEST_F(AnimationTest, ViewReleasedMidAnimationStillCompletesOnce) {
    Completions done;
    {
        auto loose = View::create(Rect(0, 0, 10, 10));
        View::animate(
            0.2, [&] { loose->setAlpha(0); }, done.handler());
        // Leaving the scope releases the only reference to the view half-way through.
        advance(0.1);
    }
    runUntilIdle();
    // The released view's animation completes with false on the next pass, not at its original end
    // time.
    EXPECT_EQ(done.calls, std::vector<bool>{false});
    advance(1);
    EXPECT_EQ(done.calls, std::vector<bool>{false});
}

TEST_F(AnimationTest, NewAnimationStartsFromModelOrFromPresentation) {
    view->setCenter(Point{0, 0});
    View::animate(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { view->setCenter(Point{100, 0}); }, {});
    advance(0.5);
    // 0 to 100 linearly over 1 second, so 0.5 seconds in the view shows 50.
    EXPECT_NEAR(shownCenter().x, 50, 1e-4);

    // Without option 4 the new animation starts from the model value (the old target).
    View::animate(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { view->setCenter(Point{200, 0}); }, {});
    EXPECT_NEAR(shownCenter().x, 100, 1e-4);
    advance(0.5);
    // Starting from the model value 100 toward 200, half of 1 second shows 150.
    EXPECT_NEAR(shownCenter().x, 150, 1e-4);

    // With option 4 it starts from what is shown.
    View::animate(1.0, 0, UIViewAnimationOptionCurveLinear | UIViewAnimationOptionBeginFromCurrentState,
                  [&] {
                      view->setCenter(Point{0, 0});
                  },
                  {});
    EXPECT_NEAR(shownCenter().x, 150, 1e-4);
    advance(0.5);
    // Starting from the shown 150 toward 0, half of 1 second shows 75.
    EXPECT_NEAR(shownCenter().x, 75, 1e-4);
}

TEST_F(AnimationTest, DelayedAnimationShowsItsStartWhileWaiting) {
    Completions done;
    View::animate(
        0.2, 0.5, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, done.handler());
    // The model takes the target at once even though the animation waits 0.5 seconds.
    EXPECT_EQ(view->alpha(), 0);
    advance(0.4);
    // 0.4 seconds is still inside the delay, so the presentation keeps the start value.
    EXPECT_DOUBLE_EQ(shownAlpha(), 1);
    advance(0.2);
    // At 0.6 seconds the animation is 0.1 into its 0.2: half-way, alpha 0.5.
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-4);
    EXPECT_TRUE(done.calls.empty());
    advance(0.1);
    // At 0.7 seconds delay and duration are both used up, so the completion runs with true.
    EXPECT_EQ(done.calls, std::vector<bool>{true});
}

TEST_F(AnimationTest, AnimatingViewTakesNoTouchesUnlessAllowed) {
    View::animate(0.3, [&] { view->setAlpha(0.5); });
    // While the view animates, the hit test skips it and answers its window.
    EXPECT_EQ(window->hitTest(Point{50, 50}, nullptr), window);
    advance(0.3);
    EXPECT_EQ(window->hitTest(Point{50, 50}, nullptr), view);

    View::animate(0.3, 0, UIViewAnimationOptionAllowUserInteraction, [&] { view->setAlpha(1); }, {});
    // With the allow-user-interaction option the animating view takes the touch.
    EXPECT_EQ(window->hitTest(Point{50, 50}, nullptr), view);
}

TEST_F(AnimationTest, RepeatingAutoreversingBlockRunsUntilRemoved) {
    Completions done;
    view->setAlpha(1);
    // Linear, repeating and autoreversing over 1 second, so one cycle is 2 seconds: 1 to 0 and
    // back.
    View::animate(
        1.0, 0,
        UIViewAnimationOptionCurveLinear | UIViewAnimationOptionRepeat | UIViewAnimationOptionAutoreverse,
        [&] { view->setAlpha(0); }, done.handler());
    advance(1.5);
    // 1.5 seconds is 0.5 into the way back from 0 to 1, so alpha 0.5.
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-4) << "on the way back";
    advance(10.25);
    // 11.75 seconds total is 1.75 into a 2-second cycle, 0.75 into the way back, so alpha 0.75.
    EXPECT_NEAR(shownAlpha(), 0.75, 1e-4);
    EXPECT_TRUE(done.calls.empty());
    view->layer()->removeAllAnimations();
    runUntilIdle();
    // A repeating block only completes when removed, and then with false.
    EXPECT_EQ(done.calls, std::vector<bool>{false});
}

TEST_F(AnimationTest, CompletionMayStartTheNextAnimation) {
    Completions second;
    View::animate(
        0.2, [&] { view->setAlpha(0); },
        [&](bool) {
            // Started from inside the first completion, which is allowed and gives a fresh
            // 0.2-second animation.
            View::animate(
                0.2, [&] { view->setAlpha(1); }, second.handler());
        });
    advance(0.2);
    EXPECT_TRUE(second.calls.empty());
    // The second animation, started at 0.2 seconds, is running even though the first has finished.
    EXPECT_TRUE(testing::animationsRunning());
    advance(0.2);
    // 0.4 seconds is the end of the second animation, so its own completion runs with true.
    EXPECT_EQ(second.calls, std::vector<bool>{true});
}

// The legacy form's delegate and did-stop selector.
struct LegacyDelegate {
    std::vector<std::string> stops;
};

TEST_F(AnimationTest, LegacyFormReportsDidStopWhileItsDelegateLives) {
    auto delegate = std::make_shared<LegacyDelegate>();
    int context = 0;
    // The context pointer is handed back to the did-stop selector, which the first selector checks
    // by address.
    View::beginAnimations("slide", &context);
    View::setAnimationDuration(0.4);
    View::setAnimationCurve(UIViewAnimationCurveLinear);
    // The delegate is held weakly; the last case shows the selector is skipped once the delegate
    // is gone.
    View::setAnimationDelegate(delegate);
    View::setAnimationDidStopSelector(
        [raw = delegate.get(), &context](const std::string& id, bool finished, void* ctx) {
            raw->stops.push_back(id + (finished ? " YES" : " NO") + (ctx == &context ? " context" : ""));
        });
    view->setCenter(Point{0, 0});
    View::commitAnimations();
    advance(0.2);
    EXPECT_NEAR(shownCenter().x, 25, 1e-4) << "from (50, 50) to (0, 0), linear, half-way";
    advance(0.2);
    EXPECT_EQ(delegate->stops, std::vector<std::string>{"slide YES context"});

    // Interrupted: NO. A gone delegate hears nothing.
    View::beginAnimations("fade", nullptr);
    View::setAnimationDelegate(delegate);
    View::setAnimationDidStopSelector([raw = delegate.get()](const std::string& id, bool finished, void*) {
        raw->stops.push_back(id + (finished ? " YES" : " NO"));
    });
    view->setAlpha(0);
    View::commitAnimations();
    // Removed straight after commit, before any time passes, so the stop reports NO.
    view->layer()->removeAllAnimations();
    runUntilIdle();
    EXPECT_EQ(delegate->stops.back(), "fade NO");

    // A flip in the legacy form fades the view's new look in over the block's duration.
    View::beginAnimations("flip", nullptr);
    View::setAnimationDuration(0.5);
    View::setAnimationCurve(UIViewAnimationCurveLinear);
    View::setAnimationTransition(UIViewAnimationTransitionFlipFromLeft, view, true);
    View::setAnimationDelegate(delegate);
    View::setAnimationDidStopSelector([raw = delegate.get()](const std::string& id, bool finished, void*) {
        raw->stops.push_back(id + (finished ? " YES" : " NO"));
    });
    View::commitAnimations();
    advance(0.25);
    // Half of the 0.5-second linear flip shows the new look at alpha 0.5.
    EXPECT_NEAR(view->layer()->transitionState(now()).alpha, 0.5, 1e-4);
    advance(0.25);
    EXPECT_EQ(delegate->stops.back(), "flip YES");

    bool called = false;
    {
        auto shortLived = std::make_shared<LegacyDelegate>();
        View::beginAnimations("gone", nullptr);
        View::setAnimationDelegate(shortLived);
        // This selector does not touch the delegate, so called staying false shows the delegate's
        // lifetime alone decides the call.
        View::setAnimationDidStopSelector([&](const std::string&, bool, void*) { called = true; });
        view->setAlpha(1);
        View::commitAnimations();
    }
    advance(1);
    EXPECT_FALSE(called);
}

// Records start and stop callbacks, in order, as strings for comparison.
class RecordingDelegate : public AnimationDelegate {
public:
    void animationDidStart(const AnimationPtr&) override { events.push_back("start"); }
    void animationDidStop(const AnimationPtr&, bool finished) override {
        events.push_back(finished ? "stop YES" : "stop NO");
    }
    std::vector<std::string> events;
};

TEST_F(AnimationTest, LayerAnimationChangesOnlyThePresentationAndTellsItsDelegate) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto fade = BasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(1.0);
    fade->setToValue(0.0);
    fade->setDuration(0.4);
    fade->setDelegate(delegate);
    // The view's model alpha is 1, while the explicit animation runs from 1 to 0 over 0.4 seconds.
    view->layer()->addAnimation(fade, "fade");
    EXPECT_TRUE(delegate->events.empty()) << "never inside addAnimation";
    // The start callback comes with the next pass, not inside addAnimation.
    runUntilIdle();
    EXPECT_EQ(delegate->events, std::vector<std::string>{"start"});
    advance(0.1);
    // 0.1 of 0.4 seconds from 1 to 0 shows 0.75.
    EXPECT_NEAR(shownAlpha(), 0.75, 1e-4);
    EXPECT_EQ(view->alpha(), 1) << "the model keeps its value";
    EXPECT_NE(view->layer()->animationForKey("fade"), nullptr);
    advance(0.3);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "stop YES"}));
    EXPECT_DOUBLE_EQ(shownAlpha(), 1) << "removed on completion: back to the model";
    EXPECT_EQ(view->layer()->animationForKey("fade"), nullptr);

    // A same-key animation replaces the running one, which stops with NO.
    delegate->events.clear();
    // The same animation object is added again under the same key, once to start and once to
    // replace the running copy.
    view->layer()->addAnimation(fade, "fade");
    advance(0.1);
    view->layer()->addAnimation(fade, "fade");
    runUntilIdle();
    // The replaced run stops with NO before the new one's start.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "stop NO", "start"}));
}

TEST_F(AnimationTest, DelegatesAreWeakUnlessRetained) {
    std::vector<std::string> events;
    // A helper that only writes into the test's log.
    class Helper : public AnimationDelegate {
    public:
        explicit Helper(std::vector<std::string>* events) : events_(events) {}
        void animationDidStop(const AnimationPtr& animation, bool finished) override {
            // Reads the name stored with setValue, so one helper class can tell the two animations
            // apart.
            events_->push_back(animation->valueForKey("name").text().value_or("?") +
                               (finished ? " YES" : " NO"));
        }
        std::vector<std::string>* events_;
    };
    auto weakOne = BasicAnimation::animationWithKeyPath("opacity");
    weakOne->setValue("name", "weak");
    // The animation keeps its delegate only weakly, so with no other owner this helper is gone at
    // once and hears nothing.
    weakOne->setDelegate(std::make_shared<Helper>(&events));  // nobody keeps it
    auto retained = BasicAnimation::animationWithKeyPath("position");
    retained->setValue("name", "retained");
    // setRetainedDelegate keeps the helper alive for the animation, so its stop is heard.
    retained->setRetainedDelegate(std::make_shared<Helper>(&events));
    view->layer()->addAnimation(weakOne, "a");
    view->layer()->addAnimation(retained, "b");
    // Neither animation sets a duration, and 0.25 seconds is enough for the retained one to
    // finish.
    advance(0.25);
    EXPECT_EQ(events, std::vector<std::string>{"retained YES"});
}

TEST_F(AnimationTest, ForwardsFillKeepsTheLastValueShown) {
    auto spin = BasicAnimation::animationWithKeyPath("transform.rotation.z");
    // No fromValue, so the rotation starts from the layer's current one, which is identity here.
    spin->setToValue(M_PI);
    spin->setDuration(1);
    spin->setRemovedOnCompletion(false);
    spin->setFillMode(kCAFillModeForwards);
    view->layer()->addAnimation(spin, "spin");
    advance(0.5);
    // Half of the 1-second spin to pi shows pi / 2.
    EXPECT_NEAR(decomposeTransform(view->layer()->presentationProperties(now()).transform).rotation, M_PI / 2,
                1e-4);
    advance(1);
    // Past the end, the forwards fill with removal turned off keeps showing pi.
    EXPECT_NEAR(decomposeTransform(view->layer()->presentationProperties(now()).transform).rotation, M_PI,
                1e-4);
    // Only the presentation turns; the view's model transform stays identity.
    EXPECT_TRUE(AffineTransformIsIdentity(view->transform()));
    EXPECT_EQ(view->layer()->animationKeys(), std::vector<std::string>{"spin"});
    EXPECT_FALSE(testing::animationsRunning())
        << "a kept, finished animation does not keep the clock stepping";
}

TEST_F(AnimationTest, ForeverRepeatingAnimationNeverStops) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto pulse = BasicAnimation::animationWithKeyPath("transform.scale");
    pulse->setFromValue(1.0);
    pulse->setToValue(2.0);
    pulse->setDuration(0.5);
    pulse->setRepeatCount(HUGE_VALF_REPEAT);
    pulse->setDelegate(delegate);
    view->layer()->addAnimation(pulse, "pulse");
    // 100.25 seconds is 200.5 runs of 0.5 seconds, so the scale is half-way from 1 to 2: 1.5.
    advance(100.25);
    EXPECT_NEAR(decomposeTransform(view->layer()->presentationProperties(now()).transform).scaleX, 1.5, 1e-4);
    // Only a start: a forever-repeating animation never reports a stop.
    EXPECT_EQ(delegate->events, std::vector<std::string>{"start"});
    EXPECT_TRUE(testing::animationsRunning());
}

TEST_F(AnimationTest, KeyframeAnimationFollowsKeyTimes) {
    auto move = KeyframeAnimation::animationWithKeyPath("position");
    move->setValues({ns::Value(Point{0, 0}), ns::Value(Point{100, 0}), ns::Value(Point{100, 100})});
    move->setKeyTimes({0, 0.8, 1});
    move->setDuration(1);
    view->layer()->addAnimation(move, "move");
    advance(0.4);
    // Key times 0, 0.8 and 1 make the first segment last 0.8 seconds, so 0.4 in is half-way from
    // (0, 0) to (100, 0).
    EXPECT_NEAR(shownCenter().x, 50, 1e-4);
    EXPECT_NEAR(shownCenter().y, 0, 1e-4);
    advance(0.5);
    EXPECT_NEAR(shownCenter().x, 100, 1e-4);
    // At 0.9 seconds the animation is half-way through the 0.8 to 1 segment, so y is 50.
    EXPECT_NEAR(shownCenter().y, 50, 1e-3);

    move->setCalculationMode(kCAAnimationDiscrete);
    // The same object is re-added with discrete mode under the same key, restarting it.
    view->layer()->addAnimation(move, "move");
    advance(0.5);
    // 0.5 seconds falls before the 0.8 key time, so discrete mode shows the first value unchanged.
    EXPECT_EQ(shownCenter(), (Point{0, 0}));
}

TEST_F(AnimationTest, FreeStandingLayersAnimateImplicitlyViewLayersNever) {
    auto layer = Layer::layer();
    view->layer()->addSublayer(layer);
    layer->setOpacity(0.5);  // joined the tree this pass: no animation yet
    // A layer that joins the tree in the same pass takes new values at once.
    EXPECT_DOUBLE_EQ(layer->presentationProperties(now()).opacity, 0.5);
    // Ends that pass, so the next change is an implicit animation.
    runUntilIdle();

    layer->setOpacity(1);
    EXPECT_DOUBLE_EQ(layer->opacity(), 1);
    // The implicit animation starts from the 0.5 being shown, while the model already reads 1.
    EXPECT_NEAR(layer->presentationProperties(now()).opacity, 0.5, 1e-9) << "starts from what was shown";
    advance(0.25);
    // 0.25 seconds is enough for the implicit animation to finish and show the model value.
    EXPECT_DOUBLE_EQ(layer->presentationProperties(now()).opacity, 1);

    Transaction::begin();
    Transaction::setDisableActions(true);
    layer->setOpacity(0);
    Transaction::commit();
    // With actions disabled inside the transaction, the change shows at once.
    EXPECT_DOUBLE_EQ(layer->presentationProperties(now()).opacity, 0);

    bool completed = false;
    Transaction::begin();
    Transaction::setAnimationDuration(1.0);
    Transaction::setCompletionBlock([&] { completed = true; });
    layer->setOpacity(1);
    Transaction::commit();
    // Half of the transaction's 1-second duration lands between the two bounds below, whatever the
    // curve.
    advance(0.5);
    EXPECT_GT(layer->presentationProperties(now()).opacity, 0.2);
    EXPECT_LT(layer->presentationProperties(now()).opacity, 0.9);
    EXPECT_FALSE(completed);
    advance(0.5);
    // The completion block runs once the transaction's animations finish at 1 second.
    EXPECT_TRUE(completed);

    // Disabling outside begin / commit lasts for the rest of the pass.
    Transaction::setDisableActions(true);
    layer->setOpacity(0.2);
    // Disabled outside a transaction, this change also shows at once.
    EXPECT_DOUBLE_EQ(layer->presentationProperties(now()).opacity, 0.2);
    runUntilIdle();
    // After the pass ends, actions are enabled again, so this change animates up from 0.2.
    layer->setOpacity(0.4);
    EXPECT_LT(layer->presentationProperties(now()).opacity, 0.4);

    // A view's own layer changes at once outside an animation block.
    view->layer()->setOpacity(0.3);
    // A view's own layer does not animate implicitly, so the change shows at once and no animation
    // key is added.
    EXPECT_DOUBLE_EQ(shownAlpha(), 0.3);
    EXPECT_TRUE(view->layer()->animationKeys().empty());
}

TEST_F(AnimationTest, TransitionFadesTheNewLookIn) {
    Completions done;
    View::transitionWithView(
        view, 0.4, UIViewAnimationOptionTransitionCrossDissolve | UIViewAnimationOptionCurveLinear,
        [&] { view->setBackgroundColor(Color::redColor()); }, done.handler());
    EXPECT_EQ(view->backgroundColor(), Color::redColor());
    // The model and the presentation both take red at once; the transition fades the new look in
    // as a whole.
    EXPECT_EQ(view->layer()->presentationProperties(now()).backgroundColor, Color::redColor())
        << "changes inside are not animated one by one";
    advance(0.1);
    // 0.1 of a 0.4-second linear dissolve shows the new look at alpha 0.25.
    EXPECT_NEAR(view->layer()->transitionState(now()).alpha, 0.25, 1e-4);
    advance(0.3);
    EXPECT_EQ(done.calls, std::vector<bool>{true});
    // After 0.4 seconds the completion has run and the transition is no longer active.
    EXPECT_FALSE(view->layer()->transitionState(now()).active);

    // A push from the bottom slides the new look up over the layer's height.
    auto push = Transition::animation();
    push->setType(kCATransitionPush);
    push->setSubtype(kCATransitionFromBottom);
    push->setDuration(1);
    // Adding the transition under kCATransition starts it on the view's layer.
    view->layer()->addAnimation(push, kCATransition);
    advance(0.25);
    TransitionState state = view->layer()->transitionState(now());
    EXPECT_TRUE(state.active);
    // A quarter of the way through, 75 of the 100-point height is still to travel.
    EXPECT_NEAR(state.offset.y, 75, 1e-3);
    EXPECT_EQ(state.offset.x, 0);
}

}  // namespace
}  // namespace ui
