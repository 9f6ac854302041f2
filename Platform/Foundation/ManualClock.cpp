#include "Foundation/ManualClock.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/RunLoop.h"

namespace ns::testing {

namespace {
// Work that keeps re-posting itself for the same moment would otherwise hang the test instead of failing it.
constexpr int maxPassesAtOneMoment = 100000;
struct CatchUpConditions {
    std::mutex mutex;
    std::vector<std::function<bool()>> conditions;
};

CatchUpConditions& catchUpConditions() {
    static NoDestructor<CatchUpConditions> conditions;
    return *conditions;
}

bool caughtUp() {
    std::vector<std::function<bool()>> conditions;
    {
        std::lock_guard lock(catchUpConditions().mutex);
        conditions = catchUpConditions().conditions;
    }
    return std::all_of(conditions.begin(), conditions.end(),
                       [](const auto& condition) { return condition(); });
}

// A thread that does not catch up within the ceiling leaves the test to see what it would see on a device.
// What it reported on the way is taken in at the present moment.
// With nothing behind, no pass runs: time moves exactly as it would without the conditions.
void catchUp() {
    if (caughtUp()) return;
    spinUntil(caughtUp, 10);
    runUntilIdle();
}

}  // namespace

void addCatchUpCondition(std::function<bool()> caughtUp) {
    std::lock_guard lock(catchUpConditions().mutex);
    catchUpConditions().conditions.push_back(std::move(caughtUp));
}

ManualClockScope::ManualClockScope(double start) : clock_(std::make_shared<ManualClock>(start)) {
    NS_ASSERT_MAIN_THREAD();
    previous_ = sharedCurrentClock();
    setCurrentClock(clock_);
    RunLoop::main().resetForTesting();
}

ManualClockScope::~ManualClockScope() {
    RunLoop::main().resetForTesting();
    setCurrentClock(previous_);
}

ManualClock& manualClock() {
    auto* clock = dynamic_cast<ManualClock*>(&currentClock());
    if (!clock) abortWithMessage("the run loop's clock is not a manual clock");
    return *clock;
}

void runUntilIdle() {
    NS_ASSERT_MAIN_THREAD();
    for (int pass = 0; pass < maxPassesAtOneMoment; ++pass) {
        // A pass whose hooks (animation step, layout, display) posted work is not idle yet.
        if (!RunLoop::main().runPass() && !RunLoop::main().hasWorkDueNow()) return;
    }
    abortWithMessage("runUntilIdle: work keeps arriving without time moving");
}

void advance(double seconds) {
    NS_ASSERT_MAIN_THREAD();
    ManualClock& clock = manualClock();
    const double target = clock.now() + std::max(0.0, seconds);
    runUntilIdle();
    catchUp();
    // Step to each due moment in turn, so everything runs at its own time and in time order.
    while (auto next = RunLoop::main().nextEventTime()) {
        if (*next > target) break;
        clock.setNow(std::max(clock.now(), *next));
        runUntilIdle();
        catchUp();
    }
    clock.setNow(target);
    runUntilIdle();
}

bool spinUntil(const std::function<bool()>& predicate, double realTimeoutSeconds) {
    NS_ASSERT_MAIN_THREAD();
#if defined(__SANITIZE_THREAD__)
    // The timeout is a ceiling for work that hangs, not a measure: ThreadSanitizer runs the same work
    // several times slower.
    realTimeoutSeconds *= 6;
#endif
    using SteadyClock = std::chrono::steady_clock;
    const auto deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(std::max(0.0, realTimeoutSeconds)));
    for (;;) {
        if (predicate()) return true;
        RunLoop::main().runPass();
        if (predicate()) return true;
        if (SteadyClock::now() >= deadline) return false;
        // Short naps: the predicate may turn true on another thread without posting anything to main.
        RunLoop::main().waitForWork(0.002);
    }
}

}  // namespace ns::testing
