/*
 * Recognises a tap of touchesRequired_ fingers repeated tapsRequired_ times. It fails if a finger
 * moves more than 10 points from where it started, if more fingers come down than required, or if
 * the next tap does not begin within 0.35 seconds. The timer armed between taps is cancelled by
 * the next touch or by reset.
 */
#include "UIKit/TapGestureRecognizer.h"

#include <cmath>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "UIKit/Touch.h"

namespace ui {

namespace {
constexpr double kSlop = 10;
constexpr double kNextTapInterval = 0.35;
}  // namespace

void TapGestureRecognizer::cancelWait() {
    waitItem_.reset();
    waitingForNextTap_ = false;
}

void TapGestureRecognizer::touchesBegan(const TouchSet& /*touches*/, Event* /*event*/) {
    cancelWait();
    std::size_t down = activeTouches().size();
    // Counts the most fingers down at once during this tap, so lifting them one by one still
    // counts as a multi-finger tap.
    touchesThisTap_ = std::max(touchesThisTap_, down);
    if (down > touchesRequired_) setState(UIGestureRecognizerStateFailed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, Event* /*event*/) {
    for (const auto& touch : touches) {
        Point start = touch->startLocationInWindow(), now = touch->locationInWindow();
        if (std::hypot(now.x - start.x, now.y - start.y) > kSlop) {
            setState(UIGestureRecognizerStateFailed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    // A final movement check, so a touch that lifted far from its start fails.
    touchesMoved(touches, event);
    if (state() != UIGestureRecognizerStatePossible || !activeTouches().empty()) return;
    // Every finger of this tap is up.
    if (touchesThisTap_ != touchesRequired_) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    touchesThisTap_ = 0;
    // With two taps required, the first tap ends here with tapsDone_ 1 and starts the wait.
    if (++tapsDone_ >= tapsRequired_) {
        setState(UIGestureRecognizerStateRecognized);
        return;
    }
    // Between taps: the next one must come soon.
    waitingForNextTap_ = true;
    std::weak_ptr<GestureRecognizer> weak = std::static_pointer_cast<GestureRecognizer>(shared_from_this());
    // The weak pointer lets a recogniser destroyed during the wait skip the failure.
    waitItem_ =
        ns::ScheduledWork(ns::RunLoop::main().schedule(ns::currentClock().now() + kNextTapInterval, [weak] {
            auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
            if (!self) return;
            self->cancelWait();
            self->setState(UIGestureRecognizerStateFailed);
        }));
}

void TapGestureRecognizer::reset() {
    cancelWait();
    tapsDone_ = 0;
    touchesThisTap_ = 0;
}

}  // namespace ui
