#pragma once
// The clock the run loop reads. The app runs on the real clock; tests install a manual one.

#include <memory>

namespace ns {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;  // seconds since 1970
    // Whether time moves without anyone pushing it. A test's manual clock does not: work due later on it
    // becomes due only as the test advances the clock through the main run loop.
    virtual bool advancesOnItsOwn() const { return true; }
};

class SystemClock : public Clock {
public:
    double now() const override;
};

// The clock everything reads (Date::now, timers, dispatch after). Defaults to the system clock.
Clock& currentClock();
std::shared_ptr<Clock> sharedCurrentClock();
// Installs a clock (none: the system clock). A replaced clock is kept for the life of the process, since
// other threads may still be reading it.
void setCurrentClock(std::shared_ptr<Clock> clock);

}  // namespace ns
