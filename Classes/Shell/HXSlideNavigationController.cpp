/*
 * Keeps the screens of viewControllers_ as stacked subviews of the container's view and moves them
 * by animating their frames. A push adds the new view one width to the right, holds it in
 * incoming_ while it slides, and puts it on the stack only in the slide's completion. A pop takes
 * the top off the stack at once and removes its view when the slide out ends. moveController runs
 * the slides: it counts them in runningMoves_, sets the screen below through the scale and alpha
 * hooks, and then runs the completion. Each push or pop that goes ahead first calls cancelDrag.
 */
#include "Shell/HXSlideNavigationController.h"

#include <algorithm>

#include "Shell/NSMutableArrayHXSlideStack.h"
#include "Shell/UIViewControllerHXAppearance.h"
#include "UIKit/Animation.h"
#include "UIKit/Application.h"
#include "UIKit/Device.h"
#include "UIKit/Layer.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/View.h"

namespace Stack = NSMutableArrayHXSlideStack;

namespace {

// The length of every push and pop slide, and of the first leg of a bounce.
constexpr double kSlideDuration = 0.25;
// The second leg of a bounce, from the overshoot back to x = 0.
constexpr double kBounceBackDuration = 0.1;
// How far past x = 0 a flick back overshoots before it settles.
constexpr double kBounceOvershoot = -10;
// A popped screen ends this far beyond the right edge, so its shadow is out of sight too.
constexpr double kOffRightMargin = 5;

}  // namespace

HXSlideNavigationController::HXSlideNavigationController() {
    panGestureRecognizer_ = std::make_shared<ui::PanGestureRecognizer>();
    // Exactly one finger drives the swipe-back. With delaysTouchesEnded off, touch ends reach the
    // views without waiting for the recognizer.
    panGestureRecognizer_->setMaximumNumberOfTouches(1);
    panGestureRecognizer_->setMinimumNumberOfTouches(1);
    panGestureRecognizer_->setDelaysTouchesEnded(false);
}

HXSlideNavigationController::~HXSlideNavigationController() {
    removeAllObservers();
}

std::shared_ptr<HXSlideNavigationController> HXSlideNavigationController::create() {
    return std::make_shared<HXSlideNavigationController>();
}

std::shared_ptr<HXSlideNavigationController> HXSlideNavigationController::initWithRootViewController(
    const HXViewControllerPtr& root) {
    auto container = create();
    // The root is kept apart as rootViewController_ and also joins the stack through
    // addController, which sets its back pointer. Its view is placed later, by layoutControllers
    // in viewDidLoad.
    container->rootViewController_ = root;
    container->addController(root);
    return container;
}

// --- The stack

HXViewControllerPtr HXSlideNavigationController::currentViewController() const {
    return Stack::currentControllerInStack(viewControllers_);
}

HXViewControllerPtr HXSlideNavigationController::belowViewController() const {
    return Stack::belowControllerInStack(viewControllers_);
}

HXViewControllerPtr HXSlideNavigationController::controllerBelowController(
    const HXViewControllerPtr& controller) const {
    // Example: with stack [A, B], B gives A, while a screen C that is still sliding in is not on
    // the stack and gives B.
    if (controller && controller == currentViewController()) return belowViewController();
    return currentViewController();
}

void HXSlideNavigationController::addController(const HXViewControllerPtr& controller) {
    // The back pointer is set only when Stack::pushController reports success, so a repeated
    // screen keeps its pointer as it was.
    if (Stack::pushController(viewControllers_, controller))
        controller->setSlideNavigationController(sharedAs<HXSlideNavigationController>());
}

void HXSlideNavigationController::removeController(const HXViewControllerPtr& controller) {
    // A local copy, so the pointer stays valid even when the caller's reference is an element of
    // viewControllers_ that the pop erases.
    HXViewControllerPtr hold = controller;
    if (Stack::popController(viewControllers_, hold)) hold->setSlideNavigationController(nullptr);
}

void HXSlideNavigationController::layoutControllers() {
    auto container = view();
    for (std::size_t i = 0; i < viewControllers_.size(); ++i) {
        const auto& screen = viewControllers_[i];
        screen->view()->setFrame(container->bounds());
        // The root, at index 0, gets no shadow because nothing lies under it.
        if (i > 0) UIViewControllerHXAppearance::addShadowForController(*this, screen);
        // Inserting at index i keeps the subview order the same as the stack order, with the top
        // screen frontmost.
        container->insertSubview(screen->view(), long(i));
    }
}

// --- Moves

