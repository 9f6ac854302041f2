/*
 * Runs a gesture recogniser's state machine and arbitrates among recognisers that share touches. A
 * subclass calls setState; from Possible, Began or Ended goes through tryToRecognize, which may
 * park the target in pending_ while a required recogniser could still succeed, fail this one, or
 * commit it. commitRecognition fails competitors and waiting dependents, sends the actions and
 * asks the dispatcher to release held touches, while fail retries dependents whose pending_ is
 * set. State changes run inside a WorkScope so the shared TouchDispatcher settles only when the
 * outermost piece of work ends; resetTracking brings the recogniser back to Possible.
 */
#include "UIKit/GestureRecognizer.h"
#include "UIKit/GestureRecognizerAccess.h"

#include <algorithm>

#include "Foundation/Thread.h"
#include "UIKit/Control.h"
#include "UIKit/Touch.h"
#include "UIKit/TouchDispatcher.h"
#include "UIKit/View.h"

namespace ui {

namespace {

// Recogniser work nests (a state change inside an action inside a touch event); the dispatcher settles what
// is left when the outermost piece ends.
struct WorkScope {
    // Copying is deleted so each beginWork is matched by exactly one endWork.
    WorkScope() { detail::TouchDispatcher::shared().beginWork(); }
    ~WorkScope() { detail::TouchDispatcher::shared().endWork(); }
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;
};

// Ended is not running, so a finished gesture takes no further Changed updates.
bool isRunning(GestureRecognizerState state) {
    return state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateChanged;
}

}  // namespace

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::GestureRecognizer(std::weak_ptr<const void> target, std::string selector, Action action)
    : GestureRecognizer() {
    addTarget(std::move(target), std::move(selector), std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

// No duplicate check: the same target and selector added twice runs twice per sendActions.
void GestureRecognizer::addTarget(std::weak_ptr<const void> target, std::string selector, Action action) {
    targets_.push_back(
        TargetAction<GestureRecognizer&>{std::move(target), std::move(selector), std::move(action)});
}

// A null target and an empty selector match every entry, so removeTarget(nullptr, "") clears all
// targets.
void GestureRecognizer::removeTarget(const void* target, const std::string& selector) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](const TargetAction<GestureRecognizer&>& entry) {
                                      return (!target || entry.isTarget(target)) &&
                                             (selector.empty() || entry.selector == selector);
                                  }),
                   targets_.end());
}

// Enabling only sets the flag; disabling cancels a running gesture, fails a possible one that
// holds touches, then drops its touches.
void GestureRecognizer::setEnabled(bool enabled) {
    NS_ASSERT_MAIN_THREAD();
    if (enabled == enabled_) return;
    if (enabled) {
        enabled_ = true;
        return;
    }
    WorkScope work;
    // Keeps this recogniser alive while actions run, in case one of them drops the last owner.
    auto keep = shared_from_this();
    if (isRunning(state_))
        setState(UIGestureRecognizerStateCancelled);
    else if (state_ == UIGestureRecognizerStatePossible && !touches_.empty())
        fail();
    enabled_ = false;
    resetTracking();
    detail::TouchDispatcher::shared().releaseHeldTouches();
}

void GestureRecognizer::attachToView(View* view) {
    // Same wind-down as disabling, but enabled_ is left as it was.
    if (!view) {
        // Taken off its view: whatever it was doing ends here.
        WorkScope work;
        auto keep = shared_from_this();
        if (isRunning(state_))
            setState(UIGestureRecognizerStateCancelled);
        else if (state_ == UIGestureRecognizerStatePossible && !touches_.empty())
            fail();
        resetTracking();
        view_.reset();
        return;
    }
    // A view still being constructed has no owner yet; the touch machinery fills the view in when it finds
    // the recogniser on it.
    view_ = std::dynamic_pointer_cast<View>(view->weak_from_this().lock());
}

// Ignores null and itself; no duplicate check. Both lists are read through lock(), so either side
// may be destroyed first.
void GestureRecognizer::requireGestureRecognizerToFail(const GestureRecognizerPtr& other) {
    if (!other || other.get() == this) return;
    requiredToFail_.push_back(other);
    other->dependents_.push_back(std::static_pointer_cast<GestureRecognizer>(shared_from_this()));
}

