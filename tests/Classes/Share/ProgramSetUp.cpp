#include "Share/ShareRegistration.h"
#include "support/TestMain.h"

void testing_support::setUpEachTest() {
    registerShare();
}