double HXSlideNavigationController::scaleForController(const HXViewControllerPtr&, const ui::Rect&) {
    // Full size whatever the frame; a subclass can vary it with the moving screen's frame.
    return 1.0;
}

double HXSlideNavigationController::alphaForController(const HXViewControllerPtr&, const ui::Rect&) {
    // The mask stays invisible whatever the frame.
    return 0.0;
}

void HXSlideNavigationController::applyBelowValues(const HXViewControllerPtr& below, double scale,
                                                   double alpha) {
    if (!below) return;
    // The transform is set even at scale 1, which clears any scale left from an earlier move.
    below->view()->setTransform(ui::AffineTransformMakeScale(scale, scale));
    if (below->maskView()) below->maskView()->setAlpha(alpha);
}

void HXSlideNavigationController::setStatus(long status, const HXViewControllerPtr& controller, bool animated,
                                            bool bounce, Completion completion) {
    // The drawer statuses 1 to 3 return here, so a push completion waiting on this call never
    // runs.
    if (status != kHXSlideStatusShown && status != kHXSlideStatusOffRight) return;
    moveController(controller, status, animated, bounce, std::move(completion));
}

void HXSlideNavigationController::moveController(const HXViewControllerPtr& controller, long status,
                                                 bool animated, bool bounce, Completion completion) {
    if (!controller) return;
    auto self = sharedAs<HXSlideNavigationController>();
    auto moving = controller->view();
    ui::Rect from = moving->frame();
    HXViewControllerPtr below = controllerBelowController(controller);
    // The start values are read at the screen's present frame, so a move begun mid-drag starts
    // from where the finger left it.
    double startScale = scaleForController(below, from);
    double startAlpha = alphaForController(below, from);

    ui::Rect target = from;
    ui::Rect overshoot = from;
    if (status == kHXSlideStatusOffRight) {
        // Example: in a 320-wide container the screen ends at x = 325, its shadow out of sight.
        // overshoot stays equal to the start frame and is never used, because off-right moves skip
        // the bounce.
        target.origin.x = ui::RectGetMaxX(view()->bounds()) + kOffRightMargin;
    } else {
        // A screen being shown takes touches again, undoing the disabling done when a drag or push
        // began.
        moving->setUserInteractionEnabled(true);
        target.origin.x = 0;
        overshoot = target;
        overshoot.origin.x = kBounceOvershoot;
    }
    double targetScale = scaleForController(below, target);
    double targetAlpha = alphaForController(below, target);
    double overshootScale = scaleForController(below, overshoot);
    double overshootAlpha = alphaForController(below, overshoot);

    // Overlapping moves each count once, so isLayouting stays true until every finish has run.
    // finish holds self, so the container outlives the animation.
    ++runningMoves_;
    auto finish = [self, completion = std::move(completion)] {
        if (completion) completion();
        // The count drops after the completion, so the completion still sees the move as running.
        --self->runningMoves_;
    };

    if (!animated) {
        // Without animation everything, completion included, runs before this call returns.
        moving->setFrame(target);
        applyBelowValues(below, targetScale, targetAlpha);
        finish();
        return;
    }

    // The screen below is set to the start values outside the animation block, so the animation
    // goes from them to the target.
    applyBelowValues(below, startScale, startAlpha);
    // An off-right move never bounces, even when a bounce is asked for.
    if (!bounce || status == kHXSlideStatusOffRight) {
        ui::View::animate(
            kSlideDuration, 0, 0,
            [&] {
                moving->setFrame(target);
                applyBelowValues(below, targetScale, targetAlpha);
            },
            [finish](bool) { finish(); });
        return;
    }
    ui::View::animate(
        kSlideDuration, 0, 0,
        [&] {
            moving->setFrame(overshoot);
            applyBelowValues(below, overshootScale, overshootAlpha);
        },
        [self, moving, below, overshoot, target, targetScale, targetAlpha, finish](bool finished) {
            // The first leg was interrupted. The screen jumps to the target only if it still sits
            // at the overshoot; finish runs either way, so the count always comes back down.
            if (!finished) {
                // Settle at once, unless something else has taken the view elsewhere since.
                if (moving->frame() == overshoot) {
                    moving->setFrame(target);
                    self->applyBelowValues(below, targetScale, targetAlpha);
                }
                finish();
                return;
            }
            // Example: the first leg ends at x = -10, and this 0.1 s leg brings the screen back to
            // x = 0.
            ui::View::animate(
                kBounceBackDuration, 0, 0,
                [&] {
                    moving->setFrame(target);
                    self->applyBelowValues(below, targetScale, targetAlpha);
                },
                [finish](bool) { finish(); });
        });
}

// --- Push and pop

