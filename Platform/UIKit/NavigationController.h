#pragma once
// A minimal navigation stack: push, pop and the stack itself, with the appearance calls a platform container
// sends. The app's own slide stack does not use it; routing helpers do.

#include <memory>
#include <vector>

#include "UIKit/ViewController.h"

namespace ui {

class NavigationController : public ViewController {
public:
    NavigationController() = default;
    // The root learns its parent when the stack's view loads (a constructor cannot hand itself out); create()
    // wires it at once.
    explicit NavigationController(const ViewControllerPtr& root);
    static std::shared_ptr<NavigationController> create(const ViewControllerPtr& root);
    std::string className() const override { return "UINavigationController"; }

    virtual void pushViewController(const ViewControllerPtr& controller, bool animated);
    // None when only the root is left.
    virtual ViewControllerPtr popViewControllerAnimated(bool animated);
    // The controllers taken off.
    virtual std::vector<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);
    virtual std::vector<ViewControllerPtr> popToViewController(const ViewControllerPtr& controller,
                                                               bool animated);
    std::vector<ViewControllerPtr> viewControllers() const { return childViewControllers(); }
    virtual void setViewControllers(const std::vector<ViewControllerPtr>& controllers, bool animated);
    ViewControllerPtr topViewController() const;
    // What it presents, else the top.
    ViewControllerPtr visibleViewController() const;

    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);
    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void loadView() override;

private:
    void adoptPendingRoot();
    void show(const ViewControllerPtr& incoming, const ViewControllerPtr& outgoing, bool animated);
    bool isOnScreen();

    std::weak_ptr<ViewController> pendingRoot_;  // the root given at construction, not yet told its parent
    bool toolbarHidden_ = true;
    bool navigationBarHidden_ = false;
};

}  // namespace ui
