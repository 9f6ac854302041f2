#pragma once
// HXSlideController: a drawer container of up to three screens. The top screen normally covers the container;
// it slides right to uncover the left screen or left to uncover the right one, partly (a strip of it stays at
// the edge: 64 points when open to the left, 88 when open to the right) or wholly (hidden). A pan that starts
// on the top screen drags it, with easing past the open limits, and a tap on its visible strip slides it
// back. The container keeps the screens moved aside on a stack, tells its screens after every move, and from
// system 7 hides the status bar while a drawer is open. Nothing in the app makes one; the article browsers
// call slideToRightAnimated on their slideController(), which is none. Main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Shell/HXSlideNavigationController.h"
#include "Shell/HXViewController.h"
#include "Shell/NSMutableArrayHXSlideStack.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/TapGestureRecognizer.h"

// Where the top screen lies: one of the kHXSlideStatus… places (Shell/HXSlideNavigationController.h), centred
// (shown), open or hidden to the left or right.
using HXSlideStatus = int;

struct HXSlideAttribute {
    bool canSlideLeft = false;
    bool canSlideRight = false;
    bool elasticLeft = false;
    bool elasticRight = false;
    friend bool operator==(const HXSlideAttribute&, const HXSlideAttribute&) = default;
};

// The container's calls to its own screens; a screen that does not take this interface hears none of them.
class HXSlideControllerDelegate {
public:
    virtual ~HXSlideControllerDelegate() = default;
    virtual void slideControllerWillChangeTopViewController(HXViewController& /*controller*/) {}
    virtual void slideControllerDidSlideViewController(HXViewController& /*controller*/,
                                                       HXSlideStatus /*status*/) {}
    virtual void slideControllerDidShowViewController(HXViewController& /*controller*/) {}
    virtual void slideControllerDidHideViewController(HXViewController& /*controller*/) {}
};

// UIViewController(HXSlideStatus): statuses read from frames against the receiver's view.
namespace UIViewControllerHXSlideStatus {

bool isLeftStatus(HXSlideStatus status);
bool isRightStatus(HXSlideStatus status);
bool isStatusOnSameSideWithStatus(HXSlideStatus status, HXSlideStatus other);
// The first tests compare the frame with 0, not with the bounds' left edge; the hidden tests with the bounds.
HXSlideStatus statusForController(ui::ViewController& receiver,
                                  const std::shared_ptr<ui::ViewController>& controller);

}  // namespace UIViewControllerHXSlideStatus

class HXSlideController;
using HXSlideControllerPtr = std::shared_ptr<HXSlideController>;

class HXSlideController : public HXViewController, public ui::GestureRecognizerDelegate {
public:
    using ControllerBlock = std::function<void(const HXViewControllerPtr&)>;
    using AttributeBlock = std::function<HXSlideAttribute(HXSlideAttribute)>;
    using TopBlock = std::function<HXViewControllerPtr()>;

    HXSlideController();
    ~HXSlideController() override;
    std::string className() const override { return "HXSlideController"; }

    // init, and the initWithTopController: family.
    static HXSlideControllerPtr create();
    static HXSlideControllerPtr initWithTopController(const HXViewControllerPtr& top,
                                                      const HXViewControllerPtr& left = nullptr,
                                                      const HXViewControllerPtr& right = nullptr);