bool HXSlideNavigationController::contains(const std::vector<HXViewControllerPtr>& list,
                                           const HXViewControllerPtr& controller) {
    // Screens are matched by pointer, not by value.
    return std::find(list.begin(), list.end(), controller) != list.end();
}

void HXSlideNavigationController::sendWillPop(const HXViewControllerPtr& screen) {
    // Only screens that implement HXSlideNavigationControllerWillPop are told; the others are
    // skipped, along with the modal dismissal.
    auto* notice = dynamic_cast<HXSlideNavigationControllerWillPop*>(screen.get());
    if (!notice) return;
    notice->slideNavigationControllerWillPopViewController(*this, *screen);
    // Only a screen that heard the notice has a screen it presents taken down with it.
    if (screen->modalViewController()) screen->dismissModalViewControllerAnimated(false);
}

bool HXSlideNavigationController::sendsMovingScreenAppearance() {
    // Where the navigation bar takes the appearance-proxy protocol, the platform sends a moving screen its
    // calls; elsewhere the stack sends them itself. Asked once, as the answer cannot change.
    static const bool sends = !ui::NavigationBar::conformsToAppearanceProtocol();
    return sends;
}

void HXSlideNavigationController::pushViewController(const HXViewControllerPtr& controller, bool animated) {
    pushViewController(controller, animated, Completion{});
}

void HXSlideNavigationController::pushViewController(const HXViewControllerPtr& pushed, bool animated,
                                                     Completion completion) {
    // A null or refused screen returns before anything changes, and the completion does not run.
    if (!pushed || !Stack::canPushController(viewControllers_, pushed)) return;
    // Ends the drag before any frame changes, so the drag's end never acts on this push.
    cancelDrag();
    auto self = sharedAs<HXSlideNavigationController>();
    pushed->setSlideNavigationController(self);
    UIViewControllerHXAppearance::addShadowForController(*this, pushed);

    auto container = view();
    ui::Rect bounds = container->bounds();
    // Example: in a 320-wide container the view starts at x = 320, just off the right edge.
    pushed->view()->setFrame(ui::RectOffset(bounds, bounds.size.width, 0));
    container->addSubview(pushed->view());
    // While the screen is in incoming_, uncover leaves the covered screen without touches and
    // removeViewOfLeavingScreen keeps this view.
    incoming_.push_back(pushed);
    if (sendsMovingScreenAppearance()) pushed->viewWillAppear(false);

    HXViewControllerPtr covered = currentViewController();
    if (covered) {
        // The covered screen stays without touches after the push; only uncover, when a pop
        // uncovers it, turns them back on.
        covered->view()->setUserInteractionEnabled(false);
        covered->viewWillDisappear(false);
    }
    // Pushes never bounce.
    setStatus(kHXSlideStatusShown, pushed, animated, false,
              [self, pushed, covered, completion = std::move(completion)] {
                  auto& incoming = self->incoming_;
                  // The screen leaves incoming_ and then joins the stack. It then hears
                  // viewDidAppear (when the stack sends it), the covered screen hears
                  // viewDidDisappear, and the pushed screen hears the did-push call before the
                  // caller's completion.
                  if (auto it = std::find(incoming.begin(), incoming.end(), pushed); it != incoming.end())
                      incoming.erase(it);
                  if (sendsMovingScreenAppearance()) pushed->viewDidAppear(false);
                  self->addController(pushed);
                  if (covered) covered->viewDidDisappear(false);
                  pushed->slideNavigationControllerDidPushViewController(*self, *pushed);
                  if (completion) completion();
              });
}

HXViewControllerPtr HXSlideNavigationController::popViewControllerAnimated(bool animated) {
    // With fewer than two screens the root stays and nothing is cancelled.
    if (viewControllers_.size() < 2) return nullptr;
    cancelDrag();
    return popStep(animated);
}

HXViewControllerPtr HXSlideNavigationController::popStep(bool animated) {
    auto self = sharedAs<HXSlideNavigationController>();
    HXViewControllerPtr popped = currentViewController();
    HXViewControllerPtr below = belowViewController();
    // The will-pop notice comes while the screen is still on the stack. The screen then leaves at
    // once, so a second pop during the slide takes the next screen down.
    sendWillPop(popped);
    removeController(popped);
    popped->view()->setUserInteractionEnabled(false);
    if (sendsMovingScreenAppearance()) popped->viewWillDisappear(false);
    // The screen below never moves, so it always hears its appearance calls from the stack.
    below->viewWillAppear(false);
    setStatus(kHXSlideStatusOffRight, popped, animated, false, [self, popped, below] {
        if (sendsMovingScreenAppearance()) popped->viewDidDisappear(false);
        below->viewDidAppear(false);
        // After the slide the view is taken out unless the screen was pushed again meanwhile. The
        // screen below gets touches only if it is still the top and nothing is sliding in.
        self->removeViewOfLeavingScreen(popped);
        self->uncover(below);
        popped->slideNavigationControllerDidPopViewController(*self, *popped);
    });
    return popped;
}

