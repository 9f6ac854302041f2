/*
 * Keeps a process-wide list of report callbacks under one mutex and asks each of them, on demand,
 * what work is still running. settleWorkInFlight alternates waiting for that list to empty with
 * draining the main run loop, because work that ends may post to main, and what it posts may start
 * more.
 */
#include "Foundation/WorkInFlight.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>

#include "Foundation/ManualClock.h"
#include "Foundation/NoDestructor.h"

namespace ns::testing {

namespace {
struct Reports {
    std::mutex mutex;
    std::vector<WorkInFlightReport> reports;
};
Reports& reports() {
    static NoDestructor<Reports> reports;
    return *reports;
}
}  // namespace

void addWorkInFlightReport(WorkInFlightReport report) {
    std::lock_guard lock(reports().mutex);
    reports().reports.push_back(std::move(report));
}

// The reports are copied under the lock and called after it is released, so a report that calls
// addWorkInFlightReport cannot deadlock on this non-recursive mutex.
std::vector<std::string> workInFlight() {
    std::vector<WorkInFlightReport> copies;
    {
        std::lock_guard lock(reports().mutex);
        copies = reports().reports;
    }
    std::vector<std::string> running;
    for (const auto& report : copies) report(running);
    return running;
}

std::vector<std::string> settleWorkInFlight(double realTimeoutSeconds) {
    using SteadyClock = std::chrono::steady_clock;
    const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                   std::chrono::duration<double>(realTimeoutSeconds));
    for (;;) {
        const double left = std::chrono::duration<double>(deadline - SteadyClock::now()).count();
        // The time left is clamped at zero, so a pass that starts past the deadline never hands
        // spinUntil a negative wait.
        if (!spinUntil([] { return workInFlight().empty(); }, std::max(0.0, left))) return workInFlight();
        // What the work posted to main when it ended runs now, and may start more.
        runUntilIdle();
        if (workInFlight().empty()) return {};
    }
}

}  // namespace ns::testing
