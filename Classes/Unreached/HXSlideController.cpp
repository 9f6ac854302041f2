/*
 * Runs a sliding container of three screens: a top screen lies over optional left and right
 * screens, and code or a one-finger pan moves it sideways to uncover one of them. A tap on the
 * strip of top screen still showing slides it back. Every move goes through setStatus, which
 * checks the screen's HXSlideAttribute (stored by identifier), and then moveController.
 * moveController sets the frame, with or without animation, fixes the stacking order,
 * controllerStack_ and currentController_, and then calls the delegates. During a drag, frame
 * observation feeds observeFrame so the side masks and scale follow the top screen, and the end of
 * the pan picks the final status from position and velocity. layouting_ stays true from the start
 * of a move until its tail runs, and new touches are refused meanwhile.
 */
#include "HXSlideController.h"

#include <algorithm>
#include <cmath>

#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIViewControllerHXAppearance.h"
#include "UIKit/Application.h"
#include "UIKit/Device.h"
#include "UIKit/KeyValueObserving.h"
#include "UIKit/Layer.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/NavigationController.h"
#include "UIKit/Screen.h"
#include "UIKit/Slider.h"
#include "UIKit/Touch.h"

using namespace UIViewControllerHXSlideStatus;
namespace Stack = NSMutableArrayHXSlideStack;

// --- Statuses

namespace UIViewControllerHXSlideStatus {

// The left statuses are the ones where the top screen has moved left, past the container's left
// edge, which uncovers the right screen.
bool isLeftStatus(HXSlideStatus status) {
    return status == kHXSlideStatusOpenLeft || status == kHXSlideStatusHiddenLeft;
}

bool isRightStatus(HXSlideStatus status) {
    return status == kHXSlideStatusOpenRight || status == kHXSlideStatusOffRight;
}

bool isStatusOnSameSideWithStatus(HXSlideStatus status, HXSlideStatus other) {
    return (isLeftStatus(status) && isLeftStatus(other)) || (isRightStatus(status) && isRightStatus(other));
}

// Derives a status from where the screen's frame lies against the receiver's bounds. For example,
// with bounds 0..320 and width 320, x = -300 gives maxX 20, which is still inside, so OpenLeft. x
// = -320 gives maxX 0, so HiddenLeft. x = 320 gives OffRight. A null controller counts as shown.
HXSlideStatus statusForController(ui::ViewController& receiver,
                                  const std::shared_ptr<ui::ViewController>& controller) {
    if (!controller) return kHXSlideStatusShown;
    const ui::Rect f = controller->view()->frame();
    const ui::Rect b = receiver.view()->bounds();
    // Any frame starting left of zero is on the left side; HiddenLeft only once its right edge has
    // left the bounds entirely.
    if (ui::RectGetMinX(f) < 0)
        return ui::RectGetMaxX(f) <= ui::RectGetMinX(b) ? kHXSlideStatusHiddenLeft : kHXSlideStatusOpenLeft;
    if (ui::RectGetMinX(f) > 0)
        return ui::RectGetMinX(f) >= ui::RectGetMaxX(b) ? kHXSlideStatusOffRight : kHXSlideStatusOpenRight;
    return kHXSlideStatusShown;
}

}  // namespace UIViewControllerHXSlideStatus

namespace {

// Gates the status-bar hiding and the top-frame stretch used below.
bool systemSeven() {
    return ui::systemVersionAtLeast("7.0");
}

// Before 5.0 the system sent no appearance calls for views added by hand; the bar's appearance proxy tells
// the two apart, once per process.
bool containerSendsAppearance() {
    static const bool sends = !ui::NavigationBar::conformsToAppearanceProtocol();
    return sends;
}

// Yields null both for a null controller and for one that does not implement the delegate
// interface, so callers can test the result once.
HXSlideControllerDelegate* delegateOf(const HXViewControllerPtr& controller) {
    return dynamic_cast<HXSlideControllerDelegate*>(controller.get());
}

// Both helpers accept null screens because forEachSide hands them absent sides as well.
void setMaskAlpha(const HXViewControllerPtr& controller, double alpha) {
    if (controller && controller->maskView()) controller->maskView()->setAlpha(alpha);
}

void setScale(const HXViewControllerPtr& controller, double scale) {
    if (controller) controller->view()->setTransform(ui::AffineTransformMakeScale(scale, scale));
}

}  // namespace

// --- Creation

HXSlideController::HXSlideController() = default;

// Unregisters frame observation from every observed view before the map that remembers them is
// dropped.
HXSlideController::~HXSlideController() {
    removeAllObservers();
    observerDict_.clear();
}

// init runs only after make_shared has taken ownership, because init asks for a shared reference
// to this controller through sharedAs.
HXSlideControllerPtr HXSlideController::create() {
    auto controller = std::make_shared<HXSlideController>();
    controller->init();
    return controller;
}

// Left and right are optional; currentController_ starts as the top screen so the slide calls act
// on it first.
HXSlideControllerPtr HXSlideController::initWithTopController(const HXViewControllerPtr& top,
                                                              const HXViewControllerPtr& left,
                                                              const HXViewControllerPtr& right) {
    auto controller = create();
    controller->setTopController(top);
    controller->currentController_ = top;
    if (left) controller->setLeftController(left);
    if (right) controller->setRightController(right);
    return controller;
}

