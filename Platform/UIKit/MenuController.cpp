/*
 * Keeps one process-wide edit menu that is emptied, hidden and untargeted when a new application
 * is detected; showing or hiding posts a will-notice, changes visibility, then posts a did-notice.
 */
#include "UIKit/MenuController.h"

#include "Foundation/NotificationCenter.h"
#include "UIKit/TouchDispatcher.h"

namespace ui {

MenuController& MenuController::sharedMenuController() {
    static MenuController controller;
    if (detail::applicationWasReplaced(controller.application_)) {
        controller.items_.clear();
        controller.visible_ = false;
        controller.targetView_.reset();
    }
    return controller;
}

void MenuController::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
    target_ = rect;
    targetView_ = view;
}

void MenuController::setMenuVisible(bool visible, bool /*animated*/) {
    // Setting the current value posts nothing.
    if (visible == visible_) return;
    auto& center = ns::NotificationCenter::defaultCenter();
    center.post(visible ? UIMenuControllerWillShowMenuNotification : UIMenuControllerWillHideMenuNotification,
                this);
    // Observers of the will-notice still read the old visibility.
    visible_ = visible;
    center.post(visible ? UIMenuControllerDidShowMenuNotification : UIMenuControllerDidHideMenuNotification,
                this);
}

void MenuController::performItemAtIndex(std::size_t index) {
    if (!visible_ || index >= items_.size()) return;
    // The action is copied before hiding, since observers of the hide notices may replace items_.
    auto perform = items_[index].perform;
    setMenuVisible(false);
    if (perform) perform();
}

}  // namespace ui
