/*
 * Implements the controller side of the view tree: loading the view lazily and releasing it on
 * memory warnings, naming, parent and child containment, forwarding of appearance calls, modal
 * presentation and the responder chain. A registry of live controllers feeds memory warnings.
 * Appearance calls go to a controller and then, recursively, to the targets chosen by
 * appearanceForwardingTargets. Presenting and dismissing are routed to the root of the containment
 * tree and carried out by ModalPresentation. It sends the will-calls at once and the did-calls
 * from a finish closure, run either from an animation completion or through the animation engine,
 * and shares the presented, presenting, covered-view and being-presented or being-dismissed state
 * with the accessors below.
 */
#include "UIKit/ViewController.h"

#include <algorithm>

#include "Foundation/Log.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "UIKit/AnimationEngine.h"
#include "UIKit/Application.h"
#include "UIKit/Device.h"
#include "UIKit/NavigationController.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "UIKit/View.h"
#include "UIKit/Window.h"

namespace ui {

namespace {

// Every live controller in creation order, for memory warnings. Raw pointers: each removes itself when it
// goes.
std::vector<ViewController*>& liveControllers() {
    // A function-local static is built on first call, so a controller constructed during static
    // initialisation still finds the list.
    static std::vector<ViewController*> controllers;
    return controllers;
}

// Empty when no shared_ptr owns the controller yet (in its constructor) or any longer, so each
// caller must check the result or cope with null.
ViewControllerPtr sharedController(ViewController* controller) {
    return std::dynamic_pointer_cast<ViewController>(controller->weak_from_this().lock());
}

void invoke(ViewController& controller, AppearanceCall call, bool animated) {
    switch (call) {
        case AppearanceCall::WillAppear:
            controller.viewWillAppear(animated);
            break;
        case AppearanceCall::DidAppear:
            controller.viewDidAppear(animated);
            break;
        case AppearanceCall::WillDisappear:
            controller.viewWillDisappear(animated);
            break;
        case AppearanceCall::DidDisappear:
            controller.viewDidDisappear(animated);
            break;
    }
}

// Follows parent links to the root; the argument must not be null, and a controller with no parent
// is returned as is.
ViewControllerPtr topmostAncestor(ViewControllerPtr controller) {
    while (auto parent = controller->parentViewController()) controller = parent;
    return controller;
}

}  // namespace

namespace detail {
// Memory warnings reach every controller with a loaded view, in creation order.
void sendMemoryWarningToControllers() {
    // Iterates a copy because a warning handler may destroy controllers, whose destructors edit
    // the live list. The check below skips any that died earlier in this loop.
    auto snapshot = liveControllers();
    for (ViewController* controller : snapshot) {
        auto& live = liveControllers();
        if (std::find(live.begin(), live.end(), controller) == live.end()) continue;
        // The strong reference keeps the controller alive through its handler; controllers not
        // owned by a shared_ptr are skipped.
        auto keep = sharedController(controller);
        if (keep && keep->isViewLoaded()) keep->didReceiveMemoryWarning();
    }
}
}  // namespace detail

// Depth-first, with each controller called before its targets. For example, WillAppear on a
// container whose child's view sits inside the container's view reaches the container first, then
// the child.
void sendAppearanceCall(const ViewControllerPtr& controller, AppearanceCall call, bool animated) {
    if (!controller) return;
    NS_ASSERT_MAIN_THREAD();
    invoke(*controller, call, animated);
    for (const auto& target : controller->appearanceForwardingTargets())
        sendAppearanceCall(target, call, animated);
}

ViewController::ViewController() {
    liveControllers().push_back(this);
}

ViewController::~ViewController() {
    auto& live = liveControllers();
    // Erase-remove drops every entry for this controller, not just the first.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// --- View

std::shared_ptr<View> ViewController::view() {
    NS_ASSERT_MAIN_THREAD();
    if (!view_) {
        loadView();
        // Called non-virtually as a fallback when an override of loadView set no view, so view()
        // never returns null.
        if (!view_) ViewController::loadView();
        // Runs once per load, and again after didReceiveMemoryWarning has unloaded the view and it
        // is next asked for.
        viewDidLoad();
    }
    // A view set in a constructor could not be told its controller then.
    if (view_->viewController_.expired()) view_->viewController_ = sharedController(this);
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // Only clears the back-link if it still names this controller, so a view already handed to
    // another controller keeps its new owner.
    if (view_ && view_->viewController_.lock().get() == this) view_->viewController_.reset();
    view_ = std::move(view);
    if (view_) view_->viewController_ = std::dynamic_pointer_cast<ViewController>(weak_from_this().lock());
}

void ViewController::loadView() {
    Rect frame = Screen::mainScreen().bounds();
    // Before "7.0" a screen starts under the status bar.
    if (!systemVersionAtLeast("7.0")) frame = Screen::mainScreen().applicationFrame();
    auto view = View::create(frame);
    // Flexible width and height let the root view follow the autoresizing of whatever superview it
    // is put into.
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(view);
}

void ViewController::didReceiveMemoryWarning() {
    // Before "6.0" the view of a screen that is not showing is let go, and loads again when next asked for.
    if (systemVersionAtLeast("6.0")) return;
    // Only a view that is off-screen (not in any window) is released.
    if (!view_ || view_->window()) return;
    viewWillUnload();
    // Detached first so the superview does not keep the released view in its tree.
    if (view_->superview()) view_->removeFromSuperview();
    setView(nullptr);
    viewDidUnload();
}

// --- Naming

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    if (navigationItem_) navigationItem_->setTitle(title_);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Starts at the parent, so a navigation controller never reports itself.
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parent)) return navigation;
    return nullptr;
}