// Builds the one-finger pan and the single tap. The tap must wait for the pan to fail, so a touch
// that starts a drag never also counts as a tap-back. Both recognizers get this controller as
// delegate through a weak pointer.
void HXSlideController::init() {
    setHasNavigationBar(false);
    setHasRightViewController(false);
    auto self = sharedAs<HXSlideController>();
    panGestureRecognizer_ = std::make_shared<ui::PanGestureRecognizer>(self, "pan:", &HXSlideController::pan);
    panGestureRecognizer_->setMaximumNumberOfTouches(1);
    panGestureRecognizer_->setMinimumNumberOfTouches(1);
    panGestureRecognizer_->setDelaysTouchesEnded(false);
    panGestureRecognizer_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    tapGestureRecognizer_ = std::make_shared<ui::TapGestureRecognizer>(self, "tap:", &HXSlideController::tap);
    tapGestureRecognizer_->setNumberOfTapsRequired(1);
    tapGestureRecognizer_->setNumberOfTouchesRequired(1);
    tapGestureRecognizer_->setDelaysTouchesEnded(false);
    tapGestureRecognizer_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    tapGestureRecognizer_->requireGestureRecognizerToFail(panGestureRecognizer_);
}

// Gives the screen a back-pointer to this container so it can reach it; null is ignored.
void HXSlideController::adopt(const HXViewControllerPtr& controller) {
    if (controller) controller->setSlideController(sharedAs<HXSlideController>());
}

void HXSlideController::setTopController(const HXViewControllerPtr& controller) {
    topController_ = controller;
    adopt(controller);
}

void HXSlideController::setLeftController(const HXViewControllerPtr& controller) {
    leftController_ = controller;
    adopt(controller);
}

void HXSlideController::setRightController(const HXViewControllerPtr& controller) {
    rightController_ = controller;
    adopt(controller);
}

// Pushes the navigation container down to every present screen as well as to this controller.
void HXSlideController::setSlideNavigationController(
    const std::shared_ptr<HXSlideNavigationController>& container) {
    HXViewController::setSlideNavigationController(container);
    for (const auto& screen : {topController_, leftController_, rightController_})
        if (screen) screen->setSlideNavigationController(container);
}

// Calls body with the right screen, then the left one, including when either is null; every body
// must tolerate null.
void HXSlideController::forEachSide(const std::function<void(const HXViewControllerPtr&)>& body) const {
    body(rightController_);
    body(leftController_);
}

// --- View life

void HXSlideController::viewDidLoad() {
    // Clipping keeps a screen slid past the edges from drawing outside the container.
    HXViewController::viewDidLoad();
    view()->setClipsToBounds(true);
    initAttributes();
    // The recognizers are attached before layoutControllers, so they exist as soon as screens are
    // placed.
    view()->addGestureRecognizer(tapGestureRecognizer_);
    view()->addGestureRecognizer(panGestureRecognizer_);
    layoutControllers();
}

// Relays the appearance call to left, top and right in that order, skipping absent screens.
void HXSlideController::forwardAppearance(void (ui::ViewController::*call)(bool), bool animated) {
    for (const auto& screen : {leftController_, topController_, rightController_})
        if (screen) ((*screen).*call)(animated);
}

void HXSlideController::viewWillAppear(bool animated) {
    HXViewController::viewWillAppear(animated);
    forwardAppearance(&ui::ViewController::viewWillAppear, animated);
}

void HXSlideController::viewDidAppear(bool animated) {
    HXViewController::viewDidAppear(animated);
    forwardAppearance(&ui::ViewController::viewDidAppear, animated);
}

void HXSlideController::viewWillDisappear(bool animated) {
    HXViewController::viewWillDisappear(animated);
    forwardAppearance(&ui::ViewController::viewWillDisappear, animated);
}

void HXSlideController::viewDidDisappear(bool animated) {
    HXViewController::viewDidDisappear(animated);
    forwardAppearance(&ui::ViewController::viewDidDisappear, animated);
}

// Sends will/did appear by hand only when containerSendsAppearance says the system will not;
// controller must be non-null.
void HXSlideController::sendAppearance(const HXViewControllerPtr& controller) {
    if (!containerSendsAppearance()) return;
    controller->viewWillAppear(false);
    controller->viewDidAppear(false);
}

// Gives every screen the full bounds. Each side is inserted at index 0, so left ends at index 0
// and right at 1. The top screen is added last and so lies in front of both.
void HXSlideController::layoutControllers() {
    const ui::Rect bounds = view()->bounds();
    // The right view first at the bottom, then the left one under it.
    for (const auto& side : {rightController_, leftController_}) {
        if (!side) continue;
        side->view()->setFrame(bounds);
        view()->insertSubview(side->view(), 0);
        sendAppearance(side);
    }
    // Set even when there is no top screen, which leaves currentController_ null.
    currentController_ = topController_;
    if (!topController_) return;
    topController_->view()->setFrame(bounds);
    UIViewControllerHXAppearance::addShadowForController(*this, topController_);
    view()->addSubview(topController_->view());
    sendAppearance(topController_);
}

// --- Stacking

void HXSlideController::setTopControllerStatus(HXSlideStatus status) {
    // Only the side being uncovered matters. A left status raises the right screen above the left
    // one, and a right status does the reverse. Shown leaves the order alone.
    if (status == topControllerStatus_) return;
    topControllerStatus_ = status;
    if (isLeftStatus(status)) bringControllerToFrontOfController(rightController_, leftController_);
    if (isRightStatus(status)) bringControllerToFrontOfController(leftController_, rightController_);
}

// Swaps the two views' places in the subviews list, but only when both are children and controller
// is still below other. If it is already above, nothing changes.
void HXSlideController::bringControllerToFrontOfController(const HXViewControllerPtr& controller,
                                                           const HXViewControllerPtr& other) {
    if (!controller || !other || !isViewLoaded()) return;
    const auto& subviews = view()->subviews();
    auto a = std::find(subviews.begin(), subviews.end(), controller->view());
    auto b = std::find(subviews.begin(), subviews.end(), other->view());
    if (a == subviews.end() || b == subviews.end() || a > b) return;
    view()->exchangeSubviewAtIndex(a - subviews.begin(), b - subviews.begin());
}

// Puts the screen just under the top screen when the top is a child here, else frontmost, and
// unhides it.
void HXSlideController::bringControllerToFront(const HXViewControllerPtr& controller) {
    if (!controller) return;
    auto moved = controller->view();
    moved->removeFromSuperview();
    if (topController_ && topController_->view()->superview() == view())
        view()->insertSubviewBelow(moved, topController_->view());
    else
        view()->addSubview(moved);
    moved->setHidden(false);
}