void HXSlideNavigationController::removeViewOfLeavingScreen(const HXViewControllerPtr& screen) {
    // A screen pushed again while it was sliding out keeps its view: the stack is taking it back.
    if (contains(viewControllers_, screen) || contains(incoming_, screen)) return;
    // A view that now sits in another superview is left where it is.
    if (screen->isViewLoaded() && screen->view()->superview() == view())
        screen->view()->removeFromSuperview();
}

void HXSlideNavigationController::uncover(const HXViewControllerPtr& screen) {
    // Only the top takes touches, and not while another screen is sliding in over it.
    if (screen && screen == currentViewController() && incoming_.empty())
        screen->view()->setUserInteractionEnabled(true);
}

std::vector<HXViewControllerPtr> HXSlideNavigationController::popToViewControllerAtIndex(unsigned long index,
                                                                                         bool animated) {
    // At least index + 2 screens are needed. Example: with three screens, index 1 pops one, while
    // index 2 returns an empty list.
    if (index >= viewControllers_.size() || viewControllers_.size() < index + 2) return {};
    cancelDrag();
    // The list holds everything above the root, not only the screens above index. Example: [R, A,
    // B, C] with index 1 pops C then B and returns [A, B, C].
    std::vector<HXViewControllerPtr> above(viewControllers_.begin() + 1, viewControllers_.end());
    while (viewControllers_.size() >= index + 2) popStep(animated);
    return above;
}

std::vector<HXViewControllerPtr> HXSlideNavigationController::popToRootViewControllerAnimated(bool animated) {
    return popToViewControllerAtIndex(0, animated);
}

void HXSlideNavigationController::clearAllViewControllers() {
    // A copy, so the loop walks a fixed list even if a notice changes the stack.
    auto screens = viewControllers_;
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) sendWillPop(*it);
}

// --- Message and animation variants

void HXSlideNavigationController::pushViewController(const HXViewControllerPtr& controller, bool animated,
                                                     const ns::Value& message) {
    // Weak captures, so a pending push keeps neither the container nor the screen alive. The
    // message goes out only if both still exist and the screen reached the stack.
    std::weak_ptr<HXSlideNavigationController> weakSelf = sharedAs<HXSlideNavigationController>();
    std::weak_ptr<HXViewController> weakScreen = controller;
    pushViewController(controller, animated, [weakSelf, weakScreen, message] {
        auto self = weakSelf.lock();
        auto screen = weakScreen.lock();
        if (self && screen && contains(self->viewControllers_, screen))
            screen->handleMessage(message, self->belowViewController());
    });
}

void HXSlideNavigationController::postMessageToParentViewController(const ns::Value& message,
                                                                    const HXViewControllerPtr& controller) {
    // Only the top screen may post a message.
    if (!controller || controller != currentViewController()) return;
    auto below = belowViewController();
    auto* drawer = dynamic_cast<HXSlideControllerMessaging*>(below.get());
    if (!drawer) return;
    HXViewControllerPtr target;
    // Open right shows the left screen, open left shows the right one, and shown shows the top.
    // Hidden-left and other statuses reach no one.
    switch (drawer->topControllerStatus()) {
        case kHXSlideStatusOpenRight:
            target = drawer->leftController();
            break;
        case kHXSlideStatusOpenLeft:
            target = drawer->rightController();
            break;
        case kHXSlideStatusShown:
            target = drawer->topController();
            break;
        default:
            break;
    }
    if (target) target->handleMessage(message, controller);
}

