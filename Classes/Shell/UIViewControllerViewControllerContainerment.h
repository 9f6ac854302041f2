#pragma once
// UIViewController(ViewControllerContainerment): the platform's child-controller calls in a guarded form, as
// the tab container uses them: an add that would repeat itself is skipped, and whatever the platform throws
// from either call is dropped, the caller going on as if it had returned.

#include <memory>

namespace ui {
class ViewController;
}

namespace UIViewControllerViewControllerContainerment {

// Adds the child unless the receiver already is its parent.
void hx_addChildViewController(ui::ViewController& receiver,
                               const std::shared_ptr<ui::ViewController>& child);
// Removes the receiver from its parent when it has one.
void hx_removeFromParentViewController(ui::ViewController& receiver);

}  // namespace UIViewControllerViewControllerContainerment
