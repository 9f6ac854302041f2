// The slide navigation stack's swipe-back: the drag of the top screen to the right, and the decision when the
// finger lifts.
#include <algorithm>
#include <cmath>

#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIViewControllerHXAppearance.h"
#include "UIKit/KeyValueObserving.h"
#include "UIKit/NavigationController.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/Slider.h"
#include "UIKit/Touch.h"
#include "UIKit/View.h"

namespace {

// A lift faster than this decides by direction alone (points per second).
constexpr double kFlickVelocity = 1300;
// A slower lift pops when the screen has been dragged further than this (points).
constexpr double kPopDistance = 50;
// A pan steeper than this (|ty| / |tx|, about 26.6 degrees) is left to the scroll views.
constexpr double kMaximumSlope = 0.5;

// dynamic_pointer_cast matches a slider or any subclass of it; a null view gives false, so such a
// touch may still start a drag.
bool isSlider(const ui::ViewPtr& view) {
    // The slider's thumb moves sideways; its drags are never a swipe back.
    return std::dynamic_pointer_cast<ui::Slider>(view) != nullptr;
}

}  // namespace

// --- Whether a drag may start

bool HXSlideNavigationController::gestureRecognizer(ui::GestureRecognizer& /*gestureRecognizer*/,
                                                    ui::Touch& touch) {
    // A touch is refused while the stack lays out, while it shows a modal screen, and while a
    // navigation controller holding it has more than one screen. In each of those states no drag
    // can start.
    if (isLayouting()) return false;
    if (modalViewController()) return false;
    if (auto navigation = navigationController(); navigation && navigation->viewControllers().size() > 1)
        return false;
    return !isSlider(touch.view());
}

// Recognisers other than the pan always begin. A pan must be mostly sideways and must have a
// screen to move in its direction, and then the top screen itself must allow it.
bool HXSlideNavigationController::gestureRecognizerShouldBegin(ui::GestureRecognizer& gestureRecognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&gestureRecognizer);
    if (!pan) return true;
    ui::Point translation = pan->translationInView(view());
    double horizontal = std::fabs(translation.x);
    // With no sideways movement the ratio below would divide by zero. The floor turns that into a
    // huge slope instead: (0, 3) gives 30000, which is refused.
    if (horizontal <= 0.0001) horizontal = 0.0001;
    // Example: a translation of (10, 4) gives 0.4 and goes on; (10, 6) gives 0.6 and is left to
    // scrolling.
    if (std::fabs(translation.y) / horizontal > kMaximumSlope) return false;
    // Dragging right takes the top screen away, so a screen must lie below it. An x of exactly 0
    // has to pass both this test and the next one.
    if (translation.x >= 0 && viewControllers_.size() < 2) return false;
    // Dragging left brings in the top screen's right-hand screen, so the top screen must offer
    // one.
    if (translation.x <= 0) {
        auto top = currentViewController();
        if (!top || !top->hasRightViewController()) return false;
    }
    return shouldBeginPanGestureRecognizer();
}

// The top screen must exist and have no modal screen of its own. If it sits in a navigation
// controller, that controller must hold fewer than two screens.
bool HXSlideNavigationController::shouldBeginPanGestureRecognizer() {
    auto top = currentViewController();
    if (!top || top->modalViewController()) return false;
    auto navigation = top->navigationController();
    return !navigation || navigation->viewControllers().size() < 2;
}

// --- The drag

