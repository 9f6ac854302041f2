#pragma once
// ui::ViewController: a screen. Its view loads lazily; the platform sends appearance calls only to window
// roots, modal presentations and explicit appearance transitions, forwarding them to screens whose root views
// sit directly in the controller's view. Made with std::make_shared. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Hook.h"
#include "Render/Geometry.h"
#include "UIKit/Responder.h"

namespace ui {

class NavigationController;
class NavigationItem;
class View;
class ViewController;
using ViewControllerPtr = std::shared_ptr<ViewController>;

enum InterfaceOrientation : long {
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};

enum InterfaceOrientationMask : unsigned long {
    UIInterfaceOrientationMaskPortrait = 1 << 1,
    UIInterfaceOrientationMaskLandscapeLeft = 1 << 4,
    UIInterfaceOrientationMaskLandscapeRight = 1 << 3,
    UIInterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
    UIInterfaceOrientationMaskLandscape = (1 << 4) | (1 << 3),
    UIInterfaceOrientationMaskAll = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4),
    UIInterfaceOrientationMaskAllButUpsideDown = (1 << 1) | (1 << 3) | (1 << 4),
};

enum ModalTransitionStyle : long {
    UIModalTransitionStyleCoverVertical = 0,
    UIModalTransitionStyleFlipHorizontal = 1,
    UIModalTransitionStyleCrossDissolve = 2,
    UIModalTransitionStylePartialCurl = 3,
};

enum ModalPresentationStyle : long {
    UIModalPresentationFullScreen = 0,
    UIModalPresentationPageSheet = 1,
    UIModalPresentationFormSheet = 2,
    UIModalPresentationCurrentContext = 3,
};

enum RectEdge : unsigned long {
    UIRectEdgeNone = 0,
    UIRectEdgeTop = 1,
    UIRectEdgeLeft = 2,
    UIRectEdgeBottom = 4,
    UIRectEdgeRight = 8,
    UIRectEdgeAll = 15,
};

