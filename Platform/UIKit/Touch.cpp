/*
 * Holds one touch: its window and hit-test view, its start, current and previous locations in
 * window coordinates, its timestamps, its phase and the recognisers that receive it. The
 * dispatcher moves the touch and sets its phase. Readers convert the stored window points into any
 * view's coordinates when they ask. Window, view and recognisers are held weakly, so a touch keeps
 * none of them alive.
 */
#include "UIKit/Touch.h"

#include <algorithm>

#include "UIKit/View.h"
#include "UIKit/Window.h"

namespace ui {

// All three locations start at the touch-down point, so the previous location equals the current
// one until the first move.
Touch::Touch(const std::shared_ptr<Window>& window, const std::shared_ptr<View>& view, Point locationInWindow,
             double timestamp, unsigned long tapCount)
    : window_(window),
      view_(view),
      start_(locationInWindow),
      location_(locationInWindow),
      previous_(locationInWindow),
      startTimestamp_(timestamp),
      timestamp_(timestamp),
      tapCount_(tapCount) {}

Point Touch::convert(Point windowPoint, const View* view) const {
    // A null view, or the touch's own window, gets the window point unchanged.
    if (!view) return windowPoint;
    auto window = window_.lock();
    if (view == window.get()) return windowPoint;
    // A view in another window (or none) still gets an answer: through its own window's coordinates.
    if (window && view->window() == window) return view->convertPointFromView(windowPoint, window.get());
    // Also reached when the window is gone: the view then converts from its own window's
    // coordinates.
    return view->convertPointFromView(windowPoint, nullptr);
}

Point Touch::locationInView(const View* view) const {
    return convert(location_, view);
}

Point Touch::previousLocationInView(const View* view) const {
    return convert(previous_, view);
}

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> result;
    // Recognisers that no longer exist are skipped; the others keep the order they were added in.
    for (const auto& weak : recognizers_)
        if (auto recognizer = weak.lock()) result.push_back(std::move(recognizer));
    return result;
}

void Touch::moveTo(Point locationInWindow, double timestamp) {
    // The old location is saved before it is overwritten, so previousLocationInView reports where
    // the touch was before this move.
    previous_ = location_;
    location_ = locationInWindow;
    timestamp_ = timestamp;
    phase_ = UITouchPhaseMoved;
}

void Touch::setPhase(TouchPhase phase, double timestamp) {
    // Only phase and time change; the location stays where it was.
    phase_ = phase;
    timestamp_ = timestamp;
}

void Touch::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // Adding a recogniser that is already listed does nothing.
    for (const auto& weak : recognizers_)
        if (weak.lock() == recognizer) return;
    recognizers_.push_back(recognizer);
}

void Touch::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    // The same pass also drops expired entries.
    recognizers_.erase(std::remove_if(recognizers_.begin(), recognizers_.end(),
                                      [&](const std::weak_ptr<GestureRecognizer>& weak) {
                                          auto locked = weak.lock();
                                          return !locked || locked.get() == recognizer;
                                      }),
                       recognizers_.end());
}

}  // namespace ui
