#pragma once
// A timer on the main run loop. Timers are main-thread objects: make, fire and invalidate them on main.

#include <cstdint>
#include <functional>
#include <memory>

#include "Foundation/Date.h"

namespace ns {

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // A timer scheduled on the main run loop in the default mode. It fires at start + k * interval; one held
    // back (tracking mode) by more than an interval fires once when it can and keeps its phase: missed fires
    // are not replayed. The run loop keeps it, and so `fn` and its captures, alive until it is invalidated. A
    // one-shot invalidates itself after firing.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Callback fn);
    // A timer not yet scheduled: schedule it with RunLoop::main() via addTimer() below. Its phase starts now.
    static std::shared_ptr<Timer> timer(double interval, bool repeats, Callback fn);
    ~Timer();

    // Schedules the timer in the main run loop's modes named by `mode` (adding to those it already runs in).
    void addToRunLoop(const char* mode);

    // Runs the callback now without changing the schedule; a one-shot is invalidated by it.
    void fire();
    // Stops the timer for good and releases the callback. Idempotent; nothing fires after it returns.
    void invalidate();
    bool isValid() const { return valid_; }

    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // When it fires next (while scheduled and valid).
    Date fireDate() const { return Date(nextDue_); }

    Timer(double interval, bool repeats, Callback fn);  // use the factories

private:
    void scheduleNext(double due);
    void fireScheduled();

    double interval_;
    bool repeats_;
    std::shared_ptr<Callback> fn_;
    double start_;
    double nextDue_;
    double fireIndex_ =
        1;  // nextDue_ = start_ + fireIndex_ * interval_, counted rather than summed to avoid drift
    unsigned modes_ = 0;
    std::uint64_t item_ = 0;  // the pending run-loop item, 0 when none
    bool valid_ = true;
};

}  // namespace ns
