#pragma once
// Process-wide state that a test must not pass on to the next one (installed hooks, shared objects made on
// first use) adds its reset here when it is first set up. Only the test support's per-test fixture runs them;
// the app never does.

#include <functional>
#include <string>

namespace ns::testing {

void addResetHook(std::string name, std::function<void()> reset);
// Runs every reset added so far, in the order they were added.
void runResetHooks();

}  // namespace ns::testing
