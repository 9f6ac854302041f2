#pragma once
// A swipe: the required fingers travel 50 points in one of the allowed directions, within 45 degrees of it,
// in no more than 0.5 s from touch down. Recognised once, as soon as the distance is reached.

#include "Foundation/ScheduledWork.h"
#include "UIKit/GestureRecognizer.h"

namespace ui {

enum SwipeGestureRecognizerDirection : unsigned long {
    UISwipeGestureRecognizerDirectionRight = 1 << 0,
    UISwipeGestureRecognizerDirectionLeft = 1 << 1,
    UISwipeGestureRecognizerDirectionUp = 1 << 2,
    UISwipeGestureRecognizerDirectionDown = 1 << 3,
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "UISwipeGestureRecognizer"; }

    // A mask of directions; the default is right.
    unsigned long direction() const { return direction_; }
    void setDirection(unsigned long direction) { direction_ = direction; }
    unsigned long numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(unsigned long touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void reset() override;

private:
    Point centroid() const;

    unsigned long direction_ = UISwipeGestureRecognizerDirectionRight;
    unsigned long touchesRequired_ = 1;
    bool started_ = false;
    Point start_;
    double startTime_ = 0;
    ns::ScheduledWork timerItem_;
};

}  // namespace ui
