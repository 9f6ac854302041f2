/*
 * Pins down the main RunLoop's ordering and mode rules under the manual clock. advance() moves
 * time forward and runs whatever falls due, while runUntilIdle() drains the work already pending.
 * Timers, delayed performs, main-queue posts, input events and perform-on-main all run on the main
 * loop. The tests cover their relative order, what tracking mode holds back, timer invalidation
 * and lifetime, perform cancellation, animation stepping, a blocking run(), and the aborts for
 * nested loops and escaping exceptions.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/ManualClock.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Timer.h"

using ns::RunLoop;
using ns::Timer;
using ns::testing::advance;
using ns::testing::runUntilIdle;

namespace {

// Records what ran and when, in seconds since the test started.
struct Log {
    // The start time is taken at construction, so every entry's time is relative to when this Log
    // was made.
    double start = ns::testing::manualClock().now();
    std::vector<std::string> entries;
    void add(const std::string& what) {
        // to_string gives six decimals and the cut keeps four characters, so 0.5 elapsed becomes
        // "0.50" and 3 becomes "3.00".
        entries.push_back(what + "@" + std::to_string(ns::testing::manualClock().now() - start).substr(0, 4));
    }
    std::function<void()> recorder(std::string what) {
        return [this, what] { add(what); };
    }
};

// Returns a fresh heap int whose identity is used as the perform target for matching and
// cancellation.
std::shared_ptr<int> someTarget() {
    return std::make_shared<int>(0);
}

// The UI layer's hooks outlive test resets, so a test that installs them takes them out again.
struct AnimationHooks {
    // Installs both hooks on the main loop; the destructor sets them to null rather than restoring
    // any earlier hooks.
    AnimationHooks(std::function<void(double)> step, std::function<bool()> active) {
        RunLoop::main().onAnimationStep = std::move(step);
        RunLoop::main().animationsActive = std::move(active);
    }
    ~AnimationHooks() {
        RunLoop::main().onAnimationStep = nullptr;
        RunLoop::main().animationsActive = nullptr;
    }
};

}  // namespace

TEST(RunLoop, RunsWorkByDueTimeThenCreationAndNewWorkWaitsAPass) {
    Log log;
    auto target = someTarget();
    auto timer = Timer::scheduledTimer(1, false, [&](Timer&) {
        log.add("timer");
        // Both are due at once, but were made during this pass: they wait for the next one, after the
        // perform that was already due.
        RunLoop::main().post(log.recorder("posted-by-timer"));
        ns::performAfter(target, "zero", {}, 0, log.recorder("zero-delay-by-timer"));
        log.add("timer-returns");
    });
    // Each perform is keyed by target, selector and argument, which is what
    // cancelPreviousPerformRequests matches on.
    ns::performAfter(target, "later", {}, 1, log.recorder("perform"));
    ns::performAfter(target, "sooner", {}, 0.5, log.recorder("perform-sooner"));
    ns::performOnMainThread(log.recorder("perform-on-main"), false);
    RunLoop::main().post(log.recorder("main-queue"));
    RunLoop::main().postInputEvent(log.recorder("touch"));
    EXPECT_TRUE(log.entries.empty()) << "nothing runs inline";

    advance(2);
    // Tracing the order: the input event runs first, then perform-on-main and the main-queue post
    // in posting order, all at 0, then perform-sooner at 0.5. At 1 the timer and the one-second
    // perform share a due time and run in creation order, timer first. Work created by the timer
    // runs in the following pass.
    EXPECT_EQ(log.entries, (std::vector<std::string>{
                               "touch@0.00",
                               "perform-on-main@0.00",
                               "main-queue@0.00",
                               "perform-sooner@0.50",
                               "timer@1.00",
                               "timer-returns@1.00",
                               "perform@1.00",
                               "posted-by-timer@1.00",
                               "zero-delay-by-timer@1.00",
                           }));
    EXPECT_FALSE(timer->isValid()) << "a one-shot invalidates itself after firing";
}

TEST(RunLoop, DefaultModeWorkWaitsWhileTracking) {
    Log log;
    auto target = someTarget();
    auto timer = Timer::scheduledTimer(1, false, [&](Timer&) { log.add("timer"); });
    // timer() creates a timer without scheduling it; adding it in the common modes lets it fire
    // while tracking.
    auto commonTimer = Timer::timer(1, false, [&](Timer&) { log.add("common-timer"); });
    commonTimer->addToRunLoop(ns::NSRunLoopCommonModes);
    ns::performAfter(target, "perform", {}, 1, log.recorder("perform"));

    // Tracking mode holds back default-mode work: the scheduled timer and the perform, both due at
    // 1, wait. The main-queue post, the common-mode timer and the schedule()d item still run.
    RunLoop::main().enterTrackingMode();
    EXPECT_EQ(RunLoop::main().currentMode(), "UITrackingRunLoopMode");
    RunLoop::main().post(log.recorder("main-queue"));
    RunLoop::main().schedule(ns::testing::manualClock().now() + 1.5, log.recorder("scheduled-common"));
    advance(3);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"main-queue@0.00", "common-timer@1.00", "scheduled-common@1.50"}));

    RunLoop::main().leaveTrackingMode();
    EXPECT_EQ(RunLoop::main().currentMode(), "NSDefaultRunLoopMode");
    // On leaving tracking mode, the held-back work runs at the current time, 3.00, in creation
    // order: timer before perform.
    runUntilIdle();
    EXPECT_EQ(log.entries.size(), 5u);
    EXPECT_EQ(log.entries[3], "timer@3.00");
    EXPECT_EQ(log.entries[4], "perform@3.00");
}

TEST(RunLoop, HeldBackRepeatingTimerFiresOnceAndKeepsPhase) {
    Log log;
    auto timer = Timer::scheduledTimer(1, true, [&](Timer&) { log.add("tick"); });
    advance(1.2);
    RunLoop::main().enterTrackingMode();
    advance(3);  // to 4.2: the fires at 2, 3 and 4 are held back
    RunLoop::main().leaveTrackingMode();
    // The three missed fires collapse into one at 4.2, and the timer keeps its phase, so later
    // fires come at 5 and 6 rather than 5.2.
    runUntilIdle();
    advance(1.8);  // to 6.0: back on the original grid
    EXPECT_EQ(log.entries, (std::vector<std::string>{"tick@1.00", "tick@4.20", "tick@5.00", "tick@6.00"}));
    // After the fire at 6, the next fire date is 7, on the original one-second grid.
    EXPECT_DOUBLE_EQ(timer->fireDate().timeIntervalSince1970() - log.start, 7);
    timer->invalidate();
}

TEST(RunLoop, TimerInvalidationAndFire) {
    Log log;
    auto keepAlive = std::make_shared<int>(1);
    std::weak_ptr<int> captured = keepAlive;
    std::shared_ptr<Timer> second;
    auto first = Timer::scheduledTimer(1, true, [&](Timer&) {
        log.add("first");
        second->invalidate();  // due at the same moment, but must not fire once this returns
        second->invalidate();  // idempotent
    });
    // keepAlive is copied into second's callable, so after the local is reset that copy is the
    // only owner until invalidation frees it.
    second = Timer::scheduledTimer(1, true, [&, keepAlive](Timer&) { log.add("second"); });
    keepAlive.reset();

    first->fire();  // runs now, schedule unchanged
    EXPECT_EQ(log.entries, (std::vector<std::string>{"first@0.00"}));
    EXPECT_FALSE(second->isValid());
    EXPECT_TRUE(captured.expired()) << "invalidation releases the callable";

    // second, already invalidated, never fires. first fires at 1 and 2 on its original schedule,
    // which fire() left unchanged.
    advance(2);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"first@0.00", "first@1.00", "first@2.00"}));

    // A timer only the run loop holds lives, with its captures, until invalidated; a callback may invalidate
    // its own timer.
    auto counted = std::make_shared<int>(0);
    std::weak_ptr<int> countedWeak = counted;
    // The returned timer is discarded, so only the run loop holds it. It fires at 1, 2 and 3, then
    // invalidates itself from inside its own callback, which releases counted.
    Timer::scheduledTimer(1, true, [counted](Timer& self) {
        if (++*counted == 3) self.invalidate();
    });
    counted.reset();
    first->invalidate();
    // With first invalidated, the count covers only the self-ending timer.
    EXPECT_EQ(RunLoop::main().scheduledTimerCount(), 1u);
    advance(10);
    EXPECT_TRUE(countedWeak.expired());
    EXPECT_EQ(RunLoop::main().scheduledTimerCount(), 0u);
}

TEST(RunLoop, CancelPerformRequests) {
    std::vector<std::string> ran;
    auto target = someTarget();
    auto other = someTarget();
    std::weak_ptr<int> targetWeak = target;
    auto schedule = [&](std::shared_ptr<int> who, std::string selector, ns::Value argument,
                        std::string name) {
        ns::performAfter(who, std::move(selector), std::move(argument), 1,
                         [&ran, name] { ran.push_back(name); });
    };
    schedule(target, "load", 1, "load-1");
    schedule(target, "load", 2, "load-2");
    schedule(target, "load", "1", "load-text-1");
    schedule(target, "show", 1, "show-1");
    schedule(other, "load", 1, "other-load-1");

    // Only requests with this target, this selector and an equal argument are cancelled. Load with
    // 2, load with the string "1", show, and the other target's load all survive.
    ns::cancelPreviousPerformRequests(target.get(), "load", 1);
    advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"load-2", "load-text-1", "show-1", "other-load-1"}));

    ran.clear();
    schedule(target, "load", 1, "again");
    schedule(other, "load", 1, "other-again");
    target.reset();
    EXPECT_FALSE(targetWeak.expired()) << "a pending perform keeps its target alive";
    // With no selector given, every request for the target is cancelled, which releases the
    // shared_ptr each pending perform held.
    ns::cancelPreviousPerformRequests(targetWeak.lock().get());
    EXPECT_TRUE(targetWeak.expired()) << "cancelling releases it";
    advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"other-again"}));
}

TEST(RunLoop, PerformOnMainThread) {
    std::vector<std::string> ran;
    // Inside a main-loop callback, a waiting call runs its block inline, while a non-waiting call
    // queues its block behind the current callback.
    RunLoop::main().post([&] {
        ns::performOnMainThread([&] { ran.push_back("queued"); }, false);
        ns::performOnMainThread([&] { ran.push_back("inline"); }, true);
        ran.push_back("callback-end");
    });
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"inline", "callback-end", "queued"}));

    // From another thread with wait: the caller blocks until main, spinning here, has run it.
    std::atomic<bool> returned = false;
    bool ranOnMain = false;
    // Called off main with wait, the worker blocks until main has run the block; spinUntil keeps
    // main serving its queue in the meantime.
    std::thread worker([&] {
        ns::performOnMainThread([&] { ranOnMain = ns::isMainThread(); }, true);
        returned = true;
    });
    EXPECT_TRUE(ns::testing::spinUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(RunLoop, AdvanceStepsAnimationsAtSixtyHertz) {
    std::vector<double> steps;
    double start = ns::testing::manualClock().now();
    // The step hook records times relative to start, and the active hook reports animations as
    // running until twenty steps are recorded.
    AnimationHooks hooks([&](double now) { steps.push_back(now - start); },
                         [&] { return steps.size() < 20; });
    advance(1);
    // Steps stop being driven once the animations end; the last pass steps at the end of the advance.
    ASSERT_GE(steps.size(), 21u);
    // The first twenty steps are each 1/60 s apart.
    for (std::size_t i = 1; i < 20; ++i) EXPECT_NEAR(steps[i] - steps[i - 1], 1.0 / 60, 1e-6) << i;
    EXPECT_DOUBLE_EQ(steps.back(), 1);
}

TEST(RunLoop, RunSleepsUntilWorkFromAnotherThreadStopsIt) {
    // The poster queues a stop from another thread, and run() on main blocks until that work runs,
    // then returns.
    std::thread poster([] { RunLoop::main().post([] { RunLoop::main().stop(); }); });
    RunLoop::main().run();
    poster.join();
    SUCCEED();
}

TEST(RunLoopDeathTest, NoNestedRunLoops) {
    // A runUntilIdle called from a callback already running inside the loop must abort with this
    // message.
    EXPECT_DEATH(
        {
            RunLoop::main().post([] { runUntilIdle(); });
            runUntilIdle();
        },
        "run loop was entered from inside");
}

#ifdef DQ_DEBUG_CHECKS
// This test is built only when DQ_DEBUG_CHECKS is defined; scheduling a Timer off the main thread
// must then abort.
TEST(RunLoopDeathTest, TimersAreMainThreadObjects) {
    EXPECT_DEATH(std::thread([] { Timer::scheduledTimer(1, false, [](Timer&) {}); }).join(),
                 "must be called on the main thread");
}
#endif

TEST(RunLoopDeathTest, ExceptionEscapingATimerAborts) {
    EXPECT_DEATH(
        {
            Timer::scheduledTimer(1, false, [](Timer&) {
                throw ns::Exception(ns::NSInternalInconsistencyException, "the timer broke");
            });
            advance(1);
        },
        "timer.*NSInternalInconsistencyException.*the timer broke");
}

TEST(RunLoopHooks, WorkPostedByALayoutHookRunsBeforeIdle) {
    auto& loop = ns::RunLoop::main();
    bool posted = false, ran = false;
    // Saves the existing layout hook so it can be put back after the run.
    auto previous = loop.onLayout;
    loop.onLayout = [&] {
        // The flag makes the hook post only once, so the loop is left with a finite amount of work
        // to drain.
        if (!posted) {
            posted = true;
            loop.post([&] { ran = true; });
        }
    };
    // runUntilIdle must call the layout hook and then run the work that hook posted before it
    // returns.
    ns::testing::runUntilIdle();
    loop.onLayout = previous;
    EXPECT_TRUE(ran);
}
