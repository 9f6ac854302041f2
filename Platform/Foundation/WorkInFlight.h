#pragma once
// Work that runs on after the call that started it, on threads other than main: a queue's tasks, an HTTP
// transfer, a decoding thread. Each library that starts such work reports what of it is running, adding its
// report on first use (as a process-wide object adds its reset). The test support waits at the end of every
// test until nothing is reported, so no work of one test runs into the next, and fails the test naming what
// is left; the app never asks.

#include <functional>
#include <string>
#include <vector>

namespace ns::testing {

// Appends a line for each piece of work running now ("a task on queue \"…\"", "a transfer of http://…").
// Called on any thread, under no lock of the caller's.
using WorkInFlightReport = std::function<void(std::vector<std::string>& running)>;

void addWorkInFlightReport(WorkInFlightReport report);

// What every report names now. Any thread.
std::vector<std::string> workInFlight();

// Main: runs passes of the main run loop, without moving time, until nothing is reported (work on other
// threads often waits on main) or `realTimeoutSeconds` of real time passed. Answers what is still running.
std::vector<std::string> settleWorkInFlight(double realTimeoutSeconds = 60);

}  // namespace ns::testing
