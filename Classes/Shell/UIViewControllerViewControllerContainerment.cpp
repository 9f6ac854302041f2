#include "Shell/UIViewControllerViewControllerContainerment.h"

#include "UIKit/ViewController.h"

namespace UIViewControllerViewControllerContainerment {

void hx_addChildViewController(ui::ViewController& receiver,
                               const std::shared_ptr<ui::ViewController>& child) {
    if (!child) return;
    try {
        if (child->parentViewController().get() != &receiver) receiver.addChildViewController(child);
    } catch (...) {
        // The containment calls are not worth losing the screen over.
    }
}

void hx_removeFromParentViewController(ui::ViewController& receiver) {
    try {
        if (receiver.parentViewController()) receiver.removeFromParentViewController();
    } catch (...) {
    }
}

}  // namespace UIViewControllerViewControllerContainerment