class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;
    std::string className() const override { return "UIViewController"; }

    // --- The view. Reading it loads it: loadView, then viewDidLoad.
    std::shared_ptr<View> view();
    void setView(std::shared_ptr<View> view);
    bool isViewLoaded() const { return view_ != nullptr; }
    // Default: a plain view with the screen's bounds (from "7.0"; below it the area under a visible status
    // bar), autoresizing flexible width and height.
    virtual void loadView();
    virtual void viewDidLoad() {}
    // Below "6.0" a memory warning releases the view of a controller off-screen and calls this.
    virtual void viewWillUnload() {}
    virtual void viewDidUnload() {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning();

    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    // --- Naming and bars
    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title);
    // Made on first use.
    virtual std::shared_ptr<NavigationItem> navigationItem();
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    // The nearest NavigationController among this controller and its parents (a navigation controller's own
    // answer is its parent's).
    std::shared_ptr<NavigationController> navigationController() const;
    // Stored from "7.0" and not acted on: views extend under the bars unless the app moves them.
    unsigned long edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(unsigned long edges) { edgesForExtendedLayout_ = edges; }
    bool automaticallyAdjustsScrollViewInsets() const { return automaticallyAdjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) {
        automaticallyAdjustsScrollViewInsets_ = adjusts;
    }
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes) { extendedLayoutIncludesOpaqueBars_ = includes; }
    bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
    void setWantsFullScreenLayout(bool wants) { wantsFullScreenLayout_ = wants; }
    Size contentSizeForViewInPopover() const { return contentSizeForViewInPopover_; }
    void setContentSizeForViewInPopover(Size size) { contentSizeForViewInPopover_ = size; }

    // --- Containment
    const std::vector<ViewControllerPtr>& childViewControllers() const { return children_; }
    ViewControllerPtr parentViewController() const { return parent_.lock(); }
    // Sends the child willMoveToParentViewController(this) first.
    virtual void addChildViewController(const ViewControllerPtr& child);
    // Sends didMoveToParentViewController(none).
    virtual void removeFromParentViewController();
    virtual void willMoveToParentViewController(const ViewControllerPtr& /*parent*/) {}
    virtual void didMoveToParentViewController(const ViewControllerPtr& /*parent*/) {}
    // will-appear / will-disappear now, the matching did-call at endAppearanceTransition; no filtering.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // With YES the platform forwards appearance calls to this controller's children whose views lie in its
    // view.
    virtual bool shouldAutomaticallyForwardAppearanceMethods();
    virtual bool shouldAutomaticallyForwardRotationMethods() { return true; }
    virtual bool automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers() { return true; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }

    // --- Modal presentation. The presented view covers the presenter's window (animated: slides up in 0.3
    // s).
    virtual void presentViewController(const ViewControllerPtr& controller, bool animated,
                                       std::function<void()> completion = {});
    // On a presenter: dismisses everything it presented. On a presented controller: asks its presenter.
    virtual void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    void presentModalViewController(const ViewControllerPtr& controller, bool animated) {
        presentViewController(controller, animated, {});
    }
    void dismissModalViewControllerAnimated(bool animated) { dismissViewControllerAnimated(animated, {}); }
    // What this controller (or the parent presenting for it) presents.
    ViewControllerPtr presentedViewController() const;
    ViewControllerPtr modalViewController() const { return presentedViewController(); }
    ViewControllerPtr presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { modalTransitionStyle_ = style; }
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }

    // --- Rotation questions: asked, but the screen stays portrait.
    // The answer of a controller that does not override shouldAutorotate: YES, or the rule the app installs
    // at launch for all its controllers.
    static ns::Hook<bool(const ViewController&)>& defaultAutorotation();
    virtual bool shouldAutorotate();
    virtual unsigned long supportedInterfaceOrientations() { return UIInterfaceOrientationMaskPortrait; }
    virtual bool shouldAutorotateToInterfaceOrientation(long orientation) {
        return orientation == UIInterfaceOrientationPortrait;
    }
    virtual long preferredInterfaceOrientationForPresentation() { return UIInterfaceOrientationPortrait; }
    long interfaceOrientation() const { return UIInterfaceOrientationPortrait; }
    // From "7.0"; asked by nobody, stored for the app's overrides.
    virtual long preferredStatusBarStyle() { return 0; }
    virtual bool prefersStatusBarHidden() { return false; }
    void setNeedsStatusBarAppearanceUpdate() {}

    // --- Responder chain: the view's superview (the window for a root), else the parent or presenter.
    ResponderPtr nextResponder() const override;

    // The screens an appearance call sent to this controller reaches too: with forwarding on, its children
    // whose views lie in its view (child order), then the controllers whose root views are direct subviews of
    // its view but which are not its children (subview order).
    std::vector<ViewControllerPtr> appearanceForwardingTargets();

private:
    friend class View;
    friend class Window;
    friend class NavigationController;
    friend struct AppearanceDelivery;
    friend struct ModalPresentation;

    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    bool hidesBottomBarWhenPushed_ = false;
    unsigned long edgesForExtendedLayout_ = UIRectEdgeAll;
    bool automaticallyAdjustsScrollViewInsets_ = true;
    bool extendedLayoutIncludesOpaqueBars_ = false;
    bool wantsFullScreenLayout_ = false;
    Size contentSizeForViewInPopover_{320, 1100};

    std::weak_ptr<ViewController> parent_;
    std::vector<ViewControllerPtr> children_;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    ViewControllerPtr presented_;
    std::weak_ptr<ViewController> presenting_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    ModalTransitionStyle modalTransitionStyle_ = UIModalTransitionStyleCoverVertical;
    ModalPresentationStyle modalPresentationStyle_ = UIModalPresentationFullScreen;

    // Where this controller's view sat while a full-screen presentation covered it.
    std::weak_ptr<View> coveredSuperview_;
    long coveredIndex_ = 0;

    int pendingAppearance_ = 0;  // 1 appearing, -1 disappearing, between begin and end of a transition
    bool pendingAnimated_ = false;
};

// The platform's appearance calls: sends the call to the controller, then on to each of its
// appearanceForwardingTargets() (its children, then the controllers whose root views lie in its view), which
// forward it the same way, so a whole tree of screens hears it, parents first.
enum class AppearanceCall { WillAppear, DidAppear, WillDisappear, DidDisappear };
void sendAppearanceCall(const ViewControllerPtr& controller, AppearanceCall call, bool animated);

}  // namespace ui
