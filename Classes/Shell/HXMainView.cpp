/*
 * Builds the app's main navigation. The screens come from the installed factory or from the
 * caller. Each one is given its tab icons and put into an HXTabViewController, which becomes the
 * root of a new HXSlideNavigationController. showInWindow installs that stack in a window.
 * tabViewController reads the tab container back from the front of the stack.
 */
#include "Shell/HXMainView.h"

#include "Render/Image.h"
#include "UIKit/Application.h"
#include "UIKit/Device.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/Window.h"
#include "Utility/UIColorHelper.h"

namespace HXMainView {

namespace {

// Hex RGB values for colorWithHex.
constexpr long kTitleColor = 0x555555;
constexpr long kSelectedTitleColor = 0xF84C4B;

}  // namespace

ns::Hook<std::vector<HXViewControllerPtr>()>& tabScreensFactory() {
    // Function-local static: there is one hook per process, and it is made on first call.
    static ns::Hook<std::vector<HXViewControllerPtr>()> hook("HXMainView::tabScreensFactory");
    return hook;
}

HXViewControllerPtr createTabBarItemForViewController(const HXViewControllerPtr& controller,
                                                      const std::string& selectedImage,
                                                      const std::string& tabIconName,
                                                      const std::optional<std::string>& tabTitle) {
    // A null screen gets nothing and yields null.
    if (!controller) return nullptr;
    auto item = controller->customTabBarItem();
    item->setImage(ui::Image::imageNamed(tabIconName));
    // One image serves as both the highlighted and the selected image.
    auto selected = ui::Image::imageNamed(selectedImage);
    item->setHighlightedImage(selected);
    item->setSelectedImage(selected);
    item->setTitle(tabTitle);
    item->setTitleColor(UIColorHelper::colorWithHex(kTitleColor));
    item->setHighlightedTitleColor(UIColorHelper::colorWithHex(kSelectedTitleColor));
    item->setSelectedTitleColor(UIColorHelper::colorWithHex(kSelectedTitleColor));
    return controller;
}

HXSlideNavigationControllerPtr initSlideNaviController(const std::vector<HXViewControllerPtr>& tabScreens) {
    std::vector<ui::ViewControllerPtr> screens;
    screens.reserve(5);
    for (std::size_t i = 0; i < tabScreens.size(); ++i) {
        // Null screens are dropped, but icons follow the original index: for {A, null, C}, C
        // becomes the second tab with the third tab's icons.
        if (!tabScreens[i]) continue;
        // Screens past the third are still added, but they get no icons.
        if (i < std::size(kTabIcons))
            createTabBarItemForViewController(tabScreens[i], kTabIcons[i].selectedIconName,
                                              kTabIcons[i].iconName, std::nullopt);
        screens.push_back(tabScreens[i]);
    }
    auto tabs = std::make_shared<HXTabViewController>();
    tabs->setViewControllers(screens);
    auto stack = HXSlideNavigationController::initWithRootViewController(tabs);
    // From 6.0 the bars take a shadow image; an empty one hides the hairline under every bar.
    if (ui::systemVersionAtLeast("6.0"))
        ui::NavigationBar::appearance().setShadowImage(std::make_shared<ui::Image>());
    return stack;
}

HXSlideNavigationControllerPtr initSlideNaviController() {
    return initSlideNaviController(tabScreensFactory()());
}

void showInWindow(ui::Window& window, const HXSlideNavigationControllerPtr& stack, bool showWindow) {
    if (!ui::systemVersionAtLeast("7.0")) ui::Application::sharedApplication().setStatusBarHidden(false);
    window.setRootViewController(stack);
    window.setBackgroundColor(ui::Color::blackColor());
    if (showWindow) window.makeKeyAndVisible();
}

std::shared_ptr<HXTabViewController> tabViewController(const HXSlideNavigationControllerPtr& stack) {
    if (!stack || stack->viewControllers().empty()) return nullptr;
    // Null when the front controller is not an HXTabViewController.
    return std::dynamic_pointer_cast<HXTabViewController>(stack->viewControllers().front());
}

}  // namespace HXMainView