// --- Containment

void ViewController::addChildViewController(const ViewControllerPtr& child) {
    NS_ASSERT_MAIN_THREAD();
    // Ignores null, self and an existing child, so children_ never holds duplicates.
    if (!child || child.get() == this || child->parentViewController().get() == this) return;
    // Reparenting first detaches the child from its old parent, which sends that parent's
    // didMove(nullptr) sequence.
    if (child->parentViewController()) child->removeFromParentViewController();
    auto self = sharedController(this);
    // movingToParent_ is true only during willMove, and parent_ is set after it, so the hook still
    // sees the child with no parent.
    child->movingToParent_ = true;
    child->willMoveToParentViewController(self);
    children_.push_back(child);
    child->parent_ = self;
    child->movingToParent_ = false;
}

void ViewController::removeFromParentViewController() {
    NS_ASSERT_MAIN_THREAD();
    auto parent = parentViewController();
    if (!parent) return;
    auto self = sharedController(this);
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    // The parent is cleared before didMove(nullptr), and movingFromParent_ is true only during
    // that call.
    parent_.reset();
    movingFromParent_ = true;
    didMoveToParentViewController(nullptr);
    movingFromParent_ = false;
}

ns::Hook<bool(const ViewController&)>& ViewController::defaultAutorotation() {
    static ns::Hook<bool(const ViewController&)> hook("ui::ViewController::defaultAutorotation");
    return hook;
}

bool ViewController::shouldAutorotate() {
    const auto& rule = defaultAutorotation();
    // With no rule installed, autorotation is allowed.
    return rule.installed() ? rule(*this) : true;
}

bool ViewController::shouldAutomaticallyForwardAppearanceMethods() {
    return automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers();
}

std::vector<ViewControllerPtr> ViewController::appearanceForwardingTargets() {
    std::vector<ViewControllerPtr> targets;
    // No view or forwarding turned off means no targets, so appearance calls stop at this
    // controller.
    if (!view_ || !shouldAutomaticallyForwardAppearanceMethods()) return targets;
    for (const auto& child : children_)
        if (child->view_ && child->view_->isDescendantOfView(view_.get())) targets.push_back(child);
    // Screens whose root views were put straight into this view by the app's own containers.
    for (const auto& subview : view_->subviews()) {
        auto owner = subview->viewController();
        // Only direct subviews that are another controller's root view qualify; deeper ones are
        // not searched.
        if (!owner || owner->view_ != subview || owner.get() == this) continue;
        if (std::find(children_.begin(), children_.end(), owner) != children_.end()) continue;
        targets.push_back(owner);
    }
    return targets;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // +1 means appearing and -1 disappearing; endAppearanceTransition reads the sign.
    pendingAppearance_ = isAppearing ? 1 : -1;
    pendingAnimated_ = animated;
    sendAppearanceCall(sharedController(this),
                       isAppearing ? AppearanceCall::WillAppear : AppearanceCall::WillDisappear, animated);
}

