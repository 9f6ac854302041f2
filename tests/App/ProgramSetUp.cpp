/*
 * Registers the host-test delegates before each test in this binary.
 */
#include "support/TestMain.h"

void registerHostTestDelegates();  // AppHostTest.cpp

void testing_support::setUpEachTest() {
    registerHostTestDelegates();
}
