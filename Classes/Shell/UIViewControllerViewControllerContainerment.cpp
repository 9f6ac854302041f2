/*
 * Wraps the add-child and remove-from-parent calls with checks, so a null child, a repeated add,
 * or a removal without a parent does nothing.
 */
#include "Shell/UIViewControllerViewControllerContainerment.h"

#include "UIKit/ViewController.h"

namespace UIViewControllerViewControllerContainerment {

void hx_addChildViewController(ui::ViewController& receiver,
                               const std::shared_ptr<ui::ViewController>& child) {
    if (!child) return;
    // Compares raw pointers, so the add is skipped only when this receiver is already the parent.
    if (child->parentViewController().get() != &receiver) receiver.addChildViewController(child);
}

void hx_removeFromParentViewController(ui::ViewController& receiver) {
    if (receiver.parentViewController()) receiver.removeFromParentViewController();
}

}  // namespace UIViewControllerViewControllerContainerment