void ViewController::endAppearanceTransition() {
    int pending = pendingAppearance_;
    // Consumed before sending, so a second end, or an end without a begin, sends nothing.
    pendingAppearance_ = 0;
    if (pending == 0) return;
    sendAppearanceCall(sharedController(this),
                       pending > 0 ? AppearanceCall::DidAppear : AppearanceCall::DidDisappear,
                       pendingAnimated_);
}

// --- Modal presentation

struct ModalPresentation {
    static constexpr double duration = 0.3;

    // Prefers the presenter's own window, then the key window; the result may be null, and then
    // nothing is added to a window.
    static WindowPtr windowFor(const ViewControllerPtr& presenter) {
        if (presenter->view_)
            if (auto window = presenter->view_->window()) return window;
        return Application::sharedApplication().keyWindow();
    }

    static void present(const ViewControllerPtr& presenter, const ViewControllerPtr& presented, bool animated,
                        std::function<void()> completion) {
        // The links are set before the presented view loads, so viewDidLoad can already see its
        // presenter.
        presenter->presented_ = presented;
        presented->presenting_ = presenter;
        presented->beingPresented_ = true;
        WindowPtr window = windowFor(presenter);
        auto view = presented->view();
        Rect bounds = window ? window->bounds() : Screen::mainScreen().bounds();
        sendAppearanceCall(presented, AppearanceCall::WillAppear, animated);
        sendAppearanceCall(presenter, AppearanceCall::WillDisappear, animated);
        bool slides = animated && window;
        // Placed without animation even inside an outer animation block. For example, with bounds
        // 320×480 a sliding view starts at y=480, just below the window.
        View::performWithoutAnimation(
            [&] { view->setFrame(slides ? RectOffset(bounds, 0, bounds.size.height) : bounds); });
        if (window) window->addSubview(view);
        // The closure holds both controllers strongly until it runs.
        auto finish = [presenter, presented, animated, completion = std::move(completion)] {
            presented->beingPresented_ = false;
            // A full-screen presentation takes the covered view out of the window until it is dismissed.
            if (auto covered = presenter->view_) {
                // The covered view's index is recorded so dismissal can restore it at the same
                // depth among its siblings.
                if (auto parent = covered->superview(); parent && covered->window()) {
                    auto& siblings = parent->subviews();
                    presenter->coveredSuperview_ = parent;
                    presenter->coveredIndex_ =
                        std::find(siblings.begin(), siblings.end(), covered) - siblings.begin();
                    covered->removeFromSuperview();
                }
            }
            sendAppearanceCall(presented, AppearanceCall::DidAppear, animated);
            sendAppearanceCall(presenter, AppearanceCall::DidDisappear, animated);
            if (completion) completion();
        };
        if (slides) {
            // A delay of 0 and options of 0 give the ease-in-out curve; finish runs whether or not
            // the slide was interrupted.
            View::animate(
                duration, 0, 0, [&] { view->setFrame(bounds); },
                [finish = std::move(finish)](bool) { finish(); });
        } else {
            // Without a slide, finish is still handed to the animation engine rather than called
            // here.
            AnimationEngine::shared().deliver(std::move(finish));
        }
    }

