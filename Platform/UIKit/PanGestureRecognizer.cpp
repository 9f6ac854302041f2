/*
 * Follows the centroid of the active touches in window coordinates. Translation is that centroid
 * minus start_ plus offset_, and start_ shifts whenever fingers join or leave, so the centroid's
 * jump never reads as movement. Each touch callback appends a timed centroid sample, and velocity
 * divides the change over about the last 0.1 seconds. The state goes from possible to began once
 * enough fingers have moved past 10 points, to changed on each later move, and to ended or failed
 * when fingers lift; reset clears it all for the next gesture.
 */
#include "UIKit/PanGestureRecognizer.h"

#include <cmath>

#include "UIKit/Touch.h"
#include "UIKit/View.h"

namespace ui {

namespace {
constexpr double kSlop = 10;
// Velocity looks at this much of the most recent movement.
constexpr double kVelocityWindow = 0.1;

double timestampOf(const TouchSet& touches) {
    // Uses one touch's timestamp; an empty set gives time 0.
    return touches.empty() ? 0 : (*touches.begin())->timestamp();
}

Point average(const std::vector<Point>& points) {
    if (points.empty()) return Point{};
    Point sum;
    for (const Point& p : points) {
        sum.x += p.x;
        sum.y += p.y;
    }
    return Point{sum.x / double(points.size()), sum.y / double(points.size())};
}
}  // namespace

Point PanGestureRecognizer::centroid() const {
    std::vector<Point> points;
    for (const auto& touch : activeTouches()) points.push_back(touch->locationInWindow());
    // With no active touches, as after the last lift, the last recorded centroid stands in.
    return points.empty() ? lastCentroid_ : average(points);
}

void PanGestureRecognizer::addSample(double time) {
    samples_.push_back(Sample{time, lastCentroid_});
    // A second of history is plenty for a 0.1 s window and the sample before it.
    while (samples_.size() > 2 && samples_.front().time < time - 1.0) samples_.pop_front();
}

void PanGestureRecognizer::touchCountChanged(Point oldCentroid) {
    // Fingers joining or leaving move the centroid; the translation must not jump with it.
    Point now = centroid();
    // Example: one finger at x 100 with start_ at 50 reads 50; a second finger at 200 moves the
    // centroid to 150, start_ moves to 100, and the translation stays 50.
    start_.x += now.x - oldCentroid.x;
    start_.y += now.y - oldCentroid.y;
    lastCentroid_ = now;
}

Point PanGestureRecognizer::convertVector(Point vector, const View* view) const {
    if (!view) return vector;
    // Converting the tip and the origin and subtracting drops the view's position, so a vector
    // changes only by the view's scale or rotation.
    Point tip = view->convertPointFromView(vector, nullptr);
    Point origin = view->convertPointFromView(Point{}, nullptr);
    return Point{tip.x - origin.x, tip.y - origin.y};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    Point now = centroid();
    return convertVector(Point{now.x - start_.x + offset_.x, now.y - start_.y + offset_.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // Rebased at the current centroid, so translationInView reads back the given value at once.
    start_ = centroid();
    if (!view) {
        offset_ = translation;
        return;
    }
    // Back from the view's coordinates into the window's.
    Point tip = view->convertPointToView(translation, nullptr);
    Point origin = view->convertPointToView(Point{}, nullptr);
    offset_ = Point{tip.x - origin.x, tip.y - origin.y};
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (samples_.size() < 2) return Point{};
    const Sample& last = samples_.back();
    // The oldest sample inside the window; when the window holds only the last one, the one just before it.
    const Sample* reference = nullptr;
    // Example: samples at 0.00, 0.05, 0.12 and 0.15: 0.12 and 0.05 lie inside the window ending at
    // 0.15, 0.00 does not, so the reference is 0.05 and dt is 0.1.
    for (auto it = samples_.rbegin() + 1; it != samples_.rend(); ++it) {
        if (it->time < last.time - kVelocityWindow) {
            if (!reference) reference = &*it;
            break;
        }
        reference = &*it;
    }
    if (!reference) return Point{};
    double dt = last.time - reference->time;
    // Equal timestamps would divide by zero, so velocity is zero.
    if (dt <= 0) return Point{};
    return convertVector(
        Point{(last.location.x - reference->location.x) / dt, (last.location.y - reference->location.y) / dt},
        view);
}

bool PanGestureRecognizer::shouldBeginWithTranslation(Point translation) const {
    // Strictly more than 10 points: a move of (6, 8) is exactly 10 and does not begin.
    return std::hypot(translation.x, translation.y) > kSlop;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, Event* event) {
    bool running = state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged;
    if (running) {
        // Fingers beyond the maximum are left to others.
        for (const auto& touch : touches)
            if (activeTouches().size() > maximumTouches_) ignoreTouch(touch, event);
    }
    // started_ marks the gesture's first touch; a later finger only rebases start_ against the
    // previous centroid.
    if (!started_) {
        started_ = true;
        lastCentroid_ = centroid();
        start_ = lastCentroid_;
    } else {
        touchCountChanged(lastCentroid_);
    }
    addSample(timestampOf(touches));
    // Too many fingers before the gesture begins make it fail.
    if (state() == UIGestureRecognizerStatePossible && activeTouches().size() > maximumTouches_)
        setState(UIGestureRecognizerStateFailed);
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, Event* /*event*/) {
    lastCentroid_ = centroid();
    addSample(timestampOf(touches));
    if (state() == UIGestureRecognizerStatePossible) {
        std::size_t down = activeTouches().size();
        Point moved{lastCentroid_.x - start_.x, lastCentroid_.y - start_.y};
        // Example: with 1 to 2 fingers allowed, two fingers moved (9, 9), about 12.7 points,
        // begin.
        if (down >= minimumTouches_ && down <= maximumTouches_ && shouldBeginWithTranslation(moved))
            setState(UIGestureRecognizerStateBegan);
    } else {
        // After the gesture begins, every move reports changed.
        setState(UIGestureRecognizerStateChanged);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, Event* /*event*/) {
    Point old = lastCentroid_;
    std::size_t remaining = activeTouches().size();
    // When the last finger lifts, the centroid comes from the lifted touches, so the final
    // translation includes their last positions.
    if (remaining == 0) {
        std::vector<Point> lifted;
        for (const auto& touch : touches) lifted.push_back(touch->locationInWindow());
        lastCentroid_ = average(lifted);
    } else {
        touchCountChanged(old);
    }
    addSample(timestampOf(touches));
    // The gesture goes on while at least minimumTouches_ fingers remain; fewer end a running
    // gesture and fail one that never began.
    if (remaining >= minimumTouches_ && remaining > 0) return;
    if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
    else
        setState(UIGestureRecognizerStateEnded);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesCancelled(touches, event);
}

void PanGestureRecognizer::reset() {
    // Clearing started_ makes the next first touch set start_ afresh.
    started_ = false;
    start_ = Point{};
    offset_ = Point{};
    lastCentroid_ = Point{};
    samples_.clear();
}

}  // namespace ui