void HXSlideController::sendControllerToBack(const HXViewControllerPtr& controller) {
    if (!controller) return;
    view()->sendSubviewToBack(controller->view());
    controller->view()->setHidden(true);
}

// Only the top screen has something below it: the left screen for right statuses, the right screen
// for left statuses, nothing when shown.
HXViewControllerPtr HXSlideController::controllerBelow(const HXViewControllerPtr& controller,
                                                       HXSlideStatus status) const {
    if (!controller || controller != topController_) return nullptr;
    if (isRightStatus(status)) return leftController_;
    if (isLeftStatus(status)) return rightController_;
    return nullptr;
}

// --- Attributes

void HXSlideController::initAttributes() {
    // Sliding right uncovers the left screen and sliding left uncovers the right one, so each flag
    // is switched on only when that side exists. A default that already allows a slide is never
    // turned off here.
    if (topController_) {
        HXSlideAttribute top = defaultAttributeForTopController();
        if (leftController_) top.canSlideRight = true;
        if (rightController_) top.canSlideLeft = true;
        setAttribute(top, topController_);
    }
    if (leftController_) setAttribute(defaultAttributeForLeftController(), leftController_);
    if (rightController_) setAttribute(defaultAttributeForRightController(), rightController_);
}

void HXSlideController::setAttribute(const HXSlideAttribute& attribute,
                                     const HXViewControllerPtr& controller) {
    // Keyed by identifier(), so two screens sharing an identifier share one attribute and the
    // later write wins.
    if (controller) attributesDict_[controller->identifier()] = attribute;
}

// An unknown or null screen gets a value-initialised attribute.
HXSlideAttribute HXSlideController::attributeForController(const HXViewControllerPtr& controller) const {
    if (!controller) return {};
    auto found = attributesDict_.find(controller->identifier());
    return found == attributesDict_.end() ? HXSlideAttribute{} : found->second;
}

void HXSlideController::removeAttributeForController(const HXViewControllerPtr& controller) {
    if (controller) attributesDict_.erase(controller->identifier());
}

// --- Frame observation

bool HXSlideController::hasObservedController(const HXViewControllerPtr& controller) const {
    return controller && observerDict_.count(controller->identifier()) > 0;
}

// Returns false for null or already-observed screens, so a view never gets a second frame
// observer. The callback holds only a weak pointer and does nothing once the container is gone. It
// passes on a new frame only when the change carries one. The map entry holds the screen strongly
// until it is removed.
bool HXSlideController::addObserverForController(const HXViewControllerPtr& controller) {
    if (!controller || hasObservedController(controller)) return false;
    std::weak_ptr<HXSlideController> weakSelf = sharedAs<HXSlideController>();
    controller->view()->addObserver(
        this, "frame", ui::NSKeyValueObservingOptionNew, nullptr,
        [weakSelf](const std::string& keyPath, const ns::Dictionary& change, void*) {
            auto self = weakSelf.lock();
            if (!self || keyPath != "frame") return;
            if (auto frame = change[ui::NSKeyValueChangeNewKey].rectValue()) self->observeFrame(*frame);
        });
    observerDict_[controller->identifier()] = controller;
    return true;
}

// Unregisters through the stored screen, found by identifier, and returns false if it was never
// observed.
bool HXSlideController::removeObserverForController(const HXViewControllerPtr& controller) {
    if (!controller) return false;
    auto found = observerDict_.find(controller->identifier());
    if (found == observerDict_.end()) return false;
    found->second->view()->removeObserver(this, "frame");
    observerDict_.erase(found);
    return true;
}

void HXSlideController::removeAllObservers() {
    // The entries stay: this runs only when the container goes.
    for (const auto& [identifier, controller] : observerDict_) {
        // Screens whose view is not loaded are skipped.
        if (controller->isViewLoaded()) controller->view()->removeObserver(this, "frame");
    }
}

// Runs on every observed frame change. On 7.0 and later, moving more than 50 points either way
// hides the status bar. Example: x = 51 hides it, x = 30 does not. Then each side's mask alpha and
// scale are recomputed for that frame.
void HXSlideController::observeFrame(const ui::Rect& frame) {
    if (systemSeven() && (frame.origin.x > 50 || frame.origin.x < -50))
        ui::Application::sharedApplication().setStatusBarHidden(true);
    forEachSide(
        [&](const HXViewControllerPtr& side) { setMaskAlpha(side, alphaForController(side, frame)); });
    forEachSide([&](const HXViewControllerPtr& side) { setScale(side, scaleForController(side, frame)); });
}

// As written, scale is 1.0 and mask alpha 0.0 whatever the screen or frame, so the side screens
// stay unscaled and unmasked.
double HXSlideController::scaleForController(const HXViewControllerPtr&, const ui::Rect&) {
    return 1.0;
}

double HXSlideController::alphaForController(const HXViewControllerPtr&, const ui::Rect&) {
    return 0.0;
}

// --- Moves

ui::Rect HXSlideController::containerBounds() const {
    // The view is loaded by the time anything asks; reading its bounds changes nothing.
    return const_cast<HXSlideController*>(this)->view()->bounds();
}

// Gives the target x for a screen of the given width. OpenLeft leaves only kOpenLeftStrip of its
// right part inside the left edge: with bounds from 0 and width 320, x = kOpenLeftStrip - 320.
// OpenRight starts it kOpenRightStrip inside the right edge. The hidden statuses push it wholly
// out with kHiddenGap to spare. Shown, and anything else, is 0.
double HXSlideController::xForStatus(HXSlideStatus status, double width) const {
    const ui::Rect b = containerBounds();
    switch (status) {
        case kHXSlideStatusOpenLeft:
            return ui::RectGetMinX(b) + kOpenLeftStrip - width;
        case kHXSlideStatusOpenRight:
            return ui::RectGetMaxX(b) - kOpenRightStrip;
        case kHXSlideStatusHiddenLeft:
            return ui::RectGetMinX(b) - width - kHiddenGap;
        case kHXSlideStatusOffRight:
            return ui::RectGetMaxX(b) + kHiddenGap;
        default:
            return 0;
    }
}

