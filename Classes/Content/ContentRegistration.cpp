/*
 * Installs the content library's factories into the shell's and screens' hooks: the push route,
 * the table view maker and the two browser screen makers. Each install stores one lambda, and
 * nothing in it runs until its hook is called.
 */
#include "Content/ContentRegistration.h"

#include "Content/HXTableView.h"
#include "Content/NewsBrowserController.h"
#include "Content/NewsSimpleBrowserController.h"
#include "Model/AbstractScreens.h"
#include "Shell/ShellWidgets.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/ViewController.h"

void registerContent() {
    // Items opened from any screen are pushed through the slide navigation stacks.
    AbstractScreens::pushRoute().install(
        [](ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& screen, bool animated) {
            UIViewControllerPushPop::pushViewController(sender, screen, animated);
        });
    // Every list table the shell asks for is an HXTableView, so its refusal of sideways pans
    // applies to all lists.
    ShellWidgets::tableViewMaker().install([] { return std::make_shared<HXTableView>(); });
    // Each maker wraps a fresh controller in its setup interface, so every request gets a new
    // screen.
    AbstractScreens::maker<NewsBrowserControllerSetup>().install([] {
        return AbstractScreens::screenOf<NewsBrowserControllerSetup>(
            std::make_shared<NewsBrowserController>());
    });
    AbstractScreens::maker<NewsSimpleBrowserControllerSetup>().install([] {
        return AbstractScreens::screenOf<NewsSimpleBrowserControllerSetup>(
            std::make_shared<NewsSimpleBrowserController>());
    });
}
