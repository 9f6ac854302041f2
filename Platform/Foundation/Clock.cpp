#include "Foundation/Clock.h"

#include <atomic>
#include <chrono>

#include "Foundation/Date.h"

namespace ns {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

namespace {
std::shared_ptr<Clock>& clockSlot() {
    static std::shared_ptr<Clock> slot = std::make_shared<SystemClock>();
    return slot;
}
}  // namespace

Clock& currentClock() { return *std::atomic_load(&clockSlot()); }

void setCurrentClock(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<SystemClock>();
    std::atomic_store(&clockSlot(), std::move(clock));
}

Date Date::now() { return Date(currentClock().now()); }
Date Date::dateWithTimeIntervalSinceNow(double seconds) { return Date(currentClock().now() + seconds); }
double Date::timeIntervalSinceNow() const { return seconds_ - currentClock().now(); }

}  // namespace ns
