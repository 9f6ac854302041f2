#include "Foundation/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "Foundation/Date.h"
#include "Foundation/NoDestructor.h"

namespace ns {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

namespace {
std::shared_ptr<Clock>& clockSlot() {
    // Never destroyed: pool threads may read the clock while the process exits.
    static ns::NoDestructor<std::shared_ptr<Clock>> slot(std::make_shared<SystemClock>());
    return *slot;
}
}  // namespace

Clock& currentClock() {
    return *std::atomic_load(&clockSlot());
}
std::shared_ptr<Clock> sharedCurrentClock() {
    return std::atomic_load(&clockSlot());
}

void setCurrentClock(std::shared_ptr<Clock> clock) {
    // currentClock() hands out a plain reference, so a replaced clock must outlive any reader.
    static std::mutex retiredMutex;
    static ns::NoDestructor<std::vector<std::shared_ptr<Clock>>> retired;
    if (!clock) clock = std::make_shared<SystemClock>();
    auto previous = std::atomic_exchange(&clockSlot(), std::move(clock));
    std::lock_guard lock(retiredMutex);
    retired->push_back(std::move(previous));
}

Date Date::now() {
    return Date(currentClock().now());
}
Date Date::dateWithTimeIntervalSinceNow(double seconds) {
    return Date(currentClock().now() + seconds);
}
double Date::timeIntervalSinceNow() const {
    return seconds_ - currentClock().now();
}

}  // namespace ns