void HXSlideController::setStatus(HXSlideStatus status, const HXViewControllerPtr& controller, bool animated,
                                  bool usingBounce, std::function<void()> completion) {
    if (!controller) return;
    switch (status) {
        case kHXSlideStatusShown:
        case kHXSlideStatusHiddenLeft:
        case kHXSlideStatusOffRight:
            moveController(controller, status, animated, usingBounce, std::move(completion));
            return;
        case kHXSlideStatusOpenLeft:
        case kHXSlideStatusOpenRight: {
            if (systemSeven()) ui::Application::sharedApplication().setStatusBarHidden(true);
            const HXSlideAttribute attribute = attributeForController(controller);
            const bool allowed =
                status == kHXSlideStatusOpenLeft ? attribute.canSlideLeft : attribute.canSlideRight;
            moveController(controller, allowed ? status : kHXSlideStatusShown, animated, usingBounce,
                           std::move(completion));
            return;
        }
        default:
            return;
    }
}

// old is read before setTopControllerStatus so the delegates can later tell which side was left.
// Only moves of the top screen update topControllerStatus_ and the stacking. Statuses that
// hasStatus rejects are dropped.
void HXSlideController::moveController(const HXViewControllerPtr& controller, HXSlideStatus status,
                                       bool animated, bool /*usingBounce: every move is one leg*/,
                                       std::function<void()> completion) {
    if (!controller || !hasStatus(status)) return;
    const HXSlideStatus old = topControllerStatus_;
    if (controller == topController_) setTopControllerStatus(status);
    auto moving = controller->view();
    const ui::Rect from = moving->frame();
    ui::Rect to = from;
    to.origin.x = xForStatus(status, from.size.width);
    // A shown screen takes touches again. An open screen ignores touches on its own content,
    // leaving its visible strip to this container's tap.
    if (status == kHXSlideStatusShown) moving->setUserInteractionEnabled(true);
    if (status == kHXSlideStatusOpenLeft || status == kHXSlideStatusOpenRight)
        moving->setUserInteractionEnabled(false);

    // Start and end scale and mask alpha for each side are computed from the old and the target
    // frame before anything moves. The animation block then only needs to copy values.
    struct SideValues {
        HXViewControllerPtr side;
        double startScale, startAlpha, endScale, endAlpha;
    };
    std::vector<SideValues> sides;
    forEachSide([&](const HXViewControllerPtr& side) {
        sides.push_back({side, scaleForController(side, from), alphaForController(side, from),
                         scaleForController(side, to), alphaForController(side, to)});
    });
    // While layouting_ is true, the touch delegate refuses every gesture; tail clears it.
    layouting_ = true;
    // The screen's position in controllerStack_, or -1 if it is not there, is used to pop the
    // stack back to it once it is shown.
    long index = -1;
    auto found = std::find(controllerStack_.begin(), controllerStack_.end(), controller);
    if (found != controllerStack_.end()) index = found - controllerStack_.begin();

    auto self = sharedAs<HXSlideController>();
    // What follows the stack bookkeeping, with or without animation.
    auto tail = [self, controller, status, old, completion = std::move(completion)] {
        if (completion) completion();
        self->resetTopViewControllerFrame(status);
        self->performDelegateForController(controller, status, old);
        self->layouting_ = false;
    };
    // Without animation everything happens synchronously: final frame and side values, stack
    // trimming, current screen, tail.
    if (!animated) {
        moving->setFrame(to);
        for (const auto& values : sides) setScale(values.side, values.endScale);
        for (const auto& values : sides) setMaskAlpha(values.side, values.endAlpha);
        resetControllersWithController(controller, status, index);
        resetCurrentControllerWithController(controller, status);
        tail();
        return;
    }
    // With animation the start values are applied first so the sides animate from where the screen
    // now is. Moves to a hidden status use kHideSeconds and the others kMoveSeconds.
    for (const auto& values : sides) setScale(values.side, values.startScale);
    for (const auto& values : sides) setMaskAlpha(values.side, values.startAlpha);
    ui::View::animate(
        status == kHXSlideStatusHiddenLeft || status == kHXSlideStatusOffRight ? kHideSeconds : kMoveSeconds,
        0, 0,
        [moving, to, sides] {
            moving->setFrame(to);
            for (const auto& values : sides) setScale(values.side, values.endScale);
            for (const auto& values : sides) setMaskAlpha(values.side, values.endAlpha);
        },
        [self, controller, status, index, tail](bool) {
            self->resetControllersWithController(controller, status, index);
            tail();
        });
    resetCurrentControllerWithController(controller, status);
}

// Acts only when the screen ends up shown. When the top screen comes back, both sides are restored
// to identity transform, full bounds, enabled touches and a clear mask. A side screen that is
// shown just gets its touches back.
void HXSlideController::resetControllersWithController(const HXViewControllerPtr& controller,
                                                       HXSlideStatus status, long index) {
    if (status != kHXSlideStatusShown) return;
    if (index >= 0) Stack::popControllersToIndex(controllerStack_, index);
    if (controller == topController_) {
        const ui::Rect bounds = view()->bounds();
        forEachSide([&](const HXViewControllerPtr& side) {
            if (!side) return;
            side->view()->setTransform(ui::AffineTransformIdentity);
            side->view()->setFrame(bounds);
            side->view()->setUserInteractionEnabled(true);
            setMaskAlpha(side, 0);
        });
    }
    if (controller == leftController_ || controller == rightController_)
        controller->view()->setUserInteractionEnabled(true);
}

