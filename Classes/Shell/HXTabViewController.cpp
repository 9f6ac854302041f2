/*
 * Holds the tab screens as children, shows the selected one's view beneath a tab bar built in
 * viewDidLoad, and turns each tab touch into either a switch of screen or a repeat-touch message.
 * setViewControllers loads the view first so the tab bar exists, attaches every screen, hands the
 * base screens' tab items to the bar, then selects kInitialTab. Appearance calls are passed on by
 * hand. setSelectedIndex brackets a switch with begin and end transitions while the container is
 * in a window. The container's own will and did calls reach the selected screen only while the
 * container is the top of the slide stack, and forwarded_ pairs each begin with its end.
 */
#include "Shell/HXTabViewController.h"

#include "Foundation/NotificationCenter.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIViewControllerViewControllerContainerment.h"
#include "UIKit/NavigationController.h"
#include "UIKit/Window.h"

namespace Containment = UIViewControllerViewControllerContainerment;

namespace {

// The second tab is the one shown at start (the study material).
constexpr unsigned long kInitialTab = 1;

// The screen that hears a tab message: the top of a platform navigation controller when it is what shows.
ui::ViewControllerPtr tabMessageTarget(const ui::ViewControllerPtr& screen) {
    // When the top screen is not also the visible one, nullptr comes back, so neither tab listener
    // hears the message.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(screen)) {
        auto top = navigation->topViewController();
        return top && top == navigation->visibleViewController() ? top : nullptr;
    }
    // Any other screen is its own target.
    return screen;
}

}  // namespace

HXTabViewController::HXTabViewController() {
    setHasNavigationBar(false);
    setHasRightViewController(false);
    // viewDidLoad reads this once to place the bar, so a later setTabBarHeight does not move a bar
    // already built.
    tabBarHeight_ = 49;
    // No screen is shown until setViewControllers selects one.
    selectedIndex_ = HXNotFound;
    // The container keeps its view: it is the main view.
    setReleaseViewWhileMemoryWarning(false);
}

ui::ViewControllerPtr HXTabViewController::screenAt(unsigned long index) const {
    // Any out-of-range index, including on an empty list, gives nullptr rather than failing.
    return index < viewControllers_.size() ? viewControllers_[index] : nullptr;
}

ui::ViewControllerPtr HXTabViewController::selectedViewController() const {
    // Checked first so the not-found marker never reaches the vector as an index.
    if (selectedIndex_ == HXNotFound) return nullptr;
    return screenAt(selectedIndex_);
}

void HXTabViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    // The bar spans the width along the bottom edge: with bounds 320×480 and height 49 it gets
    // frame (0, 431, 320, 49).
    ui::Rect bounds = view()->bounds();
    customTabBar_ = std::make_shared<HXTabBar>(
        ui::Rect{0, bounds.size.height - tabBarHeight_, bounds.size.width, tabBarHeight_});
    customTabBar_->setAnimateSelection(false);
    // With the container as delegate, every touch on the bar arrives in tabBar(…) below.
    customTabBar_->setDelegate(sharedAs<HXTabViewController>());
    customTabBar_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth |
                                       ui::UIViewAutoresizingFlexibleHeight);
    view()->addSubview(customTabBar_);
}

void HXTabViewController::setViewControllers(const std::vector<ui::ViewControllerPtr>& viewControllers) {
    // Forces the view to load, so viewDidLoad has built customTabBar_ before setItems below uses
    // it.
    view();
    // The same non-empty list again is ignored; an empty list always passes and clears the
    // selection.
    if (!viewControllers_.empty() && viewControllers == viewControllers_) return;
    viewControllers_ = viewControllers;
    // Reset first so setSelectedIndex sees no earlier selection and always switches to
    // kInitialTab.
    selectedIndex_ = HXNotFound;
    if (viewControllers_.empty()) return;

    auto self = sharedAs<HXTabViewController>();
    std::vector<HXTabBarItemPtr> items;
    items.reserve(5);
    for (const auto& screen : viewControllers_) {
        // Each screen is attached and then told its new parent, the order the platform's
        // containment calls expect.
        Containment::hx_addChildViewController(*this, screen);
        screen->didMoveToParentViewController(self);
        // Only base screens have a tab item, so a list with others no longer lines up with the items.
        if (auto base = std::dynamic_pointer_cast<HXViewController>(screen))
            items.push_back(base->customTabBarItem());
    }
    customTabBar_->setItems(items, false);
    // With fewer than two screens index 1 is out of range, so nothing is shown and selectedIndex()
    // stays HXNotFound.
    setSelectedIndex(kInitialTab);
}

