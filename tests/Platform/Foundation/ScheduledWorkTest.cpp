/*
 * Tests ScheduledWork, an owner that holds one piece of scheduled main-loop work: a schedule()
 * item, a repeating timer or a one-shot timer. Three tests repeat across every kind in kKinds.
 * They check that ending or replacing the owner cancels the work and frees its callable, and that
 * moving the owner hands the work over. The last test checks that the work may reset its own owner
 * while it runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Clock.h"
#include "Foundation/ManualClock.h"
#include "Foundation/RunLoop.h"
#include "Foundation/ScheduledWork.h"
#include "Foundation/Timer.h"

using ns::RunLoop;
using ns::ScheduledWork;
using ns::Timer;
using ns::testing::advance;

namespace {

// Work of each kind an owner keeps, due in a second, counting its runs and holding `capture` as its
// callable's capture.
struct Kind {
    const char* name;
    std::function<ScheduledWork(int& runs, std::shared_ptr<int> capture)> make;
};

// Each factory's work falls due one second after it is made, on the manual clock that advance()
// moves.
const Kind kKinds[] = {
    {"item",
     [](int& runs, std::shared_ptr<int> capture) {
         // The capture is held by the callable only so that its lifetime can be watched through a
         // weak_ptr.
         return ScheduledWork(
             RunLoop::main().schedule(ns::currentClock().now() + 1, [&runs, capture] { ++runs; }));
     }},
    {"repeating timer",
     [](int& runs, std::shared_ptr<int> capture) {
         return ScheduledWork(Timer::scheduledTimer(1, true, [&runs, capture](Timer&) { ++runs; }));
     }},
    {"one-shot timer",
     [](int& runs, std::shared_ptr<int> capture) {
         return ScheduledWork(Timer::scheduledTimer(1, false, [&runs, capture](Timer&) { ++runs; }));
     }},
};

}  // namespace

TEST(ScheduledWork, EndingTheOwnerCancelsTheWorkAndReleasesItsCallable) {
    struct Ending {
        const char* name;
        std::function<void(std::optional<ScheduledWork>& owner)> end;
    };
    const Ending endings[] = {
        {"destruction", [](std::optional<ScheduledWork>& owner) { owner.reset(); }},
        {"reset", [](std::optional<ScheduledWork>& owner) { owner->reset(); }},
        {"move-assigning none", [](std::optional<ScheduledWork>& owner) { *owner = ScheduledWork(); }},
    };
    // Each kind is ended in each of the three ways at 0.5 s, halfway to its due time.
    for (const Kind& kind : kKinds) {
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string(kind.name) + " ended by " + ending.name);
            int runs = 0;
            auto capture = std::make_shared<int>(0);
            std::weak_ptr<int> captured = capture;
            std::optional<ScheduledWork> owner = kind.make(runs, std::move(capture));
            // A live owner tests true.
            ASSERT_TRUE(*owner);
            advance(0.5);
            ending.end(owner);
            EXPECT_TRUE(captured.expired()) << "the callable goes when the work is cancelled";
            // Five more seconds passes the due time and any repeats, yet nothing runs and no timer
            // stays registered.
            advance(5);
            EXPECT_EQ(runs, 0);
            EXPECT_EQ(RunLoop::main().scheduledTimerCount(), 0u);
        }
    }
}

TEST(ScheduledWork, ReplacingTheWorkCancelsOnlyTheOldOne) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        int oldRuns = 0, newRuns = 0;
        ScheduledWork owner = kind.make(oldRuns, nullptr);
        advance(0.5);
        // The old work, due at 1, is cancelled at 0.5. The new work is due at 1.5, which
        // advance(1) reaches exactly, so it runs once.
        owner = kind.make(newRuns, nullptr);
        advance(1);
        EXPECT_EQ(oldRuns, 0);
        EXPECT_EQ(newRuns, 1) << "the replacement runs on its own time";
        owner.reset();
    }
}

TEST(ScheduledWork, MovingHandsTheWorkOver) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        int runs = 0;
        std::optional<ScheduledWork> first = kind.make(runs, nullptr);
        ScheduledWork second = std::move(*first);
        EXPECT_FALSE(*first) << "a moved-from owner holds nothing";
        first.reset();  // and cancels nothing when it goes
        advance(1);
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(second);
        // Resetting the owner that received the work cancels even the repeating timer, so no later
        // fires add runs.
        second.reset();
        advance(5);
        EXPECT_EQ(runs, 1);
    }
}

TEST(ScheduledWork, TheWorkMayEndItsOwnOwner) {
    // As a recogniser forgets its wait when the wait fires, and a time-out lets go of its timer: the owner is
    // reset from inside the work it holds.
    int runs = 0;
    ScheduledWork item;
    // The owner is assigned after construction so the lambda can refer to it; resetting it inside
    // the work clears the owner while the work is still running.
    item = ScheduledWork(RunLoop::main().schedule(ns::currentClock().now() + 1, [&] {
        ++runs;
        item.reset();
    }));
    ScheduledWork timer;
    // A repeating timer that drops its owner on its first fire stops repeating, so it runs only
    // once in five seconds.
    timer = ScheduledWork(Timer::scheduledTimer(1, true, [&](Timer&) {
        ++runs;
        timer.reset();
    }));
    advance(5);
    EXPECT_EQ(runs, 2) << "each ran once";
    EXPECT_FALSE(item);
    EXPECT_FALSE(timer);
    EXPECT_EQ(RunLoop::main().scheduledTimerCount(), 0u);
}