// Averages the active touches, or all tracked touches once every one is finished: touches at (0,0)
// and (10,20) give (5,10). With no touches the origin comes back.
Point GestureRecognizer::locationInView(const View* view) const {
    auto active = activeTouches();
    const std::vector<TouchPtr>& from = active.empty() ? touches_ : active;
    if (from.empty()) return Point{};
    Point sum;
    for (const auto& touch : from) {
        Point p = touch->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    double n = static_cast<double>(from.size());
    return Point{sum.x / n, sum.y / n};
}

Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
    // An index past the end yields the origin.
    if (index >= touches_.size()) return Point{};
    return touches_[index]->locationInView(view);
}

std::vector<TouchPtr> GestureRecognizer::activeTouches() const {
    std::vector<TouchPtr> active;
    for (const auto& touch : touches_)
        if (!isFinishedTouch(*touch)) active.push_back(touch);
    return active;
}

// Terminal states are left as they are; Possible becomes Failed through setState, which calls
// fail().
void GestureRecognizer::touchesCancelled(const TouchSet& /*touches*/, Event* /*event*/) {
    if (isRunning(state_))
        setState(UIGestureRecognizerStateCancelled);
    else if (state_ == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void GestureRecognizer::ignoreTouch(const TouchPtr& touch, Event* /*event*/) {
    auto it = std::find(touches_.begin(), touches_.end(), touch);
    // A touch this recogniser does not track is ignored; otherwise the link is removed on both
    // sides.
    if (it == touches_.end()) return;
    touches_.erase(it);
    touch->removeGestureRecognizer(this);
}

bool GestureRecognizer::isTerminal() const {
    return state_ == UIGestureRecognizerStateEnded || state_ == UIGestureRecognizerStateCancelled ||
           state_ == UIGestureRecognizerStateFailed;
}

// From Possible, Began or Ended is attempted only while enabled, Failed or Cancelled fails, and
// anything else is ignored. From a running state, Changed resends the actions, while Ended,
// Cancelled or Failed finishes the gesture and releases held touches.
void GestureRecognizer::setState(GestureRecognizerState state) {
    NS_ASSERT_MAIN_THREAD();
    WorkScope work;
    auto keep = shared_from_this();
    if (state_ == UIGestureRecognizerStatePossible) {
        if (state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateEnded) {
            if (enabled_) tryToRecognize(state);
        } else if (state == UIGestureRecognizerStateFailed || state == UIGestureRecognizerStateCancelled) {
            fail();
        }
        return;
    }
    if (!isRunning(state_)) return;  // finished: nothing moves until the reset
    switch (state) {
        case UIGestureRecognizerStateChanged:
            state_ = UIGestureRecognizerStateChanged;
            sendActions();
            break;
        case UIGestureRecognizerStateEnded:
        case UIGestureRecognizerStateCancelled:
        case UIGestureRecognizerStateFailed:
            // A running gesture cannot fail any more; it is cancelled.
            state_ = state == UIGestureRecognizerStateEnded ? UIGestureRecognizerStateEnded
                                                            : UIGestureRecognizerStateCancelled;
            sendActions();
            detail::TouchDispatcher::shared().releaseHeldTouches();
            break;
        default:
            break;
    }
}

// mustFail is set when a required recogniser with touches is running or ended; one still Possible
// and enabled only blocks. A required recogniser that has failed or been cancelled never blocks.
// Example: a required double tap still Possible makes a single tap wait in pending_.
bool GestureRecognizer::isBlockedByRequirements(bool& mustFail) const {
    bool blocked = false;
    mustFail = false;
    for (const auto& weak : requiredToFail_) {
        auto required = weak.lock();
        if (!required) continue;
        if (required->touches_.empty()) continue;  // not following these touches: it cannot be recognised now
        if (isRunning(required->state_) || required->state_ == UIGestureRecognizerStateEnded) {
            mustFail = true;
            return true;
        }
        if (required->state_ == UIGestureRecognizerStatePossible && required->enabled_) blocked = true;
    }
    return blocked;
}

// The union of recognisers on all tracked touches, each listed once, excluding this one.
std::vector<GestureRecognizerPtr> GestureRecognizer::recognizersSharingTouches() const {
    std::vector<GestureRecognizerPtr> others;
    for (const auto& touch : touches_)
        for (auto& other : touch->gestureRecognizers())
            if (other.get() != this && std::find(others.begin(), others.end(), other) == others.end())
                others.push_back(std::move(other));
    return others;
}

// Either side's delegate may grant it; each is asked with itself as the first argument.
bool GestureRecognizer::allowsSimultaneousRecognition(GestureRecognizer& other) {
    if (auto mine = delegate(); mine && mine->gestureRecognizer(*this, other)) return true;
    if (auto theirs = other.delegate(); theirs && theirs->gestureRecognizer(other, *this)) return true;
    return false;
}

void GestureRecognizer::tryToRecognize(GestureRecognizerState target) {
    bool mustFail = false;
    if (isBlockedByRequirements(mustFail)) {
        if (mustFail)
            fail();
        else
            pending_ = target;
        return;
    }
    // Cleared here so a later resolveDependents does not retry a recogniser that has already
    // decided.
    pending_.reset();
    auto view = this->view();
    // The view answers first, then the delegate.
    if (view && !view->gestureRecognizerShouldBegin(*this)) {
        fail();
        return;
    }
    if (auto delegate = this->delegate(); delegate && !delegate->gestureRecognizerShouldBegin(*this)) {
        fail();
        return;
    }
    if (state_ != UIGestureRecognizerStatePossible || !enabled_) return;  // changed while asking
    // A control under the finger keeps the gesture that is its own action (a single tap on a button inside a
    // view with a tap recogniser goes to the button).
    for (const auto& touch : touches_) {
        // Non-controls cast to null; the recogniser's own view is exempt even when it is a
        // control.
        auto control = std::dynamic_pointer_cast<Control>(touch->view());
        if (control && control != view && control->isEnabled() && control->preventsGestureRecognizer(*this)) {
            fail();
            return;
        }
    }
    // One already running keeps the touches unless it lets this one run alongside.
    for (const auto& other : recognizersSharingTouches()) {
        // Fails only when all four hold: the other is running, may prevent this one, this one
        // accepts that, and neither delegate allows both.
        if (isRunning(other->state_) && other->canPreventGestureRecognizer(*this) &&
            canBePreventedByGestureRecognizer(*other) && !allowsSimultaneousRecognition(*other)) {
            fail();
            return;
        }
    }
    commitRecognition(target);
}

void GestureRecognizer::commitRecognition(GestureRecognizerState target) {
    auto& dispatcher = detail::TouchDispatcher::shared();
    // The state is set before any callout, so a recogniser whose check runs during the
    // cancellations or actions sees this one as running.
    state_ = target;
    // The views let go first, so a lift the others were holding back does not reach them after all.
    if (cancelsTouchesInView_) dispatcher.cancelTouchesInViews(touches_);
    for (const auto& other : recognizersSharingTouches()) {
        if (other->state_ == UIGestureRecognizerStatePossible && canPreventGestureRecognizer(*other) &&
            other->canBePreventedByGestureRecognizer(*this) && !allowsSimultaneousRecognition(*other))
            other->fail();
    }
    // Those that wait for this one to fail will not be recognised now.
    auto dependents = dependents_;
    // Only dependents still Possible that wait (pending_) or follow touches are failed; idle ones
    // are left for their own touches.
    for (const auto& weak : dependents) {
        auto dependent = weak.lock();
        if (dependent && dependent->state_ == UIGestureRecognizerStatePossible &&
            (dependent->pending_ || !dependent->touches_.empty()))
            dependent->fail();
    }
    sendActions();
    dispatcher.releaseHeldTouches();
}

void GestureRecognizer::fail() {
    // Only Possible can fail, so repeated calls do nothing.
    if (state_ != UIGestureRecognizerStatePossible) return;
    state_ = UIGestureRecognizerStateFailed;
    pending_.reset();
    // Runs after the state becomes Failed, so dependents' requirement checks no longer count this
    // recogniser as blocking.
    resolveDependents();
    detail::TouchDispatcher::shared().releaseHeldTouches();
}

void GestureRecognizer::resolveDependents() {
    // Iterates a copy so a nested change to dependents_ cannot disturb the loop.
    auto dependents = dependents_;
    for (const auto& weak : dependents) {
        auto dependent = weak.lock();
        if (!dependent || dependent->state_ != UIGestureRecognizerStatePossible || !dependent->pending_)
            continue;
        dependent->tryToRecognize(*dependent->pending_);
    }
}

void GestureRecognizer::sendActions() {
    // Iterates a copy so an action may add or remove targets; entries whose target is gone or that
    // have no action are skipped.
    auto targets = targets_;
    for (const auto& entry : targets) {
        if (entry.targetGone() || !entry.action) continue;
        entry.action(*this);
    }
}

// Unlinks every tracked touch, then calls reset() only after the state is back to Possible and
// pending_ is cleared.
void GestureRecognizer::resetTracking() {
    for (const auto& touch : touches_) touch->removeGestureRecognizer(this);
    touches_.clear();
    pending_.reset();
    state_ = UIGestureRecognizerStatePossible;
    reset();
}

}  // namespace ui
