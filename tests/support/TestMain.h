#pragma once
// What every test program shares: the test support's main runs each test on a fresh manual clock, calls the
// program's setUpEachTest() first and the registered resets (ns::testing::runResetHooks) after.

namespace testing_support {

// Defined once by each test program (its ProgramSetUp.cpp, or the support's empty one): installs the hooks
// and registers the classes the program's tests take for granted, as the app delegate does at launch. Tests
// swap stand-ins in with ns::Hook::replace.
void setUpEachTest();

}  // namespace testing_support
