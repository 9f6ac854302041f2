/*
 * Routes a screen's push and pop requests. A sender that is an HXViewController on a slide
 * navigation controller sends them there. Otherwise they go to the sender's platform navigation
 * controller, if it has one. Each function tries the slide stack first and returns after using it,
 * so at most one path runs.
 */
#include "Shell/UIViewControllerPushPop.h"

#include "Shell/HXSlideNavigationController.h"
#include "Shell/HXViewController.h"
#include "UIKit/NavigationController.h"

namespace UIViewControllerPushPop {

namespace {

// The sender's stack, when the push can go there.
std::shared_ptr<HXSlideNavigationController> stackFor(ui::ViewController& sender) {
    // The pointer cast yields null for senders that are not base screens, which sends them to the
    // fallback.
    auto* screen = dynamic_cast<HXViewController*>(&sender);
    return screen ? screen->slideNavigationController() : nullptr;
}

}  // namespace

void pushViewController(ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& controller,
                        bool animated) {
    auto pushed = std::dynamic_pointer_cast<HXViewController>(controller);
    // Needs both the sender's stack and a base-screen target. A plain controller pushed from a
    // base screen falls through to the platform path.
    if (auto stack = stackFor(sender); stack && pushed) {
        stack->pushViewController(pushed, animated);
        return;
    }
    if (auto navigation = sender.navigationController(); navigation && controller)
        navigation->pushViewController(controller, animated);
}

void pushViewController(ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& controller,
                        bool animated, const ns::Value& message) {
    auto pushed = std::dynamic_pointer_cast<HXViewController>(controller);
    if (auto stack = stackFor(sender); stack && pushed) {
        stack->pushViewController(pushed, animated, message);
        return;
    }
    // The platform push has no place for the message, so it is not passed on.
    if (auto navigation = sender.navigationController(); navigation && controller)
        navigation->pushViewController(controller, animated);
}

std::shared_ptr<ui::ViewController> popViewControllerAnimated(ui::ViewController& sender, bool animated) {
    if (auto stack = stackFor(sender)) return stack->popViewControllerAnimated(animated);
    if (auto navigation = sender.navigationController())
        return navigation->popViewControllerAnimated(animated);
    // With neither a slide stack nor a navigation controller, nothing is popped.
    return nullptr;
}

}  // namespace UIViewControllerPushPop
