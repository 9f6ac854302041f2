#include "Foundation/Timer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"

namespace ns {

namespace {
// As on the phone, a non-positive interval means a tenth of a millisecond, so a repeating timer cannot spin
// the run loop.
double sanitizedInterval(double interval) {
    return std::isfinite(interval) && interval > 0 ? interval : 0.0001;
}
}  // namespace

Timer::Timer(double interval, bool repeats, Callback fn)
    : interval_(sanitizedInterval(interval)),
      repeats_(repeats),
      fn_(std::make_shared<Callback>(std::move(fn))),
      start_(currentClock().now()),
      nextDue_(start_ + interval_) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::timer(double interval, bool repeats, Callback fn) {
    NS_ASSERT_MAIN_THREAD();
    return std::make_shared<Timer>(interval, repeats, std::move(fn));
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Callback fn) {
    auto timer = Timer::timer(interval, repeats, std::move(fn));
    timer->addToRunLoop(NSDefaultRunLoopMode);
    return timer;
}

void Timer::addToRunLoop(const char* mode) {
    NS_ASSERT_MAIN_THREAD();
    unsigned modes = modes_ | RunLoop::modesNamed(mode);
    if (!valid_ || modes == modes_) return;
    modes_ = modes;
    if (item_) RunLoop::main().cancel(item_);
    scheduleNext(nextDue_);
}

void Timer::scheduleNext(double due) {
    nextDue_ = due;
    // The item holds the timer, and so its callable, until it fires or the timer is invalidated.
    RunLoop::Item item;
    item.task = [self = shared_from_this()] { self->fireScheduled(); };
    item.modes = modes_;
    item.what = "a timer";
    item.isTimer = true;
    item_ = RunLoop::main().insert(due, std::move(item));
}

void Timer::fireScheduled() {
    item_ = 0;
    if (!valid_) return;
    if (repeats_) {
        // Keep the phase: the next fire is the first grid point after now, so fires missed while held back
        // are dropped rather than replayed. The epsilon keeps a fire that lands exactly on now from
        // repeating.
        double now = currentClock().now();
        fireIndex_ = std::max(fireIndex_ + 1, std::floor((now - start_) / interval_ + 1e-9) + 1);
        // Scheduled before the callback runs, so the callback can invalidate it.
        scheduleNext(start_ + fireIndex_ * interval_);
    }
    auto fn = fn_;  // the callback may invalidate the timer, which releases fn_
    (*fn)(*this);
    if (!repeats_) invalidate();
}

void Timer::fire() {
    NS_ASSERT_MAIN_THREAD();
    if (!valid_) return;
    auto fn = fn_;
    (*fn)(*this);
    if (!repeats_) invalidate();
}

void Timer::invalidate() {
    NS_ASSERT_MAIN_THREAD();
    if (!valid_) return;
    auto keepAlive = weak_from_this().lock();  // the pending item may hold the last reference
    valid_ = false;
    if (item_) RunLoop::main().cancel(std::exchange(item_, 0));
    fn_.reset();
}

}  // namespace ns
