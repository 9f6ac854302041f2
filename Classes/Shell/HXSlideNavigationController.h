#pragma once
// HXSlideNavigationController: the app's navigation stack. It keeps its screens' views in its own view (the
// covered ones stay beneath the top one), slides a pushed screen in from the right over the one below in
// 0.25 s, slides a popped one out to the right, and lets the user drag the top screen to the right to go
// back. It does not use the platform's containment: it sends the appearance calls of the screens it moves and
// uncovers itself, always with animated NO. Main thread.
//
// A push or pop that comes while the user is dragging the top screen first ends the drag: the screen goes
// back to its place at once and the rest of that touch is ignored, so the drag's end never acts on a stack
// that changed under it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Value.h"
#include "Render/Geometry.h"
#include "Shell/HXViewController.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/ViewController.h"

namespace ui {
class PanGestureRecognizer;
class View;
}  // namespace ui

// Where the stack moves a screen: shown at x = 0, or off to the right (the container's right edge plus 5).
inline constexpr long kHXSlideStatusShown = 0;
inline constexpr long kHXSlideStatusOffRight = 4;
// The drawer container's other places for its top screen, refused by the stack: open to the left or right (a
// strip of the screen stays at the edge) and hidden to the left.
inline constexpr long kHXSlideStatusOpenLeft = 1;
inline constexpr long kHXSlideStatusOpenRight = 2;
inline constexpr long kHXSlideStatusHiddenLeft = 3;

// The animation kinds of pushViewControllerAnimation and popViewControllerWithAnimation.
inline constexpr const char* kPNT_EXPAND = "kPNT_EXPAND";
inline constexpr const char* kPNT_PUSH_UP = "kPNT_PUSH_UP";
inline constexpr const char* kPNT_SLIP_DOWN = "kPNT_SLIP_DOWN";

// What the stack reads of the drawer container to route a message to the screen it shows.
class HXSlideControllerMessaging {
public:
    virtual ~HXSlideControllerMessaging() = default;
    virtual long topControllerStatus() const = 0;
    virtual HXViewControllerPtr topController() const = 0;
    virtual HXViewControllerPtr leftController() const = 0;
    virtual HXViewControllerPtr rightController() const = 0;
};

// willPanToSlideNavigationController, sent before a right-hand screen is brought in.
class HXSlideNavigationControllerPanTarget {
public:
    virtual ~HXSlideNavigationControllerPanTarget() = default;
    virtual void willPanToSlideNavigationController() = 0;
};

class HXSlideNavigationController : public ui::ViewController, public ui::GestureRecognizerDelegate {
public:
    using Completion = std::function<void()>;

    // An empty stack. Use create() or initWithRootViewController(), which can hand the stack to its root.
    HXSlideNavigationController();
    ~HXSlideNavigationController() override;
    static std::shared_ptr<HXSlideNavigationController> create();
    // The stack holding the root alone, the root's slideNavigationController pointing back to it.
    static std::shared_ptr<HXSlideNavigationController> initWithRootViewController(
        const HXViewControllerPtr& root);
    std::string className() const override { return "HXSlideNavigationController"; }

    // --- The stack, bottom first.
    const std::vector<HXViewControllerPtr>& viewControllers() const { return viewControllers_; }
    HXViewControllerPtr currentViewController() const;
    HXViewControllerPtr belowViewController() const;
    // The screen under the given one on the display: the one below the top for the top, else the top (a
    // screen sliding in is not on the stack yet).
    HXViewControllerPtr controllerBelowController(const HXViewControllerPtr& controller) const;
    const HXViewControllerPtr& rootViewController() const { return rootViewController_; }
    // Joins the stack (and learns the container) unless it is on it already.
    void addController(const HXViewControllerPtr& controller);
    // Leaves the stack (and forgets the container) when it is on it.
    void removeController(const HXViewControllerPtr& controller);
    // Every screen's view over the whole view, in stack order; no appearance calls.
    void layoutControllers();

    // --- Moves
    // Status 0 or 4 moves the screen; any other does nothing and never runs the completion.
    void setStatus(long status, const HXViewControllerPtr& controller, bool animated, bool bounce,
                   Completion completion);
    void moveController(const HXViewControllerPtr& controller, long status, bool animated, bool bounce,
                        Completion completion);
    // What the screen below shows while one moves over it: full size and an invisible mask.
    virtual double scaleForController(const HXViewControllerPtr& controller, const ui::Rect& frame);
    virtual double alphaForController(const HXViewControllerPtr& controller, const ui::Rect& frame);
    // Whether a move is running.
    bool isLayouting() const { return runningMoves_ > 0; }