void HXSlideNavigationController::pushViewControllerAnimation(const HXViewControllerPtr& pushed,
                                                              const std::string& animation) {
    // The fade and push-up kinds return without pushing or cancelling a drag.
    if (animation == ui::kCATransitionFade || animation == kPNT_PUSH_UP) return;
    if (animation != kPNT_EXPAND) {
        pushViewController(pushed, false);
        return;
    }
    if (!pushed || !Stack::canPushController(viewControllers_, pushed)) return;
    cancelDrag();
    auto self = sharedAs<HXSlideNavigationController>();
    auto container = view();
    // The whole container takes no touches, the swipe-back included, during the 0.5 s growth.
    container->setUserInteractionEnabled(false);
    UIViewControllerHXAppearance::addShadowForController(*this, pushed);
    pushed->view()->setFrame(container->bounds());
    container->addSubview(pushed->view());
    // The view starts at full bounds, not offset, and scaled to one hundredth, so it grows from
    // the centre.
    pushed->view()->setTransform(ui::AffineTransformMakeScale(0.01, 0.01));
    incoming_.push_back(pushed);
    HXViewControllerPtr covered = currentViewController();
    if (covered) {
        covered->view()->setUserInteractionEnabled(false);
        covered->viewWillDisappear(false);
    }
    ui::View::animate(
        0.5, [&] { pushed->view()->setTransform(ui::AffineTransform{}); },
        [self, pushed, covered](bool) {
            auto& incoming = self->incoming_;
            if (auto it = std::find(incoming.begin(), incoming.end(), pushed); it != incoming.end())
                incoming.erase(it);
            // Already at x = 0, this non-animated move runs its completion at once. The covered
            // screen hears viewDidDisappear and the pushed screen joins the stack; the pushed
            // screen gets no appearance or did-push calls.
            self->setStatus(kHXSlideStatusShown, pushed, false, false, [self, pushed, covered] {
                if (covered) covered->viewDidDisappear(false);
                self->addController(pushed);
            });
            pushed->view()->setHidden(false);
            self->view()->setUserInteractionEnabled(true);
        });
}

HXViewControllerPtr HXSlideNavigationController::popViewControllerWithAnimation(
    const std::string& animation) {
    if (animation == kPNT_SLIP_DOWN) {
        // With fewer than two screens this returns null, as the plain pop does.
        if (viewControllers_.size() < 2) return popViewControllerAnimated(false);
        cancelDrag();
        auto self = sharedAs<HXSlideNavigationController>();
        auto container = view();
        HXViewControllerPtr popped = currentViewController();
        HXViewControllerPtr below = belowViewController();
        // The container takes no touches until the view has slid down and been removed.
        container->setUserInteractionEnabled(false);
        // Every call of a pop that is not animated, but the view stays where it is and slides down instead.
        sendWillPop(popped);
        removeController(popped);
        popped->view()->setUserInteractionEnabled(false);
        if (sendsMovingScreenAppearance()) popped->viewWillDisappear(false);
        below->viewWillAppear(false);
        if (sendsMovingScreenAppearance()) popped->viewDidDisappear(false);
        below->viewDidAppear(false);
        uncover(below);
        // Every call of the pop has now run, while the view is still in place.
        popped->slideNavigationControllerDidPopViewController(*this, *popped);
        auto slid = popped->view();
        ui::View::animate(
            0.5, [&] { slid->setFrame(ui::RectOffset(slid->frame(), 0, slid->frame().size.height)); },
            [self, popped](bool) {
                self->removeViewOfLeavingScreen(popped);
                self->view()->setUserInteractionEnabled(true);
            });
        return popped;
    }
    if (animation == kPNT_EXPAND) {
        // The fade transition on the container's layer crossfades the immediate pop below over 0.5
        // s.
        auto transition = ui::Transition::animation();
        transition->setDuration(0.5);
        transition->setTimingFunction(
            ui::MediaTimingFunction::functionWithName(ui::kCAMediaTimingFunctionEaseInEaseOut));
        transition->setType(ui::kCATransitionFade);
        transition->setSubtype(ui::kCATransitionFromBottom);
        view()->layer()->addAnimation(transition, {});
    }
    return popViewControllerAnimated(false);
}

// --- View life and rotation

void HXSlideNavigationController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = sharedAs<HXSlideNavigationController>();
    // The recognizer calls pan and asks this container, as its delegate, whether to begin and
    // whether to take each touch.
    panGestureRecognizer_->addTarget(self, "pan:", &HXSlideNavigationController::pan);
    panGestureRecognizer_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    view()->addGestureRecognizer(panGestureRecognizer_);
    // Places the screens already on the stack, such as the root from initWithRootViewController.
    layoutControllers();
    // The bars are dark from system 7, so the status bar's text turns light there.
    ui::Application::sharedApplication().setStatusBarStyle(
        ui::systemVersionAtLeast("7.0") ? ui::UIStatusBarStyleLightContent : ui::UIStatusBarStyleDefault);
}

unsigned long HXSlideNavigationController::supportedInterfaceOrientations() {
    auto top = currentViewController();
    // The container rotates only as the top screen allows; otherwise, or with an empty stack, it
    // stays portrait.
    if (top && top->canRotate()) return top->supportedInterfaceOrientations();
    return ui::UIInterfaceOrientationMaskPortrait;
}