    // --- Screens. Setting one does not place its view: a screen set after the view loaded is not laid out.
    const HXViewControllerPtr& topController() const { return topController_; }
    const HXViewControllerPtr& leftController() const { return leftController_; }
    const HXViewControllerPtr& rightController() const { return rightController_; }
    void setTopController(const HXViewControllerPtr& controller);
    void setLeftController(const HXViewControllerPtr& controller);
    void setRightController(const HXViewControllerPtr& controller);
    void setSlideNavigationController(const std::shared_ptr<HXSlideNavigationController>& container) override;
    HXViewControllerPtr currentController() const { return currentController_.lock(); }
    const HXViewControllerPtr& selectedController() const { return selectedController_; }
    const NSMutableArrayHXSlideStack::Stack& controllerStack() const { return controllerStack_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGestureRecognizer() const {
        return tapGestureRecognizer_;
    }
    const std::shared_ptr<ui::PanGestureRecognizer>& panGestureRecognizer() const {
        return panGestureRecognizer_;
    }

    bool isTapValid() const { return tapValid_; }
    // A drag that began on the top screen is in progress (not the base class's swipe-back switch).
    bool panValid() const { return panValid_; }
    bool isLayouting() const { return layouting_; }
    HXSlideStatus topControllerStatus() const { return topControllerStatus_; }
    // Restacks the side views when the value changes.
    void setTopControllerStatus(HXSlideStatus status);
    HXSlideStatus lastControllerStatus() const { return lastControllerStatus_; }

    // --- View life
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(long orientation) override { return orientation == 1; }
    void layoutControllers();

    // --- Stacking
    void bringControllerToFrontOfController(const HXViewControllerPtr& controller,
                                            const HXViewControllerPtr& other);
    void bringControllerToFront(const HXViewControllerPtr& controller);
    void sendControllerToBack(const HXViewControllerPtr& controller);
    HXViewControllerPtr controllerBelow(const HXViewControllerPtr& controller, HXSlideStatus status) const;

    // --- Attributes
    static HXSlideAttribute defaultAttribute() { return {}; }
    static HXSlideAttribute defaultAttributeForTopController() { return {true, true, true, true}; }
    static HXSlideAttribute defaultAttributeForLeftController() { return {}; }
    static HXSlideAttribute defaultAttributeForRightController() { return {}; }
    void initAttributes();
    void setAttribute(const HXSlideAttribute& attribute, const HXViewControllerPtr& controller);
    // All NO for a screen without an entry.
    HXSlideAttribute attributeForController(const HXViewControllerPtr& controller) const;
    void removeAttributeForController(const HXViewControllerPtr& controller);

    // --- Frame observation
    bool hasObservedController(const HXViewControllerPtr& controller) const;
    bool addObserverForController(const HXViewControllerPtr& controller);
    bool removeObserverForController(const HXViewControllerPtr& controller);
    void removeAllObservers();
    void observeFrame(const ui::Rect& frame);
    // Hooks through which a subclass scales or shades the side screens as the top screen moves.
    virtual double scaleForController(const HXViewControllerPtr& controller, const ui::Rect& frame);
    virtual double alphaForController(const HXViewControllerPtr& controller, const ui::Rect& frame);

    // --- Moves
    void setStatus(HXSlideStatus status, const HXViewControllerPtr& controller, bool animated,
                   bool usingBounce, std::function<void()> completion);
    void moveController(const HXViewControllerPtr& controller, HXSlideStatus status, bool animated,
                        bool usingBounce, std::function<void()> completion);
    void resetControllersWithController(const HXViewControllerPtr& controller, HXSlideStatus status,
                                        long index);
    void resetCurrentControllerWithController(const HXViewControllerPtr& controller, HXSlideStatus status);
    void resetCurrentControllerWithController(const HXViewControllerPtr& controller,
                                              const HXViewControllerPtr& sideController);
    void resetTopViewControllerFrame(HXSlideStatus status);
    void performDelegateForController(const HXViewControllerPtr& controller, HXSlideStatus status,
                                      HXSlideStatus lastStatus);
    void resetOldTopController(HXViewControllerPtr oldTop, HXViewControllerPtr newTop);
    // The x a status gives a frame of that width in the container.
    double xForStatus(HXSlideStatus status, double width) const;

    // --- Slide operations
    void slideToLeftAnimated(bool animated);
    void slideToLeft(const ControllerBlock& block, const AttributeBlock& attribute, bool animated);
    void slideToRightAnimated(bool animated);
    void slideToRight(const ControllerBlock& block, const AttributeBlock& attribute, bool animated);
    void slidePreviousBackAnimated(bool animated);
    void slidePreviousBack(const ControllerBlock& block, const AttributeBlock& attribute, bool animated);
    void slideToTopAnimated(bool animated);
    void slideToTop(const ControllerBlock& block, const AttributeBlock& attribute, bool animated);
    void changeTopWith(const TopBlock& block, const AttributeBlock& attribute, bool animated);
    void setCurrentWantsFullScreenLayout(bool full);

    // --- Gestures
    HXViewControllerPtr hitTest(const ui::Point& point) const;
    bool shouldReceivePoint(const ui::Point& point) const;
    bool shouldReceivePoint(const ui::Point& point, const ui::GestureRecognizer& gesture) const;
    using ui::GestureRecognizerDelegate::gestureRecognizer;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gestureRecognizer) override;
    bool gestureRecognizer(ui::GestureRecognizer& gestureRecognizer, ui::Touch& shouldReceiveTouch) override;
    void pan(ui::GestureRecognizer& recognizer);
    void tap(ui::GestureRecognizer& recognizer);
    ui::Point adjustedTranslation(const ui::Point& translation) const;
    void layoutControllersWithSelectedController(const HXViewControllerPtr& controller,
                                                 const ui::Point& translation);
    void layoutSelectedController(const HXViewControllerPtr& controller,
                                  ui::PanGestureRecognizer& recognizer);

    static constexpr double kOpenLeftStrip = 64;
    static constexpr double kOpenRightStrip = 88;
    static constexpr double kHiddenGap = 5;
    static constexpr double kElasticFactor = 0.15625;
    static constexpr double kFlickSpeed = 1300;
    static constexpr double kFlickDistance = 50;
    static constexpr double kMoveSeconds = 0.2;
    static constexpr double kHideSeconds = 0.1;
    static constexpr double kHitMargin = 15;

private:
    void init();
    ui::Rect containerBounds() const;
    void adopt(const HXViewControllerPtr& controller);
    void forEachSide(const std::function<void(const HXViewControllerPtr&)>& body) const;
    void sendAppearance(const HXViewControllerPtr& controller);
    // The same appearance call to the left, the top and the right screen, in that order.
    void forwardAppearance(void (ui::ViewController::*call)(bool), bool animated);
    static bool hasStatus(HXSlideStatus status) {
        return status >= kHXSlideStatusShown && status <= kHXSlideStatusOffRight;
    }

    HXViewControllerPtr topController_;
    HXViewControllerPtr leftController_;
    HXViewControllerPtr rightController_;
    std::shared_ptr<ui::TapGestureRecognizer> tapGestureRecognizer_;
    std::shared_ptr<ui::PanGestureRecognizer> panGestureRecognizer_;
    bool tapValid_ = false;
    bool panValid_ = false;
    bool layouting_ = false;
    HXSlideStatus topControllerStatus_ = kHXSlideStatusShown;
    HXSlideStatus lastControllerStatus_ = kHXSlideStatusShown;
    std::map<std::string, HXSlideAttribute> attributesDict_;
    std::map<std::string, HXViewControllerPtr> observerDict_;
    NSMutableArrayHXSlideStack::Stack controllerStack_;
    std::weak_ptr<HXViewController> currentController_;
    HXViewControllerPtr selectedController_;
};
