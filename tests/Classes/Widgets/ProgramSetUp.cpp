#include "Core/CoreRegistration.h"
#include "Model/ModelRegistration.h"
#include "Shell/ShellWidgets.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/TestMain.h"

// The core, its managers and the widgets as the app registers them (the image loading asks the core for its
// cache service and download rule); the shell's lists get the platform's table view.
void testing_support::setUpEachTest() {
    registerCore();
    registerModel();
    registerWidgets();
    ShellWidgets::tableViewMaker().install([] { return std::shared_ptr<ui::TableView>(); });
}
