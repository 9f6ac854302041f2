#pragma once
// UINavigationController(CustomPop): pops a platform navigation controller after giving each leaving screen
// its will-pop call and closing, without animation, a modal screen it presents. Main thread.

#include <memory>
#include <vector>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

// The will-pop call, for the screens that take it.
class UINavigationControllerWillPop {
public:
    virtual ~UINavigationControllerWillPop() = default;
    virtual void navigationControllerWillPopViewController(ui::NavigationController& navigationController,
                                                           ui::ViewController& viewController) = 0;
};

namespace UINavigationControllerCustomPop {

std::shared_ptr<ui::ViewController> customPopViewControllerAnimated(ui::NavigationController& receiver,
                                                                    bool animated);
std::vector<std::shared_ptr<ui::ViewController>> customPopToRootViewControllerAnimated(
    ui::NavigationController& receiver, bool animated);
// The will-pop call to every screen, top down to the root; nothing is popped.
void cleanAllViewControllers(ui::NavigationController& receiver);

}  // namespace UINavigationControllerCustomPop
