#pragma once
// The clock the run loop reads. The app runs on the real clock; tests install a manual one.

#include <memory>

namespace ns {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;  // seconds since 1970
};

class SystemClock : public Clock {
public:
    double now() const override;
};

// The clock everything reads (Date::now, timers, dispatch after). Defaults to the system clock.
Clock& currentClock();
void setCurrentClock(std::shared_ptr<Clock> clock);

}  // namespace ns
