/*
 * Pops a navigation controller's screens only after each leaving one has had its will-pop hook,
 * and any modal screen it presents has been dismissed without animation. Each entry point works on
 * a copy of the stack, so hooks that change the stack do not disturb the walk.
 */
#include "UINavigationControllerCustomPop.h"

#include "UIKit/NavigationController.h"

namespace UINavigationControllerCustomPop {

namespace {

void willPop(ui::NavigationController& receiver, const std::shared_ptr<ui::ViewController>& screen) {
    // Screens that do not take the hook are skipped.
    if (auto* hook = dynamic_cast<UINavigationControllerWillPop*>(screen.get()))
        hook->navigationControllerWillPopViewController(receiver, *screen);
}

void leave(ui::NavigationController& receiver, const std::shared_ptr<ui::ViewController>& screen) {
    willPop(receiver, screen);
    if (screen->modalViewController()) screen->dismissViewControllerAnimated(false);
}

}  // namespace

std::shared_ptr<ui::ViewController> customPopViewControllerAnimated(ui::NavigationController& receiver,
                                                                    bool animated) {
    const auto screens = receiver.viewControllers();
    // A stack of one screen or none gives no hook, but the pop is still asked for.
    if (screens.size() >= 2) leave(receiver, screens.back());
    return receiver.popViewControllerAnimated(animated);
}

std::vector<std::shared_ptr<ui::ViewController>> customPopToRootViewControllerAnimated(
    ui::NavigationController& receiver, bool animated) {
    const auto screens = receiver.viewControllers();
    // Walks from the top down to index 1, so the root is never told; a stack of zero or one screen
    // runs no pass.
    for (std::size_t index = screens.size(); index-- > 1;) leave(receiver, screens[index]);
    return receiver.popToRootViewControllerAnimated(animated);
}

void cleanAllViewControllers(ui::NavigationController& receiver) {
    const auto screens = receiver.viewControllers();
    // The root is included here, and no modal screen is dismissed.
    for (std::size_t index = screens.size(); index-- > 0;) willPop(receiver, screens[index]);
}

}  // namespace UINavigationControllerCustomPop
