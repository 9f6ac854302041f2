#include "Account/AccountRegistration.h"
#include "Audio/AudioRegistration.h"
#include "Content/ContentRegistration.h"
#include "Core/CoreRegistration.h"
#include "Model/ModelRegistration.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/TestMain.h"

// The libraries up to the account as the app registers them.
void testing_support::setUpEachTest() {
    registerCore();
    registerModel();
    registerWidgets();
    registerContent();
    registerAudio();
    registerAccount();
}
