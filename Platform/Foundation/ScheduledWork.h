#pragma once
// One piece of pending work on the main run loop, a scheduled item or a timer, kept by the object it works
// for as a member, so the work ends with its owner as a notification observation does:
//
//   frameItem_ = ns::ScheduledWork(ns::RunLoop::main().schedule(due, step));
//   timer_ = ns::ScheduledWork(ns::Timer::scheduledTimer(1, true, ns::bindWeak(self, &Screen::tick)));
//
// Cancelling is the destructor's job, and reset()'s, and a move-assignment's for the work it replaces: once
// any of them returns, the work does not run. A timer is invalidated, so only on main; an item may be
// cancelled on any thread. Ending work that has already run, or is running, does nothing. Move-only.

#include <memory>
#include <utility>

#include "Foundation/RunLoop.h"

namespace ns {

class Timer;

class ScheduledWork {
public:
    ScheduledWork() = default;
    // An item scheduled on RunLoop::main(); 0 names none.
    explicit ScheduledWork(RunLoop::ItemId item) : item_(item) {}
    explicit ScheduledWork(std::shared_ptr<Timer> timer) : timer_(std::move(timer)) {}
    ScheduledWork(ScheduledWork&& other) noexcept
        : item_(std::exchange(other.item_, 0)), timer_(std::exchange(other.timer_, nullptr)) {}
    ScheduledWork& operator=(ScheduledWork&& other) noexcept {
        if (this != &other) {
            reset();
            item_ = std::exchange(other.item_, 0);
            timer_ = std::exchange(other.timer_, nullptr);
        }
        return *this;
    }
    ScheduledWork(const ScheduledWork&) = delete;
    ScheduledWork& operator=(const ScheduledWork&) = delete;
    ~ScheduledWork() { reset(); }

    void reset();
    // Whether it holds work (which may have run since).
    explicit operator bool() const { return item_ != 0 || timer_ != nullptr; }
    // The timer it holds, none for an item: to fire it, add it to more modes or read its interval.
    Timer* timer() const { return timer_.get(); }

private:
    RunLoop::ItemId item_ = 0;
    std::shared_ptr<Timer> timer_;
};

}  // namespace ns