    static void dismiss(const ViewControllerPtr& presenter, bool animated, std::function<void()> completion) {
        auto presented = presenter->presented_;
        // Does nothing if nothing is presented or a dismissal is already running, so repeated
        // calls before finish runs are ignored.
        if (!presented || presented->beingDismissed_) return;
        // Everything it presented goes; only the one on top is seen going.
        std::vector<ViewControllerPtr> chain{presented};
        while (chain.back()->presented_) chain.push_back(chain.back()->presented_);
        // For example, if A presents B and B presents C, dismissing from A gives the chain [B, C]
        // with top C; B gets no appearance calls.
        auto top = chain.back();
        for (const auto& c : chain) c->beingDismissed_ = true;
        WindowPtr window = top->view_ ? top->view_->window() : nullptr;
        sendAppearanceCall(top, AppearanceCall::WillDisappear, animated);
        sendAppearanceCall(presenter, AppearanceCall::WillAppear, animated);
        // The covered view is restored before the slide so it shows beneath the departing view; if
        // its old superview is gone, it stays out of the tree.
        if (auto covered = presenter->view_; covered && !covered->superview()) {
            if (auto parent = presenter->coveredSuperview_.lock())
                parent->insertSubview(covered, presenter->coveredIndex_);
        }
        auto finish = [presenter, chain, top, animated, completion = std::move(completion)] {
            // Walks top first, removing each view and clearing both links.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                if ((*it)->view_ && (*it)->view_->superview()) (*it)->view_->removeFromSuperview();
                (*it)->presenting_.reset();
                (*it)->presented_.reset();
            }
            presenter->presented_.reset();
            for (const auto& c : chain) c->beingDismissed_ = false;
            sendAppearanceCall(top, AppearanceCall::DidDisappear, animated);
            sendAppearanceCall(presenter, AppearanceCall::DidAppear, animated);
            if (completion) completion();
        };
        // Slides down only when the top view is in a window; otherwise finish is delivered without
        // motion.
        if (animated && window && top->view_) {
            auto view = top->view_;
            Rect bounds = window->bounds();
            View::animate(
                duration, 0, 0, [&] { view->setFrame(RectOffset(bounds, 0, bounds.size.height)); },
                [finish = std::move(finish)](bool) { finish(); });
        } else {
            AnimationEngine::shared().deliver(std::move(finish));
        }
    }
};

void ViewController::presentViewController(const ViewControllerPtr& controller, bool animated,
                                           std::function<void()> completion) {
    NS_ASSERT_MAIN_THREAD();
    auto self = sharedController(this);
    // Ignores null, self, and a controller not owned by a shared_ptr.
    if (!controller || !self || controller == self) return;
    // The presentation belongs to the controller at the top of the containment tree.
    auto presenter = topmostAncestor(self);
    // Refuses if the root already presents something, the target is presented elsewhere, or the
    // target is someone's child; it logs a warning and drops the completion.
    if (presenter->presented_ || controller->presenting_.lock() || controller->parentViewController()) {
        ns::log("Warning: attempt to present " + controller->className() + " on " + presenter->className() +
                " while a presentation is in progress");
        return;
    }
    ModalPresentation::present(presenter, controller, animated, std::move(completion));
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    NS_ASSERT_MAIN_THREAD();
    auto self = sharedController(this);
    if (!self) return;
    auto top = topmostAncestor(self);
    // The root's own presentation is dismissed first; otherwise, if the root is itself presented,
    // its presenter dismisses it, so a presented screen can dismiss itself.
    if (top->presented_)
        ModalPresentation::dismiss(top, animated, std::move(completion));
    else if (auto presenter = top->presenting_.lock())
        ModalPresentation::dismiss(presenter, animated, std::move(completion));
}

ViewControllerPtr ViewController::presentedViewController() const {
    // Walks up through the ancestors, so a child reports what its container presented.
    for (const ViewController* c = this; c;) {
        if (c->presented_) return c->presented_;
        auto parent = c->parentViewController();
        c = parent.get();
    }
    return nullptr;
}

ViewControllerPtr ViewController::presentingViewController() const {
    for (const ViewController* c = this; c;) {
        if (auto presenter = c->presenting_.lock()) return presenter;
        auto parent = c->parentViewController();
        c = parent.get();
    }
    return nullptr;
}

// --- Responder chain

ResponderPtr ViewController::nextResponder() const {
    // A view in the tree passes events to its superview, then to the parent controller, and last
    // to the presenter.
    if (view_)
        if (auto superview = view_->superview()) return superview;
    if (auto parent = parentViewController()) return parent;
    return presentingViewController();
}

}  // namespace ui
