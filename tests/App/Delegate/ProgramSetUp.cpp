#include "App/AppDelegate.h"
#include "support/TestMain.h"

// Every library's part of the launch, as the binary's main does before the host makes the delegate.
void testing_support::setUpEachTest() {
    ProjectAppDelegate::registerLibraries();
}
