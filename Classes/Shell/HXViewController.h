#pragma once
// HXViewController: the base of every screen. Screens live on the slide navigation stack, not in a platform
// navigation controller, so each screen owns its navigation bar: made on first need, laid at the top of the
// screen's view and filled through the screen's own navigationItem(). The class also keeps an optional
// toolbar at the bottom, a mask view over everything (the stack fades it while the screen lies under a moving
// one), the flags the stack reads, the back-pointer to the stack, a tab item for the tab bar and a stable
// identifier. Subclasses override the view hooks and call the base. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Value.h"
#include "Render/Color.h"
#include "Render/Image.h"
#include "Shell/HXSlideNavigationControllerDelegate.h"
#include "Shell/HXTabBarItem.h"
#include "Shell/HXView.h"
#include "UIKit/ViewController.h"

namespace ui {
class BarButtonItem;
class NavigationBar;
class NavigationItem;
class Toolbar;
}  // namespace ui

class HXSlideController;
class HXSlideNavigationController;
class HXViewController;
using HXViewControllerPtr = std::shared_ptr<HXViewController>;

class HXViewController : public ui::ViewController,
                         public HXViewDelegate,
                         public HXSlideNavigationControllerDelegate {
public:
    HXViewController();
    ~HXViewController() override;
    std::string className() const override { return "HXViewController"; }

    // "identifier_" and the screen's address: unique among live screens; the stacks key their frame
    // observations by it.
    const std::string& identifier() const { return identifier_; }

    // --- Flags. The bar flag is read when the view loads, so a screen without a bar says so before.
    bool hasNavigationBar() const { return hasNavigationBar_; }
    void setHasNavigationBar(bool has) { hasNavigationBar_ = has; }
    bool hasToolbar() const { return hasToolbar_; }
    void setHasToolbar(bool has) { hasToolbar_ = has; }
    // Whether a leftward drag may bring in rightViewController(); no screen offers one.
    bool hasRightViewController() const { return hasRightViewController_; }
    void setHasRightViewController(bool has) { hasRightViewController_ = has; }
    // Whether the swipe-back may move this screen while it is on top; screens turn it off while an overlay
    // is up.
    bool isPanValid() const { return isPanValid_; }
    void setIsPanValid(bool valid) { isPanValid_ = valid; }
    // Whether the stack lets this screen choose its orientations.
    bool canRotate() const { return canRotate_; }
    void setCanRotate(bool canRotate) { canRotate_ = canRotate; }
    bool releaseViewWhileMemoryWarning() const { return releaseViewWhileMemoryWarning_; }
    void setReleaseViewWhileMemoryWarning(bool release) { releaseViewWhileMemoryWarning_ = release; }
    bool navigationItemPushed() const { return navigationItemPushed_; }
    void setNavigationItemPushed(bool pushed) { navigationItemPushed_ = pushed; }

    // --- Heights. The bar is 64 points from system 7.0 (it reaches under the status bar), 44 before; both
    // read 0 while the screen has no such bar.
    double navigationBarHeight() const { return hasNavigationBar_ ? navigationBarHeight_ : 0; }
    void setNavigationBarHeight(double height) { navigationBarHeight_ = height; }
    double toolbarHeight() const { return hasToolbar_ ? toolbarHeight_ : 0; }
    void setToolbarHeight(double height) { toolbarHeight_ = height; }
    // Between the bar and the toolbar.
    ui::Rect subviewFrame();

    // --- The own bars and the mask view.
    const std::shared_ptr<ui::NavigationBar>& navigationBar() const { return navigationBar_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    const ui::ViewPtr& maskView() const { return maskView_; }
    // The screen's item, pushed onto its own bar on first use (which makes the bar), so what a screen sets
    // on it shows in that bar. A screen without a bar gets the item and no bar.
    std::shared_ptr<ui::NavigationItem> navigationItem() override;
    // Makes the bar (HXNavigationBar from system 7.0, HXOldNavigationBar before) and adds it once the view
    // is loaded.
    virtual void setupNavigationBar();
    virtual void setupToolbar();
    virtual void setupMaskView();
    const std::vector<std::shared_ptr<ui::BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<std::shared_ptr<ui::BarButtonItem>> items);
    void setToolbarItems(std::vector<std::shared_ptr<ui::BarButtonItem>> items, bool animated);
    // Passed on to the bar or toolbar when it exists.
    void setNavigationBarTintColor(std::optional<ui::Color> color);
    void setNavigationBarBackgroundImage(ui::ImagePtr image);
    void setToolbarTintColor(std::optional<ui::Color> color);
    void setToolbarBackgroundImage(ui::ImagePtr image);

    // --- Containers
    std::shared_ptr<HXSlideNavigationController> slideNavigationController() const {
        return slideNavigationController_.lock();
    }
    // The tab container overrides it to hand the stack on to its tab screens.
    virtual void setSlideNavigationController(const std::shared_ptr<HXSlideNavigationController>& container);
    // The drawer container the screen belongs to; nothing makes one, so it stays none.
    std::shared_ptr<HXSlideController> slideController() const { return slideController_.lock(); }
    void setSlideController(const std::shared_ptr<HXSlideController>& controller) {
        slideController_ = controller;
    }
    // A screen a leftward drag would bring in; none.
    virtual HXViewControllerPtr rightViewController() { return nullptr; }
    // The message variants of the stack deliver here; nothing by default.
    virtual void handleMessage(const ns::Value& /*message*/, const HXViewControllerPtr& /*viewController*/) {}
    // The screen's button in the tab bar, made on first read.
    HXTabBarItemPtr customTabBarItem();
    void setCustomTabBarItem(HXTabBarItemPtr item) { customTabBarItem_ = std::move(item); }

    // --- View life
    // The platform's view, exchanged for an HXView that reports to the screen.
    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void didReceiveMemoryWarning() override;
    void handleMemoryWarning();
    // YES only for a loaded view that is off screen and presents nothing, when the screen allows it.
    bool shouldReleaseView();
    // The memory-warning hook of the subclasses; nothing here.
    virtual void cleanupViews(bool /*release*/) {}

    // --- HXViewDelegate: keeps the bar, the toolbar and the mask view on top, in that order upwards.
    void viewDidAddSubview(const ui::ViewPtr& subview) override;
    void viewDidBringSubviewToFront(const ui::ViewPtr& subview) override;

private:
    // Adds a view of the screen's own to its root view without reporting it.
    void addOwnSubview(const ui::ViewPtr& view);
    void bringOwnViewsToFront();
    // The bars as views, and the parts of the view life that touch them.
    ui::ViewPtr navigationBarView() const;
    ui::ViewPtr toolbarView() const;
    void applyDefaultNavigationBarStyle();
    void applyDefaultToolbarStyle();
    void dropBarsWithView();

    std::string identifier_;
    bool hasNavigationBar_ = true;
    bool hasToolbar_ = false;
    bool hasRightViewController_ = false;
    bool navigationItemPushed_ = false;
    double navigationBarHeight_ = 64;
    double toolbarHeight_ = 44;
    bool isPanValid_ = true;
    bool canRotate_ = false;
    bool releaseViewWhileMemoryWarning_ = true;

    ui::ViewPtr maskView_;
    std::shared_ptr<ui::NavigationBar> navigationBar_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::vector<std::shared_ptr<ui::BarButtonItem>> toolbarItems_;
    std::weak_ptr<HXSlideController> slideController_;
    std::weak_ptr<HXSlideNavigationController> slideNavigationController_;
    HXTabBarItemPtr customTabBarItem_;
};
