#include "Core/CoreRegistration.h"
#include "Model/ModelRegistration.h"
#include "support/TestMain.h"

// The real managers and the archived records, as the app registers them.
void testing_support::setUpEachTest() {
    registerCore();
    registerModel();
}
