/*
 * Keeps a control's enabled, selected and highlighted flags, reporting each real change through
 * stateDidChange. It also keeps target-action registrations, each a selector, a closure and a
 * weakly held target, with a mask of events. Touch handling follows a single touch from
 * touchesBegan to touchesEnded or touchesCancelled, updating the highlight and calling the
 * tracking hooks. Each step becomes control events, which sendActions delivers to matching
 * registrations. A disabled control sends nothing and passes touches on to View.
 */
#include "UIKit/Control.h"

#include <algorithm>

#include "Foundation/Thread.h"
#include "UIKit/TapGestureRecognizer.h"
#include "UIKit/Touch.h"

namespace ui {

namespace {
// How far outside its bounds a finger still counts as inside a control.
constexpr double kTrackingSlack = 70;
}  // namespace

Control::Control() : Control(Rect()) {}

Control::Control(const Rect& frame) : View(frame) {}

void Control::setEnabled(bool enabled) {
    // A repeated value is ignored, so stateDidChange fires only on a real change.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
}

unsigned long Control::state() const {
    // Flags are ORed onto normal. Pressed while disabled gives Highlighted|Disabled, so a
    // per-state table needs that exact combination or falls back to normal.
    unsigned long state = UIControlStateNormal;
    if (highlighted_) state |= UIControlStateHighlighted;
    if (!enabled_) state |= UIControlStateDisabled;
    if (selected_) state |= UIControlStateSelected;
    return state;
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

// --- Target-action

void Control::addTarget(std::weak_ptr<const void> target, std::string selector, Action action,
                        unsigned long controlEvents) {
    NS_ASSERT_MAIN_THREAD();
    // With no events or no closure, nothing is registered.
    if (controlEvents == 0 || !action) return;
    ActionEntry entry{std::move(target), std::move(selector), std::move(action)};
    // A named selector with the same target (or, when targetless, another targetless entry) whose
    // target is still live merges by ORing events; the earlier closure is kept and the new one
    // dropped. An empty selector always adds a new entry.
    if (!entry.selector.empty()) {
        auto owner = entry.target.lock();
        for (auto& registration : registrations_) {
            if (registration.entry.selector != entry.selector) continue;
            bool sameTarget = entry.hasTarget() ? registration.entry.isTarget(owner.get())
                                                : !registration.entry.hasTarget();
            if (!sameTarget || registration.entry.targetGone()) continue;
            registration.events |= controlEvents;
            return;
        }
    }
    registrations_.push_back(Registration{controlEvents, std::move(entry)});
}

// A null target or an empty selector matches every registration. Matching entries lose the given
// event bits, and any left with no events are dropped. Clearing TouchDown from a
// TouchDown|TouchUpInside entry leaves it registered for TouchUpInside.
void Control::removeTarget(const void* target, const std::string& selector, unsigned long controlEvents) {
    for (auto& registration : registrations_) {
        if (target && !registration.entry.isTarget(target)) continue;
        if (!selector.empty() && registration.entry.selector != selector) continue;
        registration.events &= ~controlEvents;
    }
    registrations_.erase(std::remove_if(registrations_.begin(), registrations_.end(),
                                        [](const Registration& r) { return r.events == 0; }),
                         registrations_.end());
}

// Live targets only, each once, in registration order.
std::vector<std::shared_ptr<const void>> Control::allTargets() const {
    std::vector<std::shared_ptr<const void>> targets;
    for (const auto& registration : registrations_) {
        auto target = registration.entry.target.lock();
        if (target && std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(std::move(target));
    }
    return targets;
}

unsigned long Control::allControlEvents() const {
    unsigned long events = 0;
    for (const auto& registration : registrations_) events |= registration.events;
    return events;
}

// A null target asks for targetless registrations only, not for all of them.
std::vector<std::string> Control::actionsForTarget(const void* target, unsigned long controlEvent) const {
    std::vector<std::string> selectors;
    for (const auto& registration : registrations_) {
        if ((registration.events & controlEvent) == 0) continue;
        bool matches = target ? registration.entry.isTarget(target) : !registration.entry.hasTarget();
        if (matches) selectors.push_back(registration.entry.selector);
    }
    return selectors;
}

void Control::sendActionsForControlEvents(unsigned long controlEvents) {
    sendActions(controlEvents, nullptr);
}

void Control::sendActions(unsigned long controlEvents, Event* event) {
    NS_ASSERT_MAIN_THREAD();
    // A disabled control sends nothing, even through sendActionsForControlEvents.
    if (!enabled_) return;
    // Holds the control alive while actions run, in case one releases its last other owner.
    auto keep = sharedAs<Control>();
    // A copy: an action may add or remove registrations; the new ones wait for the next event.
    auto registrations = registrations_;
    // Registrations an action removes during the loop still fire this time, from the copy. Entries
    // whose target has gone are skipped, while targetless ones run.
    for (const auto& registration : registrations) {
        if ((registration.events & controlEvents) == 0 || registration.entry.targetGone()) continue;
        sendAction(registration.entry, event);
    }
}

void Control::sendAction(const ActionEntry& action, Event* event) {
    if (action.action) action.action(*this, event);
}

// --- Tracking

bool Control::beginTrackingWithTouch(Touch& /*touch*/, Event* /*event*/) {
    return true;
}
bool Control::continueTrackingWithTouch(Touch& /*touch*/, Event* /*event*/) {
    return true;
}
void Control::endTrackingWithTouch(Touch* /*touch*/, Event* /*event*/) {}
void Control::cancelTrackingWithEvent(Event* /*event*/) {}

// True only for a tap recognizer needing one tap with one touch; no other recognizer is prevented.
bool Control::preventsGestureRecognizer(const GestureRecognizer& recognizer) const {
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    return tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1;
}

// The bounds grow by kTrackingSlack on every side, so a 44-point square counts touches from -70 to
// 114 on each axis.
bool Control::isInsideTrackingArea(const Touch& touch) const {
    return RectContainsPoint(RectInset(bounds(), -kTrackingSlack, -kTrackingSlack),
                             touch.locationInView(this));
}

void Control::touchesBegan(const TouchSet& touches, Event* event) {
    // A disabled control hands touches to View's handling instead of tracking them.
    if (!enabled_) {
        View::touchesBegan(touches, event);
        return;
    }
    // Only one touch is tracked; others arriving while one is tracked are ignored.
    if (trackedTouch_ || touches.empty()) return;
    auto keep = sharedAs<Control>();
    trackedTouch_ = *touches.begin();
    touchInside_ = true;
    // tracking_ records whether the subclass wants continue and end calls; the highlight and the
    // events follow regardless.
    tracking_ = beginTrackingWithTouch(*trackedTouch_, event);
    setHighlighted(true);
    unsigned long events = UIControlEventTouchDown;
    // A second or later tap adds TouchDownRepeat to TouchDown.
    if (trackedTouch_->tapCount() > 1) events |= UIControlEventTouchDownRepeat;
    sendActions(events, event);
}

void Control::touchesMoved(const TouchSet& touches, Event* event) {
    // Touches other than the tracked one are ignored, and forwarded to View only when the control
    // is disabled.
    if (!trackedTouch_ || !touches.count(trackedTouch_)) {
        if (!enabled_) View::touchesMoved(touches, event);
        return;
    }
    auto keep = sharedAs<Control>();
    bool wasInside = touchInside_;
    touchInside_ = isInsideTrackingArea(*trackedTouch_);
    setHighlighted(touchInside_);
    // Once a tracking hook returns false, no more continue calls are made for this touch.
    if (tracking_) tracking_ = continueTrackingWithTouch(*trackedTouch_, event);
    unsigned long events = touchInside_ ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    // Crossing the boundary adds Enter or Exit: a finger leaving the area gives
    // DragOutside|DragExit.
    if (touchInside_ != wasInside)
        events |= touchInside_ ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    sendActions(events, event);
}

void Control::touchesEnded(const TouchSet& touches, Event* event) {
    if (!trackedTouch_ || !touches.count(trackedTouch_)) {
        if (!enabled_) View::touchesEnded(touches, event);
        return;
    }
    auto keep = sharedAs<Control>();
    // The tracked touch is cleared before any hook or action runs, so they see the control idle
    // and a new touch can begin.
    TouchPtr touch = std::move(trackedTouch_);
    trackedTouch_.reset();
    // Inside is judged with the same slack, so a release up to 70 points outside still sends
    // TouchUpInside.
    touchInside_ = isInsideTrackingArea(*touch);
    setHighlighted(false);
    if (tracking_) endTrackingWithTouch(touch.get(), event);
    tracking_ = false;
    sendActions(touchInside_ ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside, event);
}

void Control::touchesCancelled(const TouchSet& touches, Event* event) {
    if (!trackedTouch_ || !touches.count(trackedTouch_)) {
        if (!enabled_) View::touchesCancelled(touches, event);
        return;
    }
    auto keep = sharedAs<Control>();
    trackedTouch_.reset();
    setHighlighted(false);
    // The cancel hook runs only while tracking is still wanted; TouchCancel is sent either way.
    if (tracking_) cancelTrackingWithEvent(event);
    tracking_ = false;
    sendActions(UIControlEventTouchCancel, event);
}

void Control::dumpAttributes(ViewDumpAttributes& attributes) const {
    View::dumpAttributes(attributes);
    attributes.selected = selected_;
    attributes.disabled = !enabled_;
    attributes.highlighted = highlighted_;
}

}  // namespace ui
