#pragma once
// Gesture recognisers and their arbitration. Recognisers see every touch before the views do. The candidates
// for a touch are the enabled recognisers of the hit-test view and its ancestors, deepest view first, in the
// order they were added within a view. A candidate that would leave "possible" asks its view's
// gestureRecognizerShouldBegin and then its delegate; the first to begin makes the undecided others that
// share its touches fail, unless either delegate lets them recognise simultaneously. Subclasses (the kinds
// below, a scroll view's pan, the app's own) implement the touch callbacks and move through setState. Main
// thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Object.h"
#include "Render/Geometry.h"
#include "UIKit/Responder.h"
#include "UIKit/TargetAction.h"

namespace ui {

class GestureRecognizer;
class Touch;
class View;
using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

enum GestureRecognizerState : long {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan = 1,
    UIGestureRecognizerStateChanged = 2,
    UIGestureRecognizerStateEnded = 3,
    UIGestureRecognizerStateCancelled = 4,
    UIGestureRecognizerStateFailed = 5,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

// All optional. Held weakly.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // gestureRecognizerShouldBegin: asked after the view's own answer, when the recogniser would leave
    // "possible".
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*gestureRecognizer*/) { return true; }
    // gestureRecognizer:shouldReceiveTouch: asked once per touch at touch down; NO leaves the touch to the
    // others.
    virtual bool gestureRecognizer(GestureRecognizer& /*gestureRecognizer*/, Touch& /*shouldReceiveTouch*/) {
        return true;
    }
    // gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer: YES from either side lets both
    // run.
    virtual bool gestureRecognizer(
        GestureRecognizer& /*gestureRecognizer*/,
        GestureRecognizer& /*shouldRecognizeSimultaneouslyWithGestureRecognizer*/) {
        return false;
    }
};

class GestureRecognizer : public ns::Object {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer();
    // initWithTarget:action: — the target is held weakly; `action` runs while it lives.
    GestureRecognizer(std::weak_ptr<const void> target, std::string selector, Action action);
    // The same with a member function of the target: f(), or f(recognizer).
    template <class T, class Method, class = std::enable_if_t<std::is_member_function_pointer_v<Method>>>
    GestureRecognizer(const std::shared_ptr<T>& target, std::string selector, Method method)
        : GestureRecognizer() {
        addTarget(target, std::move(selector), method);
    }
    ~GestureRecognizer() override;
    std::string className() const override { return "UIGestureRecognizer"; }

    // --- Target-action: continuous kinds call on began, changed, ended and cancelled; discrete kinds once,
    // when recognised. Registrations run in the order added.
    void addTarget(std::weak_ptr<const void> target, std::string selector, Action action);
    template <class T, class Method, class = std::enable_if_t<std::is_member_function_pointer_v<Method>>>
    void addTarget(const std::shared_ptr<T>& target, std::string selector, Method method) {
        addTarget(std::weak_ptr<const void>(target), std::move(selector),
                  detail::memberAction<GestureRecognizer&>(target, method));
    }
    // A null target or an empty selector matches any.
    void removeTarget(const void* target, const std::string& selector = {});

    GestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    // Disabling cancels a running gesture (or fails an undecided one) and drops its touches.
    void setEnabled(bool enabled);
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // YES: when it begins (or is recognised) the views stop getting its touches and hear touches-cancelled.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // YES: the views get touch down only once this recogniser has failed.
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
    // YES: a view's touches-ended waits while this recogniser is undecided.
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool delays) { delaysTouchesEnded_ = delays; }

    // This recogniser may leave "possible" only once `other` has failed (while `other` follows the same
    // touches); if `other` is recognised instead, this one fails.
    void requireGestureRecognizerToFail(const GestureRecognizerPtr& other);

    // The centroid of its touches, in the view's coordinates (none: the window's).
    virtual Point locationInView(const View* view) const;
    Point locationInView(const std::shared_ptr<View>& view) const { return locationInView(view.get()); }
    Point locationOfTouch(std::size_t index, const View* view) const;
    virtual std::size_t numberOfTouches() const { return touches_.size(); }

    // Continuous kinds (pan, long press) report began, changed and ended; discrete ones (tap, swipe) are
    // recognised once.
    virtual bool isContinuous() const { return false; }

    // --- For subclasses: the touches of this recogniser (only those it receives, in the order they began).
    virtual void touchesBegan(const TouchSet& /*touches*/, Event* /*event*/) {}
    virtual void touchesMoved(const TouchSet& /*touches*/, Event* /*event*/) {}
    virtual void touchesEnded(const TouchSet& /*touches*/, Event* /*event*/) {}
    // The default cancels a running gesture and fails an undecided one.
    virtual void touchesCancelled(const TouchSet& touches, Event* event);
    // Back to "possible" with no touches, once every touch it followed has ended.
    virtual void reset() {}
    // Whether an undecided recogniser stays in play after its touches have all ended (a multi-tap between
    // taps).
    virtual bool waitsBetweenTouches() const { return false; }
    virtual bool canPreventGestureRecognizer(const GestureRecognizer& /*prevented*/) const { return true; }
    virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& /*preventing*/) const {
        return true;
    }

    // The state machine. From "possible", began (continuous) or recognised (discrete) first go through the
    // arbitration and may come out as failed; changed, ended and cancelled follow a began gesture.
    void setState(GestureRecognizerState state);
    // Stops receiving this touch (it stays with the views and the other recognisers).
    void ignoreTouch(const TouchPtr& touch, Event* event);
    const std::vector<TouchPtr>& touches() const { return touches_; }
    // Touches that have not ended or been cancelled.
    std::vector<TouchPtr> activeTouches() const;

    // --- Internal to the touch machinery.
    struct Access;

private:
    friend struct Access;

    bool isTerminal() const;
    void attachToView(View* view);
    void tryToRecognize(GestureRecognizerState target);
    void fail();
    void commitRecognition(GestureRecognizerState target);
    void sendActions();
    bool isBlockedByRequirements(bool& mustFail) const;
    void resolveDependents();
    void resetTracking();
    std::vector<GestureRecognizerPtr> recognizersSharingTouches() const;
    bool allowsSimultaneousRecognition(GestureRecognizer& other);

    GestureRecognizerState state_ = UIGestureRecognizerStatePossible;
    bool enabled_ = true;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<TargetAction<GestureRecognizer&>> targets_;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool delaysTouchesEnded_ = true;
    std::vector<TouchPtr> touches_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    std::vector<std::weak_ptr<GestureRecognizer>> dependents_;  // those that require this one to fail
    std::optional<GestureRecognizerState> pending_;             // a recognition waiting for requirements
};

}  // namespace ui
