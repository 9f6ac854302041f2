#include "Account/AccountRegistration.h"
#include "Content/ContentRegistration.h"
#include "Core/CoreRegistration.h"
#include "Foundation/Bundle.h"
#include "Model/ModelRegistration.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/AboveContentStandIns.h"
#include "support/TestMain.h"

// The libraries the account builds on, as the app registers them, and the app's bundle for its pictures and
// texts; stand-ins for the audio screens and the app delegate.
void testing_support::setUpEachTest() {
    ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
    registerCore();
    registerModel();
    registerWidgets();
    registerContent();
    registerAccount();
    testing_support::installAboveContentStandIns();
}