// Shown makes the screen current and takes it off the stack. A left status makes the uncovered
// right screen current and a right status the left one; the hidden statuses count with their side.
void HXSlideController::resetCurrentControllerWithController(const HXViewControllerPtr& controller,
                                                             HXSlideStatus status) {
    if (status == kHXSlideStatusShown) {
        Stack::popController(controllerStack_, controller);
        currentController_ = controller;
    } else if (isLeftStatus(status)) {
        resetCurrentControllerWithController(controller, rightController_);
    } else if (isRightStatus(status)) {
        resetCurrentControllerWithController(controller, leftController_);
    }
}

// A move of anything but the top screen, or toward a missing side, leaves no current screen.
// Otherwise the top screen is pushed onto the stack if canPushController allows it, so
// slidePreviousBack can return to it, and the uncovered side becomes current.
void HXSlideController::resetCurrentControllerWithController(const HXViewControllerPtr& controller,
                                                             const HXViewControllerPtr& sideController) {
    if (controller != topController_ || !sideController) {
        currentController_.reset();
        return;
    }
    if (Stack::canPushController(controllerStack_, controller))
        Stack::pushController(controllerStack_, controller);
    currentController_ = sideController;
}

// On 7.0 and later only. Example on a 568-point screen: open gives y = -20 and height 588; shown
// gives y = 0 and height 568, with the status bar sliding back. For hidden statuses the frame is
// kept, but it is still animated and the shadow is added again.
void HXSlideController::resetTopViewControllerFrame(HXSlideStatus status) {
    if (!systemSeven() || !topController_) return;
    auto top = topController_->view();
    ui::Rect frame = top->frame();
    const double screenHeight = ui::Screen::mainScreen().bounds().size.height;
    auto& application = ui::Application::sharedApplication();
    if (status == kHXSlideStatusOpenLeft || status == kHXSlideStatusOpenRight) {
        // Open: the top screen reaches over the status bar's band, which hides.
        application.setStatusBarHidden(true);
        frame.origin.y = -20;
        frame.size.height = screenHeight + 20;
    } else if (status == kHXSlideStatusShown) {
        application.setStatusBarHidden(false, ui::UIStatusBarAnimationSlide);
        frame.origin.y = 0;
        frame.size.height = screenHeight;
    }
    auto self = sharedAs<HXSlideController>();
    auto controller = topController_;
    ui::View::animate(kMoveSeconds, [self, controller, top, frame] {
        top->setFrame(frame);
        UIViewControllerHXAppearance::addShadowForController(*self, controller);
    });
}

// Every present screen that implements the delegate hears about the slide (top, right, left). Show
// and hide calls then follow only for the top screen. A left status shows the right screen and a
// right status the left. A return to Shown hides the side given by lastStatus, and nothing is
// hidden if the top screen was already shown.
void HXSlideController::performDelegateForController(const HXViewControllerPtr& controller,
                                                     HXSlideStatus status, HXSlideStatus lastStatus) {
    for (const auto& screen : {topController_, rightController_, leftController_})
        if (auto delegate = delegateOf(screen))
            delegate->slideControllerDidSlideViewController(*controller, status);
    if (controller != topController_) return;
    if (isLeftStatus(status)) {
        if (auto delegate = delegateOf(rightController_))
            delegate->slideControllerDidShowViewController(*rightController_);
    } else if (isRightStatus(status)) {
        if (auto delegate = delegateOf(leftController_))
            delegate->slideControllerDidShowViewController(*leftController_);
    } else if (status == kHXSlideStatusShown) {
        if (isLeftStatus(lastStatus)) {
            if (auto delegate = delegateOf(rightController_))
                delegate->slideControllerDidHideViewController(*rightController_);
        } else if (isRightStatus(lastStatus)) {
            if (auto delegate = delegateOf(leftController_))
                delegate->slideControllerDidHideViewController(*leftController_);
        }
    }
}

void HXSlideController::resetOldTopController(HXViewControllerPtr oldTop, HXViewControllerPtr newTop) {
    // By value: the caller may pass topController() itself, which changes below; the old screen is held until
    // the replacement is done.
    if (oldTop == newTop || !newTop) return;
    // A pan in progress on the old top screen loses its target.
    if (selectedController_ == oldTop) selectedController_.reset();
    if (auto delegate = delegateOf(oldTop)) delegate->slideControllerWillChangeTopViewController(*oldTop);
    // setTopController also sets the new screen's back-pointer to this container. The lines after
    // it copy the old screen's container links, transform and frame, so the new screen appears
    // exactly where the old one was, even mid-slide.
    setTopController(newTop);
    if (oldTop) {
        newTop->setSlideController(oldTop->slideController());
        newTop->setSlideNavigationController(oldTop->slideNavigationController());
        newTop->view()->setTransform(oldTop->view()->transform());
        newTop->view()->setFrame(oldTop->view()->frame());
    }
    UIViewControllerHXAppearance::addShadowForController(*this, newTop);
    view()->addSubview(newTop->view());
    sendAppearance(newTop);
    if (oldTop) {
        // Disappear calls are sent by hand only if the old view was actually in a superview and
        // the system will not send them itself.
        const bool wasShown = oldTop->view()->superview() != nullptr;
        oldTop->view()->removeFromSuperview();
        if (wasShown && containerSendsAppearance()) {
            oldTop->viewWillDisappear(false);
            oldTop->viewDidDisappear(false);
        }
        // Only the old screen's attribute is dropped. changeTopWith stores the new one beforehand.
        removeAttributeForController(oldTop);
    }
    // The old screen's frame observer is dropped after the new one is added, and its stack entry
    // takes the new screen in place.
    addObserverForController(newTop);
    if (oldTop) {
        removeObserverForController(oldTop);
        Stack::replaceController(controllerStack_, oldTop, newTop);
    }
}

// --- Slide operations

