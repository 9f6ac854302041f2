/*
 * Installs into AbstractScreens a push route that hands each push, with its sender, screen and
 * animation flag, to the shell's push-pop helper.
 */
#include "Content/UIViewControllerNewsRoute.h"

#include "Foundation/Thread.h"
#include "Model/AbstractScreens.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/ViewController.h"

namespace UIViewControllerNewsRoute {

void install() {
    NS_ASSERT_MAIN_THREAD();
    AbstractScreens::setPushRoute(
        [](ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& screen, bool animated) {
            UIViewControllerPushPop::pushViewController(sender, screen, animated);
        });
}

}  // namespace UIViewControllerNewsRoute
