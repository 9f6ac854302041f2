#pragma once
// ui::Control: enabled / selected / highlighted states, a table of (event mask, weak target, action), and the
// tracking of the touch that went down on it. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIKit/TargetAction.h"
#include "UIKit/View.h"

namespace ui {

class GestureRecognizer;
class Touch;

enum ControlEvents : unsigned long {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchDownRepeat = 1 << 1,
    UIControlEventTouchDragInside = 1 << 2,
    UIControlEventTouchDragOutside = 1 << 3,
    UIControlEventTouchDragEnter = 1 << 4,
    UIControlEventTouchDragExit = 1 << 5,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
    UIControlEventValueChanged = 1 << 12,
    UIControlEventEditingDidBegin = 1 << 16,
    UIControlEventEditingChanged = 1 << 17,
    UIControlEventEditingDidEnd = 1 << 18,
    UIControlEventEditingDidEndOnExit = 1 << 19,
    UIControlEventAllTouchEvents = 0x00000FFF,
    UIControlEventAllEditingEvents = 0x000F0000,
    UIControlEventApplicationReserved = 0x0F000000,
    UIControlEventSystemReserved = 0xF0000000,
    UIControlEventAllEvents = 0xFFFFFFFF,
};

enum ControlState : unsigned long {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
};

enum ControlContentHorizontalAlignment : long {
    UIControlContentHorizontalAlignmentCenter = 0,
    UIControlContentHorizontalAlignmentLeft = 1,
    UIControlContentHorizontalAlignmentRight = 2,
    UIControlContentHorizontalAlignmentFill = 3,
};

enum ControlContentVerticalAlignment : long {
    UIControlContentVerticalAlignmentCenter = 0,
    UIControlContentVerticalAlignmentTop = 1,
    UIControlContentVerticalAlignmentBottom = 2,
    UIControlContentVerticalAlignmentFill = 3,
};

class Control : public View {
public:
    // An action gets the sender and the touch event; sendActionsForControlEvents passes no event.
    using Action = std::function<void(Control& sender, Event* event)>;
    using ActionEntry = TargetAction<Control&, Event*>;

    Control();
    explicit Control(const Rect& frame);
    std::string className() const override { return "UIControl"; }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // The current state as a mask of ControlState.
    unsigned long state() const;

    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    virtual void setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment);
    ControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    virtual void setContentVerticalAlignment(ControlContentVerticalAlignment alignment);

    // --- Target-action. The same target and selector registered again only widens its events. A registration
    // made without a target always runs; one whose target has gone is skipped.
    virtual void addTarget(std::weak_ptr<const void> target, std::string selector, Action action,
                           unsigned long controlEvents);
    // A member function of the target taking (), (Control&) or (Control&, Event*).
    template <class T, class Method, class = std::enable_if_t<std::is_member_function_pointer_v<Method>>>
    void addTarget(const std::shared_ptr<T>& target, std::string selector, Method method,
                   unsigned long controlEvents) {
        addTarget(std::weak_ptr<const void>(target), std::move(selector),
                  detail::memberAction<Control&, Event*>(target, method), controlEvents);
    }
    // A null target or an empty selector matches any; the events are taken off the matching registrations.
    virtual void removeTarget(const void* target, const std::string& selector,
                              unsigned long controlEvents = UIControlEventAllEvents);
    std::vector<std::shared_ptr<const void>> allTargets() const;
    unsigned long allControlEvents() const;
    // The selectors registered for the target (null: the registrations without a target) and event.
    std::vector<std::string> actionsForTarget(const void* target, unsigned long controlEvent) const;

    // Runs the actions of the events, in registration order, with no event. A disabled control sends nothing.
    void sendActionsForControlEvents(unsigned long controlEvents);
    // Runs one registration; subclasses may reshape or intercept it.
    virtual void sendAction(const ActionEntry& action, Event* event);

    // --- Tracking of the touch that went down on the control. "Inside" is the bounds grown by 70 points.
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    virtual bool beginTrackingWithTouch(Touch& touch, Event* event);
    virtual bool continueTrackingWithTouch(Touch& touch, Event* event);
    virtual void endTrackingWithTouch(Touch* touch, Event* event);
    virtual void cancelTrackingWithEvent(Event* event);

    // Whether a gesture recogniser of an ancestor may not take a touch that went down on this control. The
    // default keeps single taps for the control's own action.
    virtual bool preventsGestureRecognizer(const GestureRecognizer& recognizer) const;

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

    void dumpAttributes(ViewDumpAttributes& attributes) const override;

protected:
    // Runs the registrations whose events meet `controlEvents`, each once.
    void sendActions(unsigned long controlEvents, Event* event);
    // Called when enabled, selected or highlighted change.
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    struct Registration {
        unsigned long events = 0;
        ActionEntry entry;
    };
    bool isInsideTrackingArea(const Touch& touch) const;

    std::vector<Registration> registrations_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    TouchPtr trackedTouch_;
    ControlContentHorizontalAlignment horizontalAlignment_ = UIControlContentHorizontalAlignmentCenter;
    ControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignmentCenter;
};

using ControlPtr = std::shared_ptr<Control>;

}  // namespace ui