void HXSlideController::slideToLeftAnimated(bool animated) {
    // Acts on whichever screen is current; a null current screen makes setStatus do nothing.
    setStatus(kHXSlideStatusOpenLeft, currentController(), animated, false, nullptr);
}

void HXSlideController::slideToRightAnimated(bool animated) {
    setStatus(kHXSlideStatusOpenRight, currentController(), animated, false, nullptr);
}

// Works only while the top screen is current, since controllerBelow returns null otherwise. The
// block can set up the right screen before it is uncovered. The attribute block starts from the
// right screen's default, and its answer is stored for that screen.
void HXSlideController::slideToLeft(const ControllerBlock& block, const AttributeBlock& attribute,
                                    bool animated) {
    auto current = currentController();
    auto below = controllerBelow(current, kHXSlideStatusOpenLeft);
    if (!below) return;
    if (block) block(below);
    if (attribute) setAttribute(attribute(defaultAttributeForRightController()), below);
    setStatus(kHXSlideStatusOpenLeft, current, animated, false, nullptr);
}

// Mirror of slideToLeft: the left screen is set up, starting from the left screen's default
// attribute, and the top screen opens to the right.
void HXSlideController::slideToRight(const ControllerBlock& block, const AttributeBlock& attribute,
                                     bool animated) {
    auto current = currentController();
    auto below = controllerBelow(current, kHXSlideStatusOpenRight);
    if (!below) return;
    if (block) block(below);
    if (attribute) setAttribute(attribute(defaultAttributeForLeftController()), below);
    setStatus(kHXSlideStatusOpenRight, current, animated, false, nullptr);
}

void HXSlideController::slidePreviousBackAnimated(bool /*animated: always animated*/) {
    // Returns the screen recorded in controllerStack_ to the shown position, unless its frame
    // already reads as shown or the stack gives nothing.
    auto previous = Stack::previousControllerInStack(controllerStack_);
    if (!previous) return;
    const HXSlideStatus status = statusForController(*this, previous);
    if (status != kHXSlideStatusShown) setStatus(kHXSlideStatusShown, previous, true, false, nullptr);
}

void HXSlideController::slidePreviousBack(const ControllerBlock& block, const AttributeBlock& attribute,
                                          bool /*animated: always animated*/) {
    // Like slidePreviousBackAnimated, but first lets the block and the attribute block, starting
    // from defaultAttribute(), set up the screen being returned to.
    auto previous = Stack::previousControllerInStack(controllerStack_);
    if (!previous) return;
    if (block) block(previous);
    if (attribute) setAttribute(attribute(defaultAttribute()), previous);
    const HXSlideStatus status = statusForController(*this, previous);
    if (status != kHXSlideStatusShown) setStatus(kHXSlideStatusShown, previous, true, false, nullptr);
}

void HXSlideController::slideToTopAnimated(bool animated) {
    setStatus(kHXSlideStatusShown, topController_, animated, false, nullptr);
}

void HXSlideController::slideToTop(const ControllerBlock& block, const AttributeBlock& attribute,
                                   bool animated) {
    // The block is called even when there is no top screen, and then receives null.
    if (block) block(topController_);
    if (attribute) {
        HXSlideAttribute answer = attribute(defaultAttributeForTopController());
        // Whatever the block answers, a direction with a screen behind it stays allowed.
        if (rightController_) answer.canSlideLeft = true;
        if (leftController_) answer.canSlideRight = true;
        setAttribute(answer, topController_);
    }
    setStatus(kHXSlideStatusShown, topController_, animated, false, nullptr);
}

// The new top screen's attribute is stored before the swap so it is already there when setStatus
// checks it. If the block returns the current top screen, the swap does nothing and the screen is
// simply shown.
void HXSlideController::changeTopWith(const TopBlock& block, const AttributeBlock& attribute, bool animated) {
    if (!block) return;
    auto newTop = block();
    if (!newTop) return;
    if (attribute) {
        HXSlideAttribute answer = attribute(defaultAttributeForTopController());
        if (rightController_) answer.canSlideLeft = true;
        if (leftController_) answer.canSlideRight = true;
        setAttribute(answer, newTop);
    }
    resetOldTopController(topController_, newTop);
    setStatus(kHXSlideStatusShown, newTop, animated, false, nullptr);
}

// Only while the top screen is off centre: full switches to the hidden status on the same side,
// otherwise to the open one. Every screen in the stack is moved. The stack is copied first because
// the moves can push onto controllerStack_ while it is being walked.
void HXSlideController::setCurrentWantsFullScreenLayout(bool full) {
    const HXSlideStatus current = topControllerStatus_;
    if (current == kHXSlideStatusShown) return;
    HXSlideStatus status = kHXSlideStatusShown;
    if (isLeftStatus(current)) status = full ? kHXSlideStatusHiddenLeft : kHXSlideStatusOpenLeft;
    if (isRightStatus(current)) status = full ? kHXSlideStatusOffRight : kHXSlideStatusOpenRight;
    if (status == kHXSlideStatusShown) return;
    const auto stack = controllerStack_;
    for (const auto& screen : stack) setStatus(status, screen, true, false, nullptr);
}

// --- Gestures

HXViewControllerPtr HXSlideController::hitTest(const ui::Point& point) const {
    // The top screen's frame, widened by kHitMargin each side, wins first. For example, an
    // open-left top screen with frame -300..20 catches points up to 20 + kHitMargin. Beyond that,
    // the hit falls to the uncovered side for the current status.
    if (topController_) {
        ui::Rect widened = topController_->view()->frame();
        widened.origin.x -= kHitMargin;
        widened.size.width += 2 * kHitMargin;
        if (ui::RectContainsPoint(widened, point)) return topController_;
    }
    switch (topControllerStatus_) {
        case kHXSlideStatusShown:
            return topController_;
        case kHXSlideStatusOpenLeft:
        case kHXSlideStatusHiddenLeft:
            return rightController_;
        case kHXSlideStatusOpenRight:
        case kHXSlideStatusOffRight:
            return leftController_;
        default:
            return nullptr;
    }
}

