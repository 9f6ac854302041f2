#pragma once
// Process-wide state that a test must not pass on to the next one (installed hooks, shared objects made on
// first use, see ProcessWide.h) adds its reset here when it is first set up. Only the test support's per-test
// fixture runs them; the app never does.

#include <functional>
#include <string>

namespace ns::testing {

void addResetHook(std::string name, std::function<void()> reset);
// Runs every reset added so far, the last added first: what was made later may lean on what was made before
// it (a manager on the core, every object on the hooks), so it goes first, as statics are destroyed.
void runResetHooks();

}  // namespace ns::testing
