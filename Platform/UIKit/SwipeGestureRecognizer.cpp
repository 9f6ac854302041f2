/*
 * Recognises a swipe by comparing the centroid of the current touches with the centroid taken at
 * touch down, checking each allowed direction in turn. touchesBegan records the start point and
 * time and arms a main run-loop timer that fails the recognizer once kMaximumDuration has passed.
 * touchesMoved projects the displacement onto each enabled direction and either recognises, fails,
 * or waits. touchesEnded runs one last move check and fails the recognizer if it is still
 * undecided. reset cancels the timer and clears started_, so the next touch down starts over.
 */
#include "UIKit/SwipeGestureRecognizer.h"

#include <cmath>

#include "Foundation/RunLoop.h"
#include "UIKit/Touch.h"

namespace ui {

namespace {
constexpr double kMinimumDistance = 50;
constexpr double kMaximumDuration = 0.5;
// Further than this the other way, and it is no swipe.
constexpr double kWrongWaySlop = 10;

struct Direction {
    unsigned long mask;
    double x, y;
};
constexpr Direction kDirections[] = {
    {UISwipeGestureRecognizerDirectionRight, 1, 0},
    {UISwipeGestureRecognizerDirectionLeft, -1, 0},
    {UISwipeGestureRecognizerDirectionUp, 0, -1},
    {UISwipeGestureRecognizerDirectionDown, 0, 1},
};
}  // namespace

// Averages the window locations of the active touches. When none are active, for example after
// every finger has lifted, it falls back to all of the recognizer's touches. With no touches at
// all it divides by 1 and returns the origin.
Point SwipeGestureRecognizer::centroid() const {
    auto touches = activeTouches();
    if (touches.empty()) touches = this->touches();
    Point sum;
    for (const auto& touch : touches) {
        sum.x += touch->locationInWindow().x;
        sum.y += touch->locationInWindow().y;
    }
    double n = touches.empty() ? 1 : double(touches.size());
    return Point{sum.x / n, sum.y / n};
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, Event* /*event*/) {
    // More fingers than required fails at once, while fewer simply waits for the rest.
    if (activeTouches().size() > touchesRequired_) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    // start_ is refreshed on every touch down, so a finger that arrives late moves the start
    // point. The start time and the timer are set only for the first touch down.
    start_ = centroid();
    if (started_) return;
    started_ = true;
    startTime_ = (*touches.begin())->timestamp();
    // A finger held still fails it when the time is up, so the views get their touches.
    std::weak_ptr<GestureRecognizer> weak = std::static_pointer_cast<GestureRecognizer>(shared_from_this());
    // The weak capture keeps the timer from holding the recognizer alive, and a recognizer that is
    // already gone is skipped.
    timerItem_ = ns::ScheduledWork(ns::RunLoop::main().schedule(startTime_ + kMaximumDuration, [weak] {
        auto self = std::static_pointer_cast<SwipeGestureRecognizer>(weak.lock());
        if (!self) return;
        self->timerItem_.reset();
        self->setState(UIGestureRecognizerStateFailed);
    }));
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, Event* /*event*/) {
    if (state() != UIGestureRecognizerStatePossible) return;
    if ((*touches.begin())->timestamp() - startTime_ > kMaximumDuration) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    if (activeTouches().size() != touchesRequired_) return;
    Point now = centroid();
    double dx = now.x - start_.x, dy = now.y - start_.y;
    bool headingRight = false;
    for (const Direction& d : kDirections) {
        if ((direction_ & d.mask) == 0) continue;
        // along is the displacement projected onto the direction and across is its perpendicular
        // part, so across <= along keeps the motion within 45 degrees. With dx=-60, dy=20 and Left
        // allowed, along is 60 and across is 20, so it is recognised.
        double along = dx * d.x + dy * d.y;
        double across = std::fabs(dx * d.y - dy * d.x);
        if (along > 0 && across <= along) {
            headingRight = true;
            if (along >= kMinimumDistance) {
                timerItem_.reset();
                setState(UIGestureRecognizerStateRecognized);
                return;
            }
        }
    }
    // Motion that fits no allowed direction is tolerated up to kWrongWaySlop, so small jitter at
    // touch down does not fail it.
    if (!headingRight && std::hypot(dx, dy) > kWrongWaySlop) setState(UIGestureRecognizerStateFailed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    touchesMoved(touches, event);
    if (state() == UIGestureRecognizerStatePossible) setState(UIGestureRecognizerStateFailed);
}

void SwipeGestureRecognizer::reset() {
    timerItem_.reset();
    started_ = false;
}

}  // namespace ui
