#include <optional>
#include <string>

#include "Audio/AudioRegistration.h"
#include "Content/ContentRegistration.h"
#include "Content/NewsBaseViewController.h"
#include "Core/CoreRegistration.h"
#include "Model/AccountIdentity.h"
#include "Model/ModelRegistration.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/TestMain.h"

// The libraries up to the audio screens as the app registers them, nobody logged in.
void testing_support::setUpEachTest() {
    registerCore();
    registerModel();
    registerWidgets();
    registerContent();
    registerAudio();
    AccountIdentity::uidProvider().install([] { return std::string(); });
    AccountIdentity::avatarProvider().install([] { return std::optional<std::string>(); });
    // The app delegate, which the update check after the first list screen belongs to, is not made here.
    NewsBaseViewController::mainViewAppeared().install([] {});
}