// Refuses points over a screen that presents a modal, has more than one controller in its
// navigation stack, or has two or more in its slide navigation stack.
bool HXSlideController::shouldReceivePoint(const ui::Point& point) const {
    auto hit = hitTest(point);
    if (!hit) return false;
    if (hit->modalViewController()) return false;
    if (auto navigation = hit->navigationController(); navigation && navigation->viewControllers().size() > 1)
        return false;
    auto stack = hit->slideNavigationController();
    return !stack || stack->viewControllers().size() < 2;
}

bool HXSlideController::shouldReceivePoint(const ui::Point& point,
                                           const ui::GestureRecognizer& gesture) const {
    // Pans, whether this pan or any other pan recognizer, are accepted only over the top screen.
    if (&gesture == panGestureRecognizer_.get() || dynamic_cast<const ui::PanGestureRecognizer*>(&gesture)) {
        auto hit = hitTest(point);
        if (hit && hit != topController_) return false;
    }
    return shouldReceivePoint(point);
}

bool HXSlideController::gestureRecognizerShouldBegin(ui::GestureRecognizer& gestureRecognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&gestureRecognizer);
    if (!pan) return true;
    const ui::Point t = pan->translationInView(view());
    // A mostly vertical pan never opens a drawer.
    if (std::fabs(t.y) / std::max(std::fabs(t.x), 0.0001) > 0.5 &&
        statusForController(*this, topController_) == kHXSlideStatusShown)
        return false;
    return shouldReceivePoint(pan->locationInView(view().get()), *pan);
}

// Sliders never feed these gestures. Nothing is accepted during a move, under this controller's
// own modal, or with a deeper navigation or slide stack. Past those checks the pan is always
// allowed. Taps must avoid controls, pass shouldReceivePoint and land on the strip where the open
// top screen still shows.
bool HXSlideController::gestureRecognizer(ui::GestureRecognizer& gestureRecognizer, ui::Touch& touch) {
    auto touched = touch.view();
    if (dynamic_cast<ui::Slider*>(touched.get())) return false;
    if (layouting_ || modalViewController()) return false;
    if (auto navigation = navigationController(); navigation && navigation->viewControllers().size() > 1)
        return false;
    if (auto stack = slideNavigationController(); stack && stack->viewControllers().size() > 1) return false;
    if (&gestureRecognizer == panGestureRecognizer_.get()) return true;
    if (dynamic_cast<ui::Control*>(touched.get())) return false;
    const ui::Point location = touch.locationInView(view());
    if (!shouldReceivePoint(location)) return false;
    const ui::Rect b = containerBounds();
    const double W = b.size.width;
    switch (statusForController(*this, topController_)) {
        case kHXSlideStatusOpenLeft:
            // Open-left leaves the top screen in x < kOpenLeftStrip, so only touches outside the
            // rest of the width count. Open-right accepts x from W - kOpenRightStrip on.
            return !ui::RectContainsPoint({kOpenLeftStrip, b.origin.y, W - kOpenLeftStrip, b.size.height},
                                          location);
        case kHXSlideStatusOpenRight:
            return !ui::RectContainsPoint({b.origin.x, b.origin.y, W - kOpenRightStrip, b.size.height},
                                          location);
        default:
            // Centred or hidden: nothing to tap back.
            return false;
    }
}

// Began takes the top screen only when it allows panning. It stops any animation on the screen's
// layer, watches the frame, and records the starting status. Changed moves the frame by each
// step's increment. Ended and Cancelled stop watching and let layoutSelectedController settle the
// screen.
void HXSlideController::pan(ui::GestureRecognizer& recognizer) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
        case ui::UIGestureRecognizerStateBegan: {
            auto hit = hitTest(pan.locationInView(view().get()));
            if (hit && hit->isPanValid() && hit == topController_) {
                hit->view()->layer()->removeAllAnimations();
                addObserverForController(hit);
                lastControllerStatus_ = statusForController(*this, hit);
                selectedController_ = hit;
                panValid_ = true;
            } else {
                lastControllerStatus_ = kHXSlideStatusShown;
                selectedController_.reset();
                panValid_ = false;
            }
            return;
        }
        case ui::UIGestureRecognizerStateChanged: {
            if (!panValid_ || !selectedController_) return;
            // The translation is reset to zero after each step, so this is the movement since the
            // last Changed call, limited by the attribute.
            const ui::Point adjusted = adjustedTranslation(pan.translationInView(view()));
            layoutControllersWithSelectedController(selectedController_, adjusted);
            auto moving = selectedController_->view();
            const ui::Rect b = containerBounds();
            const double W = b.size.width;
            const double L = ui::RectGetMinX(b) + kOpenLeftStrip;
            const double R = ui::RectGetMaxX(b) - kOpenRightStrip;
            const ui::Rect n = ui::RectOffset(moving->frame(), adjusted.x, 0);
            // The step divisor is ceil(overshoot / (L / 20)). An overshoot up to L/20 moves at
            // full speed, up to L/10 at half, and so on. The right side uses R / 20 in the same
            // way.
            double divisor = 1;
            // Past an open limit the drag slows with the overshoot: one more step every tenth of half the
            // limit.
            if (adjusted.x <= 0 && n.origin.x < L - W)
                divisor = std::ceil((L - (n.origin.x + W)) / (L / 2 / 10));
            else if (adjusted.x > 0 && n.origin.x > R)
                divisor = std::ceil((n.origin.x - R) / (R / 2 / 10));
            // The frame change reaches observeFrame through the observer added at Began.
            moving->setFrame(ui::RectOffset(moving->frame(), adjusted.x / divisor, 0));
            pan.setTranslation(ui::Point{0, 0}, view());
            return;
        }
        case ui::UIGestureRecognizerStateEnded:
        case ui::UIGestureRecognizerStateCancelled: {
            if (!panValid_ || !selectedController_) return;
            removeObserverForController(selectedController_);
            layoutSelectedController(selectedController_, pan);
            lastControllerStatus_ = kHXSlideStatusShown;
            selectedController_.reset();
            panValid_ = false;
            return;
        }
        default:
            return;
    }
}

