#pragma once
// One finger on the screen, from touch down to lift. The touch machinery (TouchDispatcher) makes and updates
// them; views and recognisers only read them. Main thread.

#include <memory>
#include <vector>

#include "Foundation/Object.h"
#include "Render/Geometry.h"
#include "UIKit/Responder.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

enum TouchPhase : long {
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

class Touch : public ns::Object {
public:
    // Made by the dispatcher at touch down: the window and the hit-test view, a location in the window's
    // coordinates, the time stamp and the tap count.
    Touch(const std::shared_ptr<Window>& window, const std::shared_ptr<View>& view, Point locationInWindow,
          double timestamp, unsigned long tapCount);
    std::string className() const override { return "UITouch"; }

    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    unsigned long tapCount() const { return tapCount_; }
    // The hit-test view at touch down, for the whole life of the touch.
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }

    // In the view's coordinates; none means the window's.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point locationInView(const std::shared_ptr<View>& view) const { return locationInView(view.get()); }
    Point previousLocationInView(const std::shared_ptr<View>& view) const {
        return previousLocationInView(view.get());
    }

    // The recognisers that receive this touch, deepest view first.
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

    // --- The dispatcher's side
    void moveTo(Point locationInWindow, double timestamp);
    void setPhase(TouchPhase phase, double timestamp);
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    Point locationInWindow() const { return location_; }
    Point startLocationInWindow() const { return start_; }
    double startTimestamp() const { return startTimestamp_; }

private:
    Point convert(Point windowPoint, const View* view) const;

    std::weak_ptr<Window> window_;
    std::weak_ptr<View> view_;
    Point start_;
    Point location_;
    Point previous_;
    double startTimestamp_;
    double timestamp_;
    unsigned long tapCount_;
    TouchPhase phase_ = UITouchPhaseBegan;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace ui
