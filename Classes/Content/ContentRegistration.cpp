#include "Content/ContentRegistration.h"

#include "Content/HXTableView.h"
#include "Content/NewsBrowserController.h"
#include "Content/NewsSimpleBrowserController.h"
#include "Model/AbstractScreens.h"
#include "Shell/ShellWidgets.h"

void registerContent() {
    ShellWidgets::tableViewMaker().install([] { return std::make_shared<HXTableView>(); });
    AbstractScreens::maker<NewsBrowserControllerSetup>().install([] {
        return AbstractScreens::screenOf<NewsBrowserControllerSetup>(
            std::make_shared<NewsBrowserController>());
    });
    AbstractScreens::maker<NewsSimpleBrowserControllerSetup>().install([] {
        return AbstractScreens::screenOf<NewsSimpleBrowserControllerSetup>(
            std::make_shared<NewsSimpleBrowserController>());
    });
}
