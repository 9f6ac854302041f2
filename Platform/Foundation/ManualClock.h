#pragma once
// The clock tests own, and the helpers that drive the main run loop on it. Call them on the main thread,
// never from inside a run-loop callback (no nested run loops).

#include <atomic>
#include <functional>
#include <memory>

#include "Foundation/Clock.h"

namespace ns::testing {

// Time stands still until a test moves it.
class ManualClock : public Clock {
public:
    // 2014-01-01 00:00:00 UTC: a fixed start keeps dates in tests stable.
    static constexpr double defaultStart = 1388534400.0;

    explicit ManualClock(double start = defaultStart) : now_(start) {}
    double now() const override { return now_.load(); }
    bool advancesOnItsOwn() const override { return false; }
    // Moves time without running anything; advance() below is what tests normally want.
    void setNow(double seconds) { now_.store(seconds); }

private:
    std::atomic<double> now_;
};

// Installs a fresh manual clock and an empty main run loop; puts the previous clock back when it goes.
// The test main opens one around every test, so tests start on a manual clock at defaultStart.
class ManualClockScope {
public:
    explicit ManualClockScope(double start = ManualClock::defaultStart);
    ~ManualClockScope();
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;

    ManualClock& clock() { return *clock_; }

private:
    std::shared_ptr<ManualClock> clock_;
    std::shared_ptr<Clock> previous_;
};

// The installed manual clock; aborts when the current clock is not one.
ManualClock& manualClock();

// Runs passes until nothing is left that is due now. Time does not move.
void runUntilIdle();
// Moves time forward by `seconds`, stopping at every due item (and every 1/60 s while animations are active)
// so that timers, performs, dispatch-after work and animation steps run in time order, each at its own time.
void advance(double seconds);
// Work on real threads that a test moves time past must have caught up first: a library whose threads prepare
// what the coming moments need (a decoding thread filling the sound ahead) adds, once, what "caught up"
// means. advance() runs passes without moving time until every condition holds (at most ten seconds of real
// time) before each step, so a test hears what a real device, whose clock waits for nobody, hears when the
// threads keep up. Any thread; the condition is asked on main.
void addCatchUpCondition(std::function<bool()> caughtUp);

// Runs passes, without moving time, while real threads work, until `predicate` holds or `realTimeoutSeconds`
// of real time passed (six times that under ThreadSanitizer). Answers whether the predicate held. The timeout
// is a ceiling for work that hangs, never a measure: a loaded machine running sanitized builds side by side
// takes many times longer than a quiet one for the same work, so the default is generous.
bool spinUntil(const std::function<bool()>& predicate, double realTimeoutSeconds = 60);

}  // namespace ns::testing
