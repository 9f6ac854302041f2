#pragma once
// A tap: the required number of touches come down and lift without moving more than 10 points, the required
// number of times (each next tap within 0.35 s of the last lift). Recognised on the last lift.

#include "Foundation/ScheduledWork.h"
#include "UIKit/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "UITapGestureRecognizer"; }

    unsigned long numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(unsigned long taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    unsigned long numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(unsigned long touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void reset() override;
    bool waitsBetweenTouches() const override { return waitingForNextTap_; }

private:
    void cancelWait();

    unsigned long tapsRequired_ = 1;
    unsigned long touchesRequired_ = 1;
    unsigned long tapsDone_ = 0;
    std::size_t touchesThisTap_ = 0;  // the most fingers down at once during the current tap
    bool waitingForNextTap_ = false;
    ns::ScheduledWork waitItem_;
};

}  // namespace ui
