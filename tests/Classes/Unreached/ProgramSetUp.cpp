#include "Content/ContentRegistration.h"
#include "Core/CoreRegistration.h"
#include "Foundation/Bundle.h"
#include "Model/ModelRegistration.h"
#include "Unreached/UnreachedRegistration.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/AboveContentStandIns.h"
#include "support/TestMain.h"

// The libraries below, as the app registers them, and the app's bundle; stand-ins for the audio screens and
// the app delegate.
void testing_support::setUpEachTest() {
    // The components' pictures come from the bundle the build assembles.
    ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
    registerCore();
    registerModel();
    registerWidgets();
    registerContent();
    registerUnreached();
    testing_support::installAboveContentStandIns();
}
