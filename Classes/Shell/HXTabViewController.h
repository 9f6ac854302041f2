#pragma once
// HXTabViewController: the screen at the bottom of the window's slide navigation stack. It holds the tab
// screens as platform children, shows one at a time under the tab bar along its bottom edge, switches when a
// tab is touched, tells the shown screen when its tab is touched again, and announces every change of tab.
// It has no navigation bar of its own; each tab screen brings its own. Main thread.

#include <memory>
#include <vector>

#include "Shell/HXTabBar.h"
#include "Shell/HXViewController.h"

class HXTabViewController;

// Posted on the main thread, object the container, no user information, each time the user touches a tab
// other than the selected one.
inline constexpr const char* HXTabViewControllerDidChangeNotification =
    "HXTabViewControllerDidChangeNotification";

// tabViewControllerSingleTap: — the tab of the shown screen was touched again.
class HXTabViewControllerSingleTap {
public:
    virtual ~HXTabViewControllerSingleTap() = default;
    virtual void tabViewControllerSingleTap(HXTabViewController& tabViewController) = 0;
};

// tabViewControllerChangeSelectTap: — the user touched this screen's tab and it became the shown one.
class HXTabViewControllerChangeSelectTap {
public:
    virtual ~HXTabViewControllerChangeSelectTap() = default;
    virtual void tabViewControllerChangeSelectTap(HXTabViewController& tabViewController) = 0;
};

class HXTabViewController : public HXViewController, public HXTabBarDelegate {
public:
    HXTabViewController();
    std::string className() const override { return "HXTabViewController"; }

    // The tab screens in tab order (a copy).
    std::vector<ui::ViewControllerPtr> viewControllers() const { return viewControllers_; }
    // Installs the screens as children, gives the tab bar their items and shows the second screen. The list
    // already held changes nothing; an empty one shows nothing.
    void setViewControllers(const std::vector<ui::ViewControllerPtr>& viewControllers);

    // HXNotFound while no screen is shown.
    unsigned long selectedIndex() const { return selectedIndex_; }
    // Shows that screen under the tab bar, with appearance calls while the container is in a window. An index
    // out of range or the current one does nothing.
    void setSelectedIndex(unsigned long index);
    // The screen at selectedIndex(), none before the first selection.
    ui::ViewControllerPtr selectedViewController() const;
    // A plain store, read by nothing.
    void setSelectedViewController(const ui::ViewControllerPtr& controller) { storedSelected_ = controller; }

    const HXTabBarPtr& customTabBar() const { return customTabBar_; }
    void setCustomTabBar(HXTabBarPtr tabBar) { customTabBar_ = std::move(tabBar); }
    double tabBarHeight() const { return tabBarHeight_; }
    void setTabBarHeight(double height) { tabBarHeight_ = height; }
    // Never written.
    unsigned long lastSelectedIndex() const { return 0; }

    // Also hands the stack to every tab screen.
    void setSlideNavigationController(const std::shared_ptr<HXSlideNavigationController>& container) override;

    void viewDidLoad() override;
    // The shown tab screen hears the container's appearance calls while the container is the stack's top;
    // a will-call passed on is always followed by its did-call.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutomaticallyForwardAppearanceMethods() override { return false; }
    bool automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers() override { return false; }
    bool shouldAutomaticallyForwardRotationMethods() override { return false; }

    // HXTabBarDelegate: a change of tab, or a second touch on the shown one.
    void tabBar(HXTabBar& tabBar, unsigned long index, const HXTabBarItemPtr& item) override;

    // Detaches every child screen.
    void releaseChildViewControllers();

private:
    bool isStackTop() const;
    ui::ViewControllerPtr screenAt(unsigned long index) const;
    void beginForwarding(bool appearing, bool animated);
    void endForwarding();

    std::vector<ui::ViewControllerPtr> viewControllers_;
    unsigned long selectedIndex_ = HXNotFound;
    std::weak_ptr<ui::ViewController> storedSelected_;
    HXTabBarPtr customTabBar_;
    double tabBarHeight_ = 49;
    // The tab screen that heard a will-call and waits for its did-call.
    std::weak_ptr<ui::ViewController> forwarded_;
};

using HXTabViewControllerPtr = std::shared_ptr<HXTabViewController>;
