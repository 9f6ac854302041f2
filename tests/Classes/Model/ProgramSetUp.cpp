#include <string>

#include "Core/CoreRegistration.h"
#include "Model/AccountIdentity.h"
#include "Model/CacheManager.h"
#include "Model/ModelRegistration.h"
#include "support/TestMain.h"

void installStandInScreens();   // AbstractSelectActionTest.cpp
void installStandInCarousel();  // DataSourceTest.cpp

// The core and the model as the app registers them, nobody logged in, and stand-ins for what the libraries
// above the model provide: the screens items open, the lists' carousel and the pictures' memory cache (none).
void testing_support::setUpEachTest() {
    registerCore();
    registerModel();
    AccountIdentity::uidProvider().install([] { return std::string(); });
    installStandInScreens();
    installStandInCarousel();
    CacheManager::imageMemoryCacheClearer().install([] {});
}
