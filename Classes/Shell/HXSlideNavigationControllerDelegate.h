#pragma once
// What the slide navigation stack tells a screen about its own pushes and pops. The stack sends these to the
// screen itself, not to a separate delegate. All are optional; the will-pop notice lives in its own interface
// because answering it also has an open modal screen of the popped one dismissed.

class HXSlideNavigationController;
class HXViewController;

class HXSlideNavigationControllerDelegate {
public:
    virtual ~HXSlideNavigationControllerDelegate() = default;
    // slideNavigationController:didPopViewController: — after the screen's view has left the stack's view.
    virtual void slideNavigationControllerDidPopViewController(HXSlideNavigationController& /*container*/,
                                                               HXViewController& /*screen*/) {}
    // slideNavigationController:didPushViewController: — after the screen joined the stack.
    virtual void slideNavigationControllerDidPushViewController(HXSlideNavigationController& /*container*/,
                                                                HXViewController& /*screen*/) {}
};

// slideNavigationController:willPopViewController: — before the screen leaves the stack.
class HXSlideNavigationControllerWillPop {
public:
    virtual ~HXSlideNavigationControllerWillPop() = default;
    virtual void slideNavigationControllerWillPopViewController(HXSlideNavigationController& container,
                                                                HXViewController& screen) = 0;
};
