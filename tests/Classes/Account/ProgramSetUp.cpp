#include "Account/AccountRegistration.h"
#include "Content/ContentRegistration.h"
#include "Core/CoreRegistration.h"
#include "Model/AbstractScreens.h"
#include "Model/ModelRegistration.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/TestMain.h"

// The libraries the account builds on, as the app registers them; the audio library's screens, which the
// account does not link, open nothing.
void testing_support::setUpEachTest() {
    registerCore();
    registerModel();
    registerWidgets();
    registerContent();
    registerAccount();
    AbstractScreens::maker<PlayerSuperViewControllerSetup>().install(
        [] { return AbstractScreens::Screen<PlayerSuperViewControllerSetup>(); });
    AbstractScreens::maker<DialogueViewControllerSetup>().install(
        [] { return AbstractScreens::Screen<DialogueViewControllerSetup>(); });
}