    // --- Push and pop
    // Ignored (the completion does not run) for a screen already on the stack. The stack takes the screen
    // when its slide ends; animated NO finishes everything before returning.
    void pushViewController(const HXViewControllerPtr& controller, bool animated, Completion completion);
    void pushViewController(const HXViewControllerPtr& controller, bool animated);
    // The top, which leaves the stack at once; none with fewer than two screens.
    HXViewControllerPtr popViewControllerAnimated(bool animated);
    // Pops until the screen at `index` is the top. None (empty) when there is nothing to pop; otherwise the
    // screens that stood above the root, bottom first.
    std::vector<HXViewControllerPtr> popToViewControllerAtIndex(unsigned long index, bool animated);
    std::vector<HXViewControllerPtr> popToRootViewControllerAnimated(bool animated);
    // The will-pop notices (and modal dismissals) of every screen, top down; the stack stays as it is.
    void clearAllViewControllers();

    // --- Message and animation variants
    // The pushed screen gets handleMessage(message, the screen below) once it is on the stack.
    void pushViewController(const HXViewControllerPtr& controller, bool animated, const ns::Value& message);
    // For the top screen over a drawer container: the message goes to the drawer's shown screen.
    void postMessageToParentViewController(const ns::Value& message, const HXViewControllerPtr& controller);
    // kPNT_EXPAND grows the screen from the centre in 0.5 s; the fade and push-up kinds push nothing; any
    // other kind pushes without animation.
    void pushViewControllerAnimation(const HXViewControllerPtr& controller, const std::string& animation);
    // kPNT_SLIP_DOWN slides the top down off the screen in 0.5 s; kPNT_EXPAND fades; others pop at once.
    HXViewControllerPtr popViewControllerWithAnimation(const std::string& animation);

    // --- View life and rotation
    void viewDidLoad() override;
    bool shouldAutorotate() override { return false; }
    unsigned long supportedInterfaceOrientations() override;

    // --- Swipe-back
    const std::shared_ptr<ui::PanGestureRecognizer>& panGestureRecognizer() const {
        return panGestureRecognizer_;
    }
    // A drag of a screen is under way.
    bool isPanValid() const { return panValid_; }
    const HXViewControllerPtr& selectedController() const { return selectedController_; }
    // identifier -> "YES" for every screen whose frame is observed.
    ns::Dictionary observerDict() const;
    // The delegate's other gestureRecognizer overload (simultaneous recognition) keeps its default.
    using ui::GestureRecognizerDelegate::gestureRecognizer;
    bool gestureRecognizer(ui::GestureRecognizer& gestureRecognizer, ui::Touch& shouldReceiveTouch) override;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gestureRecognizer) override;
    bool shouldBeginPanGestureRecognizer();
    void pan(ui::GestureRecognizer& recognizer);
    ui::Point adjustedTranslation(ui::Point translation);
    bool hasObservedController(const HXViewControllerPtr& controller) const;
    bool addObserverForController(const HXViewControllerPtr& controller);
    bool removeObserverForController(const HXViewControllerPtr& controller);
    void removeAllObservers();
    // The decision when the finger lifts: by distance (50 points) and speed (1300 points per second).
    void layoutSelectedController(const HXViewControllerPtr& controller,
                                  ui::PanGestureRecognizer& recognizer);
    // Finishes a drag of the top screen: 4 pops it, 0 puts it back.
    void layoutCurrentSelectedController(const HXViewControllerPtr& controller, long status, bool bounce);
    // Finishes a drag of a right-hand screen (no screen offers one).
    void layoutSelectedController(const HXViewControllerPtr& controller, long status, bool bounce);

private:
    struct Observation {
        std::weak_ptr<ui::View> view;
    };

    // The screen that moves in or out hears its appearance calls from the stack only when the platform
    // would not send them.
    static bool sendsMovingScreenAppearance();
    static bool contains(const std::vector<HXViewControllerPtr>& list, const HXViewControllerPtr& controller);
    // The will-pop notice; a screen that answers it also has the screen it presents dismissed.
    void sendWillPop(const HXViewControllerPtr& screen);
    HXViewControllerPtr popStep(bool animated);
    void applyBelowValues(const HXViewControllerPtr& below, double scale, double alpha);
    // Ends a drag under way at once, leaving both screens as they were before it.
    void cancelDrag();
    // Takes a popped screen's view out of the stack's view, unless the screen is coming back.
    void removeViewOfLeavingScreen(const HXViewControllerPtr& screen);
    // Lets the uncovered screen take touches again when it is the top and nothing slides in over it.
    void uncover(const HXViewControllerPtr& screen);

    std::vector<HXViewControllerPtr> viewControllers_;
    // Screens sliding in: pushed, not on the stack yet.
    std::vector<HXViewControllerPtr> incoming_;
    std::map<std::string, Observation> observerDict_;
    std::shared_ptr<ui::PanGestureRecognizer> panGestureRecognizer_;
    bool panValid_ = false;
    int runningMoves_ = 0;
    HXViewControllerPtr selectedController_;
    HXViewControllerPtr rootViewController_;
};

using HXSlideNavigationControllerPtr = std::shared_ptr<HXSlideNavigationController>;
