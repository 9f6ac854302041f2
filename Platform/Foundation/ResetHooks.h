#pragma once
// Process-wide state that a test must not pass on to the next one (installed hooks, shared objects made on
// first use, see ProcessWide.h) adds its reset here when it is first set up. Only the test support's per-test
// fixture runs them; the app never does.

#include <functional>
#include <string>

namespace ns::testing {

void addResetHook(std::string name, std::function<void()> reset);
// For the state that holds what a test left on screen or running (the windows with their screens, running
// animations): what it lets go of still reaches the process-wide objects it leans on as it goes, and those
// may have been made after it, so this reset runs before every reset added with addResetHook, whenever it was
// added.
void addResetHookRunningFirst(std::string name, std::function<void()> reset);
// Runs every reset added so far, those added to run first before the others, and within each the last added
// first: what was made later may lean on what was made before it (a manager on the core, every object on the
// hooks), so it goes first, as statics are destroyed.
void runResetHooks();

}  // namespace ns::testing
