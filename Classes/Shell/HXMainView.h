#pragma once
// The main view as the application delegate launches it: the slide navigation stack whose root is the tab
// container with the app's three icon tabs, the second (the study material) shown. The tab screens belong to
// the list and account libraries above this one; the code that links them hands them in, directly or through
// the factory below. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Hook.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/HXTabViewController.h"
#include "Shell/HXViewController.h"

namespace ui {
class Window;
}

namespace HXMainView {

// Makes the tab screens in tab order: the recommendation list (channel "4"), the study-material list
// (channel "1") and the personal centre. They belong to the libraries above the shell; the app installs the
// factory at launch.
ns::Hook<std::vector<HXViewControllerPtr>()>& tabScreensFactory();

// The tab icons, normal and selected, in tab order.
struct TabIcons {
    const char* iconName;
    const char* selectedIconName;
};
inline constexpr TabIcons kTabIcons[] = {
    {"tabbar_recommand", "tabbar_recommand_hl"},
    {"tabbar_dunmar", "tabbar_dunmar_hl"},
    {"tabbar_setting", "tabbar_setting_hl"},
};

// Dresses the screen's tab item: the icon, the selected icon (also as the highlighted one), the title, and
// the title colours 0x555555 and 0xF84C4B. Returns the screen; nothing happens without one.
HXViewControllerPtr createTabBarItemForViewController(const HXViewControllerPtr& controller,
                                                      const std::string& selectedImage,
                                                      const std::string& tabIconName,
                                                      const std::optional<std::string>& tabTitle);

// Dresses the screens with the tab icons (no titles), puts them in a tab container and the container at the
// bottom of a new stack. From system 6.0 every navigation bar made afterwards draws no hairline.
HXSlideNavigationControllerPtr initSlideNaviController(const std::vector<HXViewControllerPtr>& tabScreens);
// The same with the screens of the installed factory.
HXSlideNavigationControllerPtr initSlideNaviController();

// The stack becomes the window's root on a black window (made key and visible when asked); below 7.0 the
// status bar is shown first.
void showInWindow(ui::Window& window, const HXSlideNavigationControllerPtr& stack, bool showWindow = true);

// The tab container at the bottom of a stack, if that is what is there.
std::shared_ptr<HXTabViewController> tabViewController(const HXSlideNavigationControllerPtr& stack);

}  // namespace HXMainView
