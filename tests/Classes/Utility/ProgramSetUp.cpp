/*
 * Runs the utility registration from the test support's per-test set-up hook.
 */
#include "Utility/UtilityRegistration.h"
#include "support/TestMain.h"

void testing_support::setUpEachTest() {
    registerUtility();
}