void HXSlideNavigationController::pan(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan) return;
    // Began picks the screen to move and starts watching its frame, Changed moves it, and Ended or
    // Cancelled hands it to the end-of-drag decision. panValid_ and selectedController_ carry the
    // choice between these calls.
    switch (recognizer.state()) {
        case ui::UIGestureRecognizerStateBegan: {
            ui::Point translation = pan->translationInView(view());
            HXViewControllerPtr dragged;
            if (translation.x < 0) {
                // A screen offered on the right comes in from beyond the right edge.
                auto top = currentViewController();
                dragged = top ? top->rightViewController() : nullptr;
                if (dragged) {
                    // The right-hand screen joins this stack and gets a shadow. It starts one full
                    // width to the right, with its left edge on the stack's right edge, and is
                    // added as a subview before it moves.
                    dragged->setSlideNavigationController(sharedAs<HXSlideNavigationController>());
                    UIViewControllerHXAppearance::addShadowForController(*this, dragged);
                    ui::Rect bounds = view()->bounds();
                    dragged->view()->setFrame(ui::RectOffset(bounds, bounds.size.width, 0));
                    view()->addSubview(dragged->view());
                    // Both appearance calls are sent at once, unanimated, and only when
                    // sendsMovingScreenAppearance allows them.
                    if (sendsMovingScreenAppearance()) {
                        dragged->viewWillAppear(false);
                        dragged->viewDidAppear(false);
                    }
                }
            } else {
                // A drag to the right, or one with no sideways movement, moves the top screen
                // itself.
                dragged = currentViewController();
            }
            // With no screen, or one that refuses the pan, the later states find panValid_ false
            // and return at once.
            if (!dragged || !dragged->isPanValid()) {
                selectedController_.reset();
                panValid_ = false;
                return;
            }
            addObserverForController(dragged);
            selectedController_ = dragged;
            panValid_ = true;
            return;
        }
        case ui::UIGestureRecognizerStateChanged: {
            if (!panValid_ || !selectedController_) return;
            // Each step only adds the movement since the last one, because the translation is
            // reset to zero just after it is used.
            ui::Point moved = adjustedTranslation(pan->translationInView(view()));
            auto draggedView = selectedController_->view();
            draggedView->setFrame(ui::RectOffset(draggedView->frame(), moved.x, 0));
            pan->setTranslation(ui::Point{0, 0}, view());
            return;
        }
        case ui::UIGestureRecognizerStateEnded:
        case ui::UIGestureRecognizerStateCancelled: {
            if (!panValid_ || !selectedController_) return;
            HXViewControllerPtr dragged = selectedController_;
            removeObserverForController(dragged);
            layoutSelectedController(dragged, *pan);
            selectedController_.reset();
            panValid_ = false;
            return;
        }
        default:
            return;
    }
}

// Clamps a step so the dragged view's left edge stays between the stack's left and right edges.
// With bounds 0–320: from x 10, a step of -25 becomes -10 and stops at 0; from x 310, a step of
// +20 becomes +10 and stops at 320.
ui::Point HXSlideNavigationController::adjustedTranslation(ui::Point translation) {
    if (!selectedController_) return translation;
    ui::Rect frame = selectedController_->view()->frame();
    ui::Rect bounds = view()->bounds();
    ui::Rect moved = ui::RectOffset(frame, translation.x, 0);
    ui::Point adjusted = translation;
    if (translation.x < 0 && ui::RectGetMinX(moved) < ui::RectGetMinX(bounds))
        adjusted.x = ui::RectGetMinX(bounds) - ui::RectGetMinX(frame);
    else if (translation.x > 0 && ui::RectGetMinX(moved) > ui::RectGetMaxX(bounds))
        adjusted.x = ui::RectGetMaxX(bounds) - ui::RectGetMinX(frame);
    return adjusted;
}

// Ends a drag with no decision. The state is cleared first, so frame notices from the snap back no
// longer have a selected screen to work from.
void HXSlideNavigationController::cancelDrag() {
    if (!panValid_) return;
    HXViewControllerPtr dragged = selectedController_;
    panValid_ = false;
    selectedController_.reset();
    if (dragged) {
        removeObserverForController(dragged);
        // A screen on the stack snaps back to x 0, and the screen below gets the scale and alpha
        // for that frame. Anything else is a right-hand screen that never joined the stack.
        if (contains(viewControllers_, dragged)) {
            ui::Rect frame = dragged->view()->frame();
            frame.origin.x = 0;
            dragged->view()->setFrame(frame);
            auto below = controllerBelowController(dragged);
            applyBelowValues(below, scaleForController(below, frame), alphaForController(below, frame));
        } else {
            // A right-hand screen this drag brought in goes again.
            if (dragged->view()->superview() == view()) dragged->view()->removeFromSuperview();
            dragged->setSlideNavigationController(nullptr);
        }
    }
    // The rest of this touch must not move anything: the recogniser gives it up.
    panGestureRecognizer_->setEnabled(false);
    // Turned straight back on so the next touch can start a new drag.
    panGestureRecognizer_->setEnabled(true);
}

// --- Frame observation: the screen below is held in shape while the dragged one moves

