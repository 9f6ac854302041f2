#include "Shell/ShellWidgets.h"
#include "support/TestMain.h"

// The shell draws with the platform's own views in place of the widgets of the libraries above it: each maker
// makes none, so the shell falls back to a plain button, a tinted view, the platform's table view, no cover
// and no tip.
void testing_support::setUpEachTest() {
    ShellWidgets::alphaButtonMaker().install([] { return std::shared_ptr<ui::Button>(); });
    ShellWidgets::blurViewMaker().install([] { return std::shared_ptr<ui::View>(); });
    ShellWidgets::tableViewMaker().install([] { return std::shared_ptr<ui::TableView>(); });
    ShellWidgets::activityIndicatorCoverViewMaker().install([] { return std::shared_ptr<ui::View>(); });
    ShellWidgets::dataErrorTip().install([] {});
}
