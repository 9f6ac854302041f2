#include "Shell/ShellWidgets.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/TestMain.h"

// The widgets as the app registers them; the shell's lists get the platform's table view.
void testing_support::setUpEachTest() {
    registerWidgets();
    ShellWidgets::tableViewMaker().install([] { return std::shared_ptr<ui::TableView>(); });
}
