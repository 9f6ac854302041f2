/*
 * Recognises a long press by scheduling work on the main run loop once exactly the required number
 * of fingers are down; when it fires, that work moves the recognizer from Possible to Began only
 * if it is still Possible with the same finger count. While Possible, a finger moving too far from
 * where it went down fails the press; once begun, each move reports Changed and a lift ends it.
 * timerItem_ holds the pending work and is reset on each failure, on lift, when it fires and in
 * reset().
 */
#include "UIKit/LongPressGestureRecognizer.h"

#include <cmath>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "UIKit/Touch.h"

namespace ui {

void LongPressGestureRecognizer::touchesBegan(const TouchSet& /*touches*/, Event* /*event*/) {
    // Fingers added after the state has left Possible are ignored, so a press that has begun is
    // not restarted.
    if (state() != UIGestureRecognizerStatePossible) return;
    std::size_t down = activeTouches().size();
    // activeTouches() counts every finger down, not only the new ones, so a second finger on a
    // one-finger press fails it at once.
    if (down > touchesRequired_) {
        timerItem_.reset();
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    // Too few fingers yet: no work is scheduled until the count matches.
    if (down < touchesRequired_) return;
    // The press counts from the moment all the fingers it needs are down. The wait runs in every mode: a
    // press is a touch, not a timer the app scheduled.
    std::weak_ptr<GestureRecognizer> weak = std::static_pointer_cast<GestureRecognizer>(shared_from_this());
    // The callback holds only a weak pointer, so a recognizer destroyed before the deadline is not
    // kept alive by the run loop.
    timerItem_ = ns::ScheduledWork(ns::RunLoop::main().schedule(
        ns::currentClock().now() + minimumPressDuration_,
        [weak] {
            auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
            if (!self) return;
            self->timerItem_.reset();
            // State and finger count are checked again when it fires, since the press may have
            // failed or the fingers changed during the wait.
            if (self->state() == UIGestureRecognizerStatePossible &&
                self->activeTouches().size() == self->touchesRequired_)
                self->setState(UIGestureRecognizerStateBegan);
        },
        ns::RunLoop::CommonModes, "long press"));
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, Event* /*event*/) {
    if (state() == UIGestureRecognizerStatePossible) {
        for (const auto& touch : touches) {
            Point start = touch->startLocationInWindow(), now = touch->locationInWindow();
            // Distance is measured from where each finger went down, in window points: a move from
            // (0,0) to (6,8) is exactly 10 and still passes the default limit.
            if (std::hypot(now.x - start.x, now.y - start.y) > allowableMovement_) {
                timerItem_.reset();
                setState(UIGestureRecognizerStateFailed);
                return;
            }
        }
        return;
    }
    setState(UIGestureRecognizerStateChanged);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& /*touches*/, Event* /*event*/) {
    // Any lift stops the wait; a press that never began fails, otherwise it ends.
    timerItem_.reset();
    if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
    else
        setState(UIGestureRecognizerStateEnded);
}

void LongPressGestureRecognizer::reset() {
    timerItem_.reset();
}

}  // namespace ui
