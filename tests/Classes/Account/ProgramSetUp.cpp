#include "Account/AccountRegistration.h"
#include "Content/ContentRegistration.h"
#include "Content/NewsBaseViewController.h"
#include "Core/CoreRegistration.h"
#include "Foundation/Bundle.h"
#include "Model/AbstractScreens.h"
#include "Model/ModelRegistration.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/TestMain.h"

// The libraries the account builds on, as the app registers them, and the app's bundle for its pictures and
// texts; the audio library's screens, which the account does not link, open nothing.
void testing_support::setUpEachTest() {
    ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
    registerCore();
    registerModel();
    registerWidgets();
    registerContent();
    registerAccount();
    AbstractScreens::maker<PlayerSuperViewControllerSetup>().install(
        [] { return AbstractScreens::Screen<PlayerSuperViewControllerSetup>(); });
    AbstractScreens::maker<DialogueViewControllerSetup>().install(
        [] { return AbstractScreens::Screen<DialogueViewControllerSetup>(); });
    // The app delegate, which the update check after the first list screen belongs to, is not made here.
    NewsBaseViewController::mainViewAppeared().install([] {});
}
