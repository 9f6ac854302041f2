/*
 * Keeps a stack of child view controllers whose last entry is the top, and puts only the top's
 * view inside the container's view. Push, pop, pop-to and replace all end in show, which loads the
 * incoming view, sends will-appear and will-disappear calls when the container's view is in a
 * window, swaps the views, then queues the did-calls on the main queue. A root given to the
 * constructor sits in children_ but learns its parent only in adoptPendingRoot, which create,
 * loadView and pushViewController call; once pendingRoot_ is reset, later calls return at once.
 */
#include "UIKit/NavigationController.h"

#include <algorithm>

#include "Dispatch/Queue.h"
#include "UIKit/View.h"

namespace ui {

NavigationController::NavigationController(const ViewControllerPtr& root) {
    if (root) {
        // No parent exists yet to hand out as a shared pointer: wire the root directly.
        children_.push_back(root);
        // The pointer is weak; children_ holds the strong one, so the root stays alive until it is
        // adopted.
        pendingRoot_ = root;
    }
}

std::shared_ptr<NavigationController> NavigationController::create(const ViewControllerPtr& root) {
    auto navigation = std::make_shared<NavigationController>(root);
    // The root is wired here rather than in the constructor, because only now does a shared
    // pointer own the stack.
    navigation->adoptPendingRoot();
    return navigation;
}

void NavigationController::adoptPendingRoot() {
    auto root = pendingRoot_.lock();
    if (!root) return;
    pendingRoot_.reset();
    auto self = std::dynamic_pointer_cast<ViewController>(shared_from_this());
    root->willMoveToParentViewController(self);
    // parent_ is set directly between the will and did calls, since the root is already in
    // children_.
    root->parent_ = self;
    root->didMoveToParentViewController(self);
}

void NavigationController::loadView() {
    ViewController::loadView();
    // A stack made with the plain constructor adopts its root here at the latest.
    adoptPendingRoot();
    if (auto top = topViewController()) {
        auto content = top->view();
        // The top's view fills the container's bounds.
        content->setFrame(view_->bounds());
        view_->addSubview(content);
    }
}

ViewControllerPtr NavigationController::topViewController() const {
    return children_.empty() ? nullptr : children_.back();
}

ViewControllerPtr NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

bool NavigationController::isOnScreen() {
    return isViewLoaded() && view_->window() != nullptr;
}

void NavigationController::show(const ViewControllerPtr& incoming, const ViewControllerPtr& outgoing,
                                bool animated) {
    if (!isViewLoaded()) return;
    bool onScreen = isOnScreen();
    if (incoming) incoming->view();  // loaded before it hears anything
    // Off screen, views are swapped without any appearance calls.
    if (onScreen) {
        if (incoming) sendAppearanceCall(incoming, AppearanceCall::WillAppear, animated);
        if (outgoing) sendAppearanceCall(outgoing, AppearanceCall::WillDisappear, animated);
    }
    // The check keeps removal from loading a view that was never loaded.
    if (outgoing && outgoing->isViewLoaded()) outgoing->view()->removeFromSuperview();
    if (incoming) {
        auto content = incoming->view();
        content->setFrame(view_->bounds());
        view_->addSubview(content);
    }
    if (onScreen) {
        // The did-calls come on the next pass, as after a transition.
        dispatch::Queue::main()->async([incoming, outgoing, animated] {
            if (incoming) sendAppearanceCall(incoming, AppearanceCall::DidAppear, animated);
            if (outgoing) sendAppearanceCall(outgoing, AppearanceCall::DidDisappear, animated);
        });
    }
}

void NavigationController::pushViewController(const ViewControllerPtr& controller, bool animated) {
    adoptPendingRoot();
    // A null controller, or one already in this stack, is ignored, so pushing the same controller
    // twice does nothing.
    if (!controller || controller->parentViewController().get() == this) return;
    auto outgoing = topViewController();
    addChildViewController(controller);
    show(controller, outgoing, animated);
    // The did-move call comes only after the new view is in place.
    controller->didMoveToParentViewController(std::dynamic_pointer_cast<ViewController>(shared_from_this()));
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated) {
    // With one controller or none there is nothing to pop, so the root always stays.
    if (children_.size() < 2) return nullptr;
    auto outgoing = children_.back();
    auto incoming = children_[children_.size() - 2];
    // Will-move to no parent comes before the view leaves, the removal after it.
    outgoing->willMoveToParentViewController(nullptr);
    show(incoming, outgoing, animated);
    outgoing->removeFromParentViewController();
    return outgoing;
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(const ViewControllerPtr& controller,
                                                                         bool animated) {
    std::vector<ViewControllerPtr> removed;
    auto it = std::find(children_.begin(), children_.end(), controller);
    // Example: for [A, B, C], popping to A removes [B, C]; popping to C, or to a controller not in
    // the stack, removes nothing.
    if (it == children_.end() || std::next(it) == children_.end()) return removed;
    removed.assign(std::next(it), children_.end());
    auto outgoing = children_.back();
    for (const auto& c : removed) c->willMoveToParentViewController(nullptr);
    show(controller, outgoing, animated);
    for (const auto& c : removed) c->removeFromParentViewController();
    return removed;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (children_.empty()) return {};
    // Everything above the first controller is removed.
    return popToViewController(children_.front(), animated);
}

void NavigationController::setViewControllers(const std::vector<ViewControllerPtr>& controllers,
                                              bool animated) {
    auto outgoing = topViewController();
    auto old = children_;
    for (const auto& c : old) {
        // Controllers missing from the new list are detached first; ones kept stay attached.
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) {
            c->willMoveToParentViewController(nullptr);
            c->removeFromParentViewController();
        }
    }
    children_.clear();
    for (const auto& c : controllers) {
        if (!c) continue;
        // A controller owned by another container is taken from it, then given this parent
        // directly, with no will or did-move calls.
        if (c->parentViewController().get() != this) {
            if (c->parentViewController()) c->removeFromParentViewController();
            c->parent_ = std::dynamic_pointer_cast<ViewController>(shared_from_this());
        }
        children_.push_back(c);
    }
    auto incoming = topViewController();
    // Only a change of top swaps views. Example: [A, B] to [C, B] keeps B on top, so nothing is
    // shown or told.
    if (incoming != outgoing) show(incoming, outgoing, animated);
}

// The animated flag is ignored; only the stored flag changes.
void NavigationController::setToolbarHidden(bool hidden, bool /*animated*/) {
    toolbarHidden_ = hidden;
}
void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
    navigationBarHidden_ = hidden;
}

}  // namespace ui
