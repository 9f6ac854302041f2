#pragma once
// A pan: begins once the touches have moved more than 10 points from where they went down, reports changes on
// every move and ends when the last finger lifts. Translation counts from the touch-down point, so it is
// already past the slop when the begin question is asked. Subclasses (a scroll view's own pan) may change the
// begin rule.

#include <cstddef>
#include <deque>
#include <limits>

#include "UIKit/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "UIPanGestureRecognizer"; }
    bool isContinuous() const override { return true; }

    std::size_t minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(std::size_t touches) { minimumTouches_ = touches < 1 ? 1 : touches; }
    std::size_t maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(std::size_t touches) { maximumTouches_ = touches; }

    // In the view's coordinates (none: the window's).
    Point translationInView(const View* view) const;
    Point translationInView(const std::shared_ptr<View>& view) const { return translationInView(view.get()); }
    // Moves the baseline so that the translation reads `translation` now.
    void setTranslation(Point translation, const View* view);
    void setTranslation(Point translation, const std::shared_ptr<View>& view) {
        setTranslation(translation, view.get());
    }
    // Points per second over the last 0.1 s of movement.
    Point velocityInView(const View* view) const;
    Point velocityInView(const std::shared_ptr<View>& view) const { return velocityInView(view.get()); }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;
    void reset() override;

protected:
    // Whether movement this far from the touch-down point (window coordinates) starts the pan.
    virtual bool shouldBeginWithTranslation(Point translationInWindow) const;

private:
    struct Sample {
        double time;
        Point location;  // window coordinates
    };
    Point centroid() const;  // of the fingers still down, window coordinates
    void addSample(double time);
    void touchCountChanged(Point oldCentroid);
    Point convertVector(Point vector, const View* view) const;

    std::size_t minimumTouches_ = 1;
    std::size_t maximumTouches_ = std::numeric_limits<std::size_t>::max();
    Point start_;   // window coordinates
    Point offset_;  // what setTranslation left, window coordinates
    Point lastCentroid_;
    bool started_ = false;
    std::deque<Sample> samples_;
};

}  // namespace ui