// Because the tap delegate only passes touches on the visible strip, the hit is normally the open
// top screen, which is animated back to shown.
void HXSlideController::tap(ui::GestureRecognizer& recognizer) {
    auto hit = hitTest(recognizer.locationInView(view().get()));
    if (hit && statusForController(*this, hit) != kHXSlideStatusShown)
        setStatus(kHXSlideStatusShown, hit, true, false, nullptr);
}

// Limits one drag step. Past a bounds edge in a forbidden direction, an elastic side moves by t *
// kElasticFactor; otherwise the step stops the screen flush with the edge. Example: frame 0..320,
// t = +30, right forbidden and not elastic gives 0. In an allowed direction the screen stops at
// the open limit unless that side is elastic. In that case the full step passes and pan slows it.
ui::Point HXSlideController::adjustedTranslation(const ui::Point& translation) const {
    if (!selectedController_) return translation;
    const HXSlideAttribute attribute = attributeForController(selectedController_);
    const ui::Rect b = containerBounds();
    const ui::Rect f = selectedController_->view()->frame();
    const ui::Rect n = ui::RectOffset(f, translation.x, 0);
    const double L = ui::RectGetMinX(b) + kOpenLeftStrip;
    const double R = ui::RectGetMaxX(b) - kOpenRightStrip;
    const double t = translation.x;
    double x = t;
    if (t > 0 && ui::RectGetMaxX(n) > ui::RectGetMaxX(b) && !attribute.canSlideRight)
        x = attribute.elasticRight ? t * kElasticFactor : ui::RectGetMaxX(b) - ui::RectGetMaxX(f);
    else if (t < 0 && ui::RectGetMinX(n) < ui::RectGetMinX(b) && !attribute.canSlideLeft)
        x = attribute.elasticLeft ? t * kElasticFactor : ui::RectGetMinX(b) - ui::RectGetMinX(f);
    else if (t > 0 && ui::RectGetMinX(n) > R)
        x = attribute.elasticRight ? t : R - ui::RectGetMinX(f);
    else if (t < 0 && ui::RectGetMaxX(n) < L)
        x = attribute.elasticLeft ? t : L - ui::RectGetMaxX(f);
    return {x, translation.y};
}

// Only for the top screen and non-zero steps. Once a step would cross a bounds edge, the status
// becomes the open one for that side if allowed, else Shown. This raises the side screen about to
// be uncovered above the other one.
void HXSlideController::layoutControllersWithSelectedController(const HXViewControllerPtr& controller,
                                                                const ui::Point& translation) {
    if (controller != topController_ || !controller || translation.x == 0) return;
    const HXSlideAttribute attribute = attributeForController(controller);
    const ui::Rect b = containerBounds();
    const ui::Rect n = ui::RectOffset(controller->view()->frame(), translation.x, 0);
    if (translation.x > 0 && ui::RectGetMaxX(n) > ui::RectGetMaxX(b))
        setTopControllerStatus(attribute.canSlideRight ? kHXSlideStatusOpenRight : kHXSlideStatusShown);
    else if (translation.x < 0 && ui::RectGetMinX(n) < ui::RectGetMinX(b))
        setTopControllerStatus(attribute.canSlideLeft ? kHXSlideStatusOpenLeft : kHXSlideStatusShown);
}

// dx is the offset of the screen's centre from the container's centre. Slow or short releases
// settle by position; fast and long ones by the flick direction.
void HXSlideController::layoutSelectedController(const HXViewControllerPtr& controller,
                                                 ui::PanGestureRecognizer& recognizer) {
    const ui::Rect frame = controller->view()->frame();
    const ui::Rect b = containerBounds();
    const double dx = ui::RectGetMidX(frame) - ui::RectGetMidX(b);
    const double v = recognizer.velocityInView(view()).x;
    if (std::fabs(v) <= kFlickSpeed || std::fabs(dx) <= kFlickDistance) {
        HXSlideStatus status = kHXSlideStatusShown;
        // From a centred start, only a drag of more than kFlickDistance opens a side, in the
        // direction of dx.
        if (lastControllerStatus_ == kHXSlideStatusShown) {
            status = dx > kFlickDistance    ? kHXSlideStatusOpenRight
                     : dx < -kFlickDistance ? kHXSlideStatusOpenLeft
                                            : kHXSlideStatusShown;
        } else {
            // How far the screen stands from its open position.
            const double strip = dx < 0 ? kOpenLeftStrip : kOpenRightStrip;
            // With the screen as wide as the bounds (W), remaining = W - |dx| - strip. This is 0
            // exactly at the open position, since there |dx| = W - strip. If the screen is within
            // kFlickDistance of it, it stays open on its side; otherwise it returns to Shown.
            const double remaining = (frame.size.width + b.size.width) * 0.5 - std::fabs(dx) - strip;
            if (remaining < kFlickDistance)
                status = isLeftStatus(topControllerStatus_)    ? kHXSlideStatusOpenLeft
                         : isRightStatus(topControllerStatus_) ? kHXSlideStatusOpenRight
                                                               : kHXSlideStatusShown;
        }
        setStatus(status, controller, true, false, nullptr);
        return;
    }
    // A flick toward the centre from the other side returns to Shown. For example, v > 0 with dx <
    // 0 brings an open-left screen back. Otherwise the screen opens in the flick's direction.
    const HXSlideStatus status = v > 0 ? (dx < 0 ? kHXSlideStatusShown : kHXSlideStatusOpenRight)
                                       : (dx > 0 ? kHXSlideStatusShown : kHXSlideStatusOpenLeft);
    setStatus(status, controller, true, true, nullptr);
}