void HXTabViewController::setSelectedIndex(unsigned long index) {
    if (index >= viewControllers_.size() || index == selectedIndex_) return;
    ui::ViewControllerPtr old = selectedIndex_ == HXNotFound ? nullptr : screenAt(selectedIndex_);
    selectedIndex_ = index;
    ui::ViewControllerPtr shown = screenAt(index);

    auto container = view();
    // The screen fills the whole container, so its bottom 49 points lie under the tab bar rather
    // than beside it.
    shown->view()->setFrame(container->bounds());
    // Transitions are sent only while in a window; before that, the container's own viewWillAppear
    // forwarding covers the selected screen.
    bool inWindow = container->window() != nullptr;
    if (inWindow) {
        shown->beginAppearanceTransition(true, false);
        if (old) old->beginAppearanceTransition(false, false);
    }
    // Inserting below the bar keeps it visible over the new screen; a bar swapped in with
    // setCustomTabBar and not in this view leaves the screen simply added on top.
    if (customTabBar_ && customTabBar_->superview() == container)
        container->insertSubviewBelow(shown->view(), customTabBar_);
    else
        container->addSubview(shown->view());
    if (old && old != shown) old->view()->removeFromSuperview();
    if (inWindow) {
        shown->endAppearanceTransition();
        if (old) old->endAppearanceTransition();
    }
    container->setNeedsLayout();
}

void HXTabViewController::setSlideNavigationController(
    const std::shared_ptr<HXSlideNavigationController>& container) {
    HXViewController::setSlideNavigationController(container);
    // Each base screen gets the same stack, so stack calls made from inside a tab reach it.
    for (const auto& screen : viewControllers_)
        if (auto base = std::dynamic_pointer_cast<HXViewController>(screen))
            base->setSlideNavigationController(container);
}

// --- Appearance forwarding

bool HXTabViewController::isStackTop() const {
    auto stack = slideNavigationController();
    return stack && stack->currentViewController().get() == this;
}

void HXTabViewController::beginForwarding(bool appearing, bool animated) {
    // A container covered by a pushed screen passes nothing on.
    if (!isStackTop()) return;
    auto selected = selectedViewController();
    if (!selected) return;
    selected->beginAppearanceTransition(appearing, animated);
    // Held weakly so endForwarding ends exactly this screen even if the selection changes before
    // the did-call.
    forwarded_ = selected;
}

void HXTabViewController::endForwarding() {
    // A will-call passed on gets its did-call even when another screen has become the top since (a push
    // over the container is the top by the time it ends).
    auto selected = forwarded_.lock();
    // Cleared before the call, so a second did-call without a new will-call ends nothing.
    forwarded_.reset();
    if (selected) selected->endAppearanceTransition();
}

void HXTabViewController::viewWillAppear(bool animated) {
    HXViewController::viewWillAppear(animated);
    beginForwarding(true, animated);
}

void HXTabViewController::viewDidAppear(bool animated) {
    HXViewController::viewDidAppear(animated);
    endForwarding();
}

void HXTabViewController::viewWillDisappear(bool animated) {
    HXViewController::viewWillDisappear(animated);
    beginForwarding(false, animated);
}

void HXTabViewController::viewDidDisappear(bool animated) {
    HXViewController::viewDidDisappear(animated);
    endForwarding();
}

// --- Touches on the tab bar

void HXTabViewController::tabBar(HXTabBar& /*tabBar*/, unsigned long index, const HXTabBarItemPtr& /*item*/) {
    ui::ViewControllerPtr screen = screenAt(index);
    // A touch on another tab switches, messages the new screen and posts the notification; a touch
    // on the shown tab only sends the repeat message.
    if (index != selectedIndex_) {
        setSelectedIndex(index);
        auto target = tabMessageTarget(screen);
        // A screen opts in by deriving from the listener interface; tabMessageTarget looks through
        // a navigation controller to its top screen.
        if (auto* listener = dynamic_cast<HXTabViewControllerChangeSelectTap*>(target.get()))
            listener->tabViewControllerChangeSelectTap(*this);
        ns::NotificationCenter::defaultCenter().post(HXTabViewControllerDidChangeNotification,
                                                     ns::NotificationObject(sharedAs<HXTabViewController>()));
        return;
    }
    if (viewControllers_.empty()) return;
    auto target = tabMessageTarget(screen);
    if (auto* listener = dynamic_cast<HXTabViewControllerSingleTap*>(target.get()))
        listener->tabViewControllerSingleTap(*this);
}

void HXTabViewController::releaseChildViewControllers() {
    // Taken as a copy, since removing each child changes childViewControllers() during the loop.
    auto children = childViewControllers();
    for (const auto& child : children) {
        // The will-move call comes before the removal, the platform's order for detaching a child.
        child->willMoveToParentViewController(nullptr);
        Containment::hx_removeFromParentViewController(*child);
    }
}