ns::Dictionary HXSlideNavigationController::observerDict() const {
    // A copy that maps each observed identifier to "YES"; the stored observations themselves are
    // not handed out.
    ns::Dictionary dict;
    for (const auto& [identifier, observation] : observerDict_) dict.set(identifier, ns::Value("YES"));
    return dict;
}

bool HXSlideNavigationController::hasObservedController(const HXViewControllerPtr& controller) const {
    // A null controller counts as not observed. Entries are keyed by identifier, so two
    // controllers with the same identifier share one entry.
    return controller && observerDict_.count(controller->identifier()) > 0;
}

// Returns false for null or an already watched screen, so each screen has at most one frame
// observer. The closure holds the stack weakly, so the observation does not keep it alive.
bool HXSlideNavigationController::addObserverForController(const HXViewControllerPtr& controller) {
    if (!controller || hasObservedController(controller)) return false;
    auto observed = controller->view();
    std::weak_ptr<HXSlideNavigationController> weakSelf = sharedAs<HXSlideNavigationController>();
    observed->addObserver(this, "frame", ui::NSKeyValueObservingOptionNew, nullptr,
                          [weakSelf](const std::string& keyPath, const ns::Dictionary& change, void*) {
                              if (keyPath != "frame") return;
                              auto self = weakSelf.lock();
                              if (!self) return;
                              auto frame = change[ui::NSKeyValueChangeNewKey].rectValue();
                              if (!frame) return;
                              // The screen below is found from the currently selected screen, not
                              // from the view whose frame changed.
                              auto below = self->controllerBelowController(self->selectedController_);
                              if (!below) return;
                              self->applyBelowValues(below, self->scaleForController(below, *frame),
                                                     self->alphaForController(below, *frame));
                          });
    // The view is kept weakly. If it is gone by removal time, its entry is still erased, but no
    // removeObserver call is made.
    observerDict_[controller->identifier()] = Observation{observed};
    return true;
}

bool HXSlideNavigationController::removeObserverForController(const HXViewControllerPtr& controller) {
    if (!controller) return false;
    auto found = observerDict_.find(controller->identifier());
    if (found == observerDict_.end()) return false;
    if (auto observed = found->second.view.lock()) observed->removeObserver(this, "frame");
    observerDict_.erase(found);
    return true;
}

// Unregisters from every view still alive, then forgets all the entries.
void HXSlideNavigationController::removeAllObservers() {
    for (const auto& [identifier, observation] : observerDict_)
        if (auto observed = observation.view.lock()) observed->removeObserver(this, "frame");
    observerDict_.clear();
}

// --- The end of a drag

void HXSlideNavigationController::layoutSelectedController(const HXViewControllerPtr& dragged,
                                                           ui::PanGestureRecognizer& recognizer) {
    // Distance is the offset between the two centres. For equal widths it equals the frame's x: at
    // width 320 with x 80, that is 240 - 160 = 80. A positive velocity means the finger moved
    // right.
    double distance = ui::RectGetMidX(dragged->view()->frame()) - ui::RectGetMidX(view()->bounds());
    double velocity = recognizer.velocityInView(view()).x;
    HXViewControllerPtr top = currentViewController();

    // A screen pushed over the dragged one during the drag makes the dragged one no longer the
    // top.
    if (dragged != top && contains(viewControllers_, dragged)) {
        // A screen no longer on top: nothing is decided for it, it only goes back to its place.
        moveController(dragged, kHXSlideStatusShown, true, false, {});
        return;
    }
    // A screen that is neither the top nor on the stack was brought in from the right.
    bool rightHand = dragged != top;
    // A right-hand screen about to be shown first hears willPanToSlideNavigationController, if it
    // takes that notice.
    auto finishRightHand = [&](long status, bool bounce) {
        if (status == kHXSlideStatusShown)
            if (auto* target = dynamic_cast<HXSlideNavigationControllerPanTarget*>(dragged.get()))
                target->willPanToSlideNavigationController();
        layoutSelectedController(dragged, status, bounce);
    };

    // A lift at up to 1300 points per second decides by position. A faster lift to the right sends
    // the screen out, and a faster one to the left shows it with a bounce.
    if (std::fabs(velocity) <= kFlickVelocity) {
        if (!rightHand) {
            layoutCurrentSelectedController(
                dragged, distance > kPopDistance ? kHXSlideStatusOffRight : kHXSlideStatusShown, false);
            return;
        }
        // For equal widths W this is W minus x, how far the left edge has come in from the right
        // edge. At W 320 and x 290 it is 30, so the screen goes back out; at x 200 it is 120, so
        // it is pushed.
        double edge =
            (dragged->view()->frame().size.width + view()->bounds().size.width) / 2 - std::fabs(distance);
        finishRightHand(edge < kPopDistance ? kHXSlideStatusOffRight : kHXSlideStatusShown, false);
    } else if (velocity > kFlickVelocity) {
        if (!rightHand)
            layoutCurrentSelectedController(dragged, kHXSlideStatusOffRight, false);
        else
            finishRightHand(kHXSlideStatusOffRight, false);
    } else {
        if (!rightHand)
            layoutCurrentSelectedController(dragged, kHXSlideStatusShown, true);
        else
            finishRightHand(kHXSlideStatusShown, true);
    }
}

