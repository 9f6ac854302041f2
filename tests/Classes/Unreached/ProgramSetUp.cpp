#include "Content/ContentRegistration.h"
#include "Core/CoreRegistration.h"
#include "Model/AbstractScreens.h"
#include "Model/ModelRegistration.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/TestMain.h"

// The libraries below, as the app registers them; the audio library's screens, which these tests do not link,
// open nothing.
void testing_support::setUpEachTest() {
    registerCore();
    registerModel();
    registerWidgets();
    registerContent();
    AbstractScreens::maker<PlayerSuperViewControllerSetup>().install(
        [] { return AbstractScreens::Screen<PlayerSuperViewControllerSetup>(); });
    AbstractScreens::maker<DialogueViewControllerSetup>().install(
        [] { return AbstractScreens::Screen<DialogueViewControllerSetup>(); });
}
