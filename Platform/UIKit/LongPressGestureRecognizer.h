#pragma once
// A long press: the required fingers stay down, within `allowableMovement` of where they went down, for
// `minimumPressDuration` seconds of clock time; then it begins, reports changes on moves and ends on lift. It
// fails when a finger moves too far or lifts before it began.

#include "Foundation/ScheduledWork.h"
#include "UIKit/GestureRecognizer.h"

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "UILongPressGestureRecognizer"; }
    bool isContinuous() const override { return true; }

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds < 0 ? 0 : seconds; }
    unsigned long numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(unsigned long touches) { touchesRequired_ = touches < 1 ? 1 : touches; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void reset() override;

private:
    double minimumPressDuration_ = 0.5;
    unsigned long touchesRequired_ = 1;
    double allowableMovement_ = 10;
    ns::ScheduledWork timerItem_;
};

}  // namespace ui