// Finishes a drag of the top screen. The completion blocks hold the stack, the dragged screen and
// the one below strongly until they run.
void HXSlideNavigationController::layoutCurrentSelectedController(const HXViewControllerPtr& dragged,
                                                                  long status, bool bounce) {
    auto self = sharedAs<HXSlideNavigationController>();
    HXViewControllerPtr below = belowViewController();
    if (status == kHXSlideStatusOffRight) {
        // The will-pop notice comes first, and the screen leaves the stack's list before the
        // slide-out starts, not after it.
        sendWillPop(dragged);
        removeController(dragged);
        dragged->view()->setUserInteractionEnabled(false);
        if (sendsMovingScreenAppearance()) dragged->viewWillDisappear(false);
        if (below) below->viewWillAppear(false);
        setStatus(kHXSlideStatusOffRight, dragged, true, bounce, [self, dragged, below] {
            if (sendsMovingScreenAppearance()) dragged->viewDidDisappear(false);
            if (below) below->viewDidAppear(false);
            self->removeViewOfLeavingScreen(dragged);
            self->uncover(below);
            dragged->slideNavigationControllerDidPopViewController(*self, *dragged);
        });
        return;
    }
    setStatus(kHXSlideStatusShown, dragged, true, bounce, [self, dragged, below] {
        // Back in place: nothing changed for either screen, so neither hears an appearance call.
        // A screen pushed over it meanwhile keeps it covered and without touches.
        if (dragged != self->currentViewController() || !self->incoming_.empty()) return;
        if (below) below->view()->setUserInteractionEnabled(false);
        dragged->view()->setUserInteractionEnabled(true);
    });
}

// Finishes a drag of a right-hand screen. Shown pushes it after the slide, while off right sends
// it back out without it ever having joined the stack.
void HXSlideNavigationController::layoutSelectedController(const HXViewControllerPtr& dragged, long status,
                                                           bool bounce) {
    auto self = sharedAs<HXSlideNavigationController>();
    HXViewControllerPtr top = currentViewController();
    if (status == kHXSlideStatusShown) {
        if (top) {
            // The old top loses touches and starts disappearing. The incoming screen only joins
            // the stack and hears did-push once the slide ends.
            top->view()->setUserInteractionEnabled(false);
            top->viewWillDisappear(false);
        }
        setStatus(kHXSlideStatusShown, dragged, true, bounce, [self, dragged, top] {
            if (top) top->viewDidDisappear(false);
            dragged->view()->setUserInteractionEnabled(true);
            self->addController(dragged);
            dragged->slideNavigationControllerDidPushViewController(*self, *dragged);
        });
        return;
    }
    // The will-pop notice is sent even though this screen never joined the stack.
    sendWillPop(dragged);
    dragged->view()->setUserInteractionEnabled(false);
    if (sendsMovingScreenAppearance()) dragged->viewWillDisappear(false);
    setStatus(kHXSlideStatusOffRight, dragged, true, bounce, [self, dragged, top] {
        if (sendsMovingScreenAppearance()) dragged->viewDidDisappear(false);
        self->removeViewOfLeavingScreen(dragged);
        if (top) top->view()->setUserInteractionEnabled(true);
        dragged->slideNavigationControllerDidPopViewController(*self, *dragged);
        // Detached last, after the did-pop notice, so the screen still sees this stack while it
        // handles that notice.
        dragged->setSlideNavigationController(nullptr);
    });
}
