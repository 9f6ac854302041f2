// The parts of the base screen that deal with its own navigation bar and toolbar.
#include "Shell/HXViewController.h"

#include "Shell/HXNavigationBar.h"
#include "Shell/HXOldNavigationBar.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Device.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "UIKit/Toolbar.h"
#include "Utility/UIToolbarBackground.h"

ui::ViewPtr HXViewController::navigationBarView() const {
    return navigationBar_;
}
ui::ViewPtr HXViewController::toolbarView() const {
    return toolbar_;
}

std::shared_ptr<ui::NavigationItem> HXViewController::navigationItem() {
    auto item = ui::ViewController::navigationItem();
    // The item is pushed once per bar; dropBarsWithView clears the flag along with the bar, so a
    // reloaded view pushes it again.
    if (item && hasNavigationBar_ && !navigationItemPushed_) {
        setupNavigationBar();
        navigationBar_->pushNavigationItem(item, false);
        navigationItemPushed_ = true;
    }
    return item;
}

void HXViewController::setupNavigationBar() {
    if (!navigationBar_) {
        // Width comes from the main screen, not the view, so the bar can be made before the view
        // loads; autoresizing then fits it.
        ui::Rect frame{0, 0, ui::Screen::mainScreen().bounds().size.width, navigationBarHeight_};
        if (ui::systemVersionAtLeast("7.0"))
            navigationBar_ = std::make_shared<HXNavigationBar>(frame);
        else
            navigationBar_ = std::make_shared<HXOldNavigationBar>(frame);
    }
    navigationBar_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth);
    // Before the view loads the bar is only made; viewDidLoad calls this again to add it.
    if (!navigationBar_->superview() && isViewLoaded()) addOwnSubview(navigationBar_);
}

void HXViewController::applyDefaultNavigationBarStyle() {
    // Only bar classes with HXNavigationBarStyles get the default black image; other bars keep
    // their look.
    if (auto styles = std::dynamic_pointer_cast<HXNavigationBarStyles>(navigationBar_))
        styles->useDefaultBlackBackgroundImage();
}

void HXViewController::setupToolbar() {
    if (!toolbar_) {
        // Before the view loads, the toolbar is placed from the screen height on a 320-point
        // width, e.g. 480 high and 44 tall gives y = 480 - 20 - 44 = 416.
        double screenHeight = ui::Screen::mainScreen().bounds().size.height;
        // 20: the status bar the screen starts under before system 7.
        toolbar_ = std::make_shared<ui::Toolbar>(
            ui::Rect{0, screenHeight - 20 - toolbarHeight(), 320, toolbarHeight()});
        toolbar_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth |
                                      ui::UIViewAutoresizingFlexibleTopMargin);
    }
    if (!toolbar_->superview() && isViewLoaded()) {
        // Once added, it sits on the view's real bottom edge: bounds 320×460 with height 44 give
        // (0, 416, 320, 44).
        auto bounds = view()->bounds();
        toolbar_->setFrame(
            ui::Rect{0, bounds.size.height - toolbarHeight(), bounds.size.width, toolbarHeight()});
        addOwnSubview(toolbar_);
    }
}

void HXViewController::applyDefaultToolbarStyle() {
    if (toolbar_) UIToolbarBackground::useCustomBackgroundImage(*toolbar_);
}

void HXViewController::dropBarsWithView() {
    // Only bars whose flag is on are dropped; a bar made while its flag was off stays.
    if (hasNavigationBar_ && navigationBar_) {
        navigationBar_->removeFromSuperview();
        navigationBar_.reset();
        navigationItemPushed_ = false;
    }
    if (hasToolbar_ && toolbar_) {
        toolbar_->removeFromSuperview();
        toolbar_.reset();
    }
}

void HXViewController::setToolbarItems(std::vector<std::shared_ptr<ui::BarButtonItem>> items) {
    toolbarItems_ = std::move(items);
    // Without the toolbar flag the items are only stored; otherwise the toolbar is made on demand
    // and given them.
    if (!hasToolbar_) return;
    setupToolbar();
    toolbar_->setItems(toolbarItems_, false);
}

void HXViewController::setToolbarItems(std::vector<std::shared_ptr<ui::BarButtonItem>> items, bool animated) {
    toolbarItems_ = std::move(items);
    if (!hasToolbar_) return;
    setupToolbar();
    toolbar_->setItems(toolbarItems_, animated);
}

void HXViewController::setNavigationBarTintColor(std::optional<ui::Color> color) {
    // These setters do nothing until the bar exists, and a value passed earlier is not kept for
    // later.
    if (navigationBar_) navigationBar_->setTintColor(std::move(color));
}

void HXViewController::setNavigationBarBackgroundImage(ui::ImagePtr image) {
    if (navigationBar_) navigationBar_->setBackgroundImage(std::move(image), ui::UIBarMetricsDefault);
}

void HXViewController::setToolbarTintColor(std::optional<ui::Color> color) {
    if (toolbar_) toolbar_->setTintColor(std::move(color));
}

void HXViewController::setToolbarBackgroundImage(ui::ImagePtr image) {
    if (toolbar_)
        toolbar_->setBackgroundImage(std::move(image), ui::UIToolbarPositionAny, ui::UIBarMetricsDefault);
}
