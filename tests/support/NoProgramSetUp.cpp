#include "support/TestMain.h"

// A program whose tests install what they need themselves.
void testing_support::setUpEachTest() {}
