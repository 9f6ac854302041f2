#include <string>

#include "Content/ContentRegistration.h"
#include "Content/NewsBaseViewController.h"
#include "Core/CoreRegistration.h"
#include "Model/AbstractScreens.h"
#include "Model/AccountIdentity.h"
#include "Model/ModelRegistration.h"
#include "Share/ShareRegistration.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/TestMain.h"

void installStandInMusicPage();  // ListScreenTest.cpp

// The libraries up to the content screens as the app registers them, nobody logged in, and stand-ins for the
// audio library's screens.
void testing_support::setUpEachTest() {
    registerCore();
    registerModel();
    registerWidgets();
    registerShare();
    registerContent();
    AccountIdentity::uidProvider().install([] { return std::string(); });
    installStandInMusicPage();
    AbstractScreens::maker<DialogueViewControllerSetup>().install(
        [] { return AbstractScreens::Screen<DialogueViewControllerSetup>(); });
    // The app delegate, which the update check after the first list screen belongs to, is not made here.
    NewsBaseViewController::mainViewAppeared().install([] {});
}
