/*
 * Registers the widgets and then the share classes before every test.
 */
#include "Share/ShareRegistration.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/TestMain.h"

void testing_support::setUpEachTest() {
    registerWidgets();
    registerShare();
}
