/*
 * Scrolls content by moving the bounds origin, which serves as the content offset, within limits
 * set by content size, bounds size and insets. A built-in pan recogniser marks tracking on
 * touch-down and, once it begins, drives dragBegan, dragChanged and dragEnded through handlePan.
 * The lift velocity then plans one motion per axis (glide, bounce back or page snap), and step
 * advances it on frames that scheduleFrame puts on the main run loop, shared with animated
 * scrolls. Delegate and observer calls can stop or restart motion, so flags are checked again
 * after each one.
 */
#include "UIKit/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "UIKit/Animation.h"
#include "UIKit/Application.h"
#include "UIKit/Control.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/Touch.h"
#include "UIKit/Window.h"

namespace ui {

namespace {

// Time comes from the current clock, so a shifted or test clock also paces scrolling.
double now() {
    return ns::currentClock().now();
}

double clampTo(double value, double minimum, double maximum) {
    return std::max(minimum, std::min(value, maximum));
}

const MediaTimingFunction& easeInOut() {
    static const MediaTimingFunction function =
        MediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
    return function;
}

const MediaTimingFunction& easeOut() {
    static const MediaTimingFunction function =
        MediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut);
    return function;
}

// The scroll view's pan: it marks the finger on the content and starts only along an axis the content
// scrolls.
class ScrollViewPanGestureRecognizer : public PanGestureRecognizer {
public:
    // Holds the scroll view weakly, since the scroll view keeps this recogniser in pan_.
    explicit ScrollViewPanGestureRecognizer(std::weak_ptr<ScrollView> scrollView)
        : scrollView_(std::move(scrollView)) {}
    std::string className() const override { return "UIScrollViewPanGestureRecognizer"; }

    // Tracking begins on touch-down, before the pan knows whether it will start, so a finger stops
    // moving content even without a drag.
    void touchesBegan(const TouchSet& touches, Event* event) override {
        if (auto scrollView = scrollView_.lock()) scrollView->beginTracking();
        PanGestureRecognizer::touchesBegan(touches, event);
    }
    // Runs after the base, so activeTouches already leaves out the lifted fingers.
    void touchesEnded(const TouchSet& touches, Event* event) override {
        PanGestureRecognizer::touchesEnded(touches, event);
        liftIfDone();
    }
    void touchesCancelled(const TouchSet& touches, Event* event) override {
        PanGestureRecognizer::touchesCancelled(touches, event);
        liftIfDone();
    }

protected:
    // For content that scrolls only vertically, a translation of (15, 4) does not start the pan,
    // while (3, 12) does. Every touch's view must then also agree to give the touch up.
    bool shouldBeginWithTranslation(Point translation) const override {
        auto scrollView = scrollView_.lock();
        if (!scrollView) return false;
        bool alongAxis = (scrollView->scrollsHorizontally() && std::fabs(translation.x) > kSlop) ||
                         (scrollView->scrollsVertically() && std::fabs(translation.y) > kSlop);
        if (!alongAxis) return false;
        for (const auto& touch : touches())
            if (!scrollView->mayTakeTouchFromContent(touch->view())) return false;
        return true;
    }

private:
    static constexpr double kSlop = 10;

    void liftIfDone() {
        if (!activeTouches().empty()) return;
        if (auto scrollView = scrollView_.lock()) scrollView->endTracking();
    }

    std::weak_ptr<ScrollView> scrollView_;
};

// Past an edge the content loses speed much faster than in range, so a fling into the edge overshoots a
// little and then comes back.
constexpr double kOvershootHalfLife = 0.03;

}  // namespace

ScrollView::ScrollView() : ScrollView(Rect()) {}

// Clips so that content beyond the bounds is not drawn.
ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    return std::make_shared<ScrollView>(frame);
}

// Leaves tracking mode so the run loop is not left tracking for a view that is gone.
ScrollView::~ScrollView() {
    leaveTracking();
}

// --- Content geometry

void ScrollView::setContentOffset(const Point& offset) {
    // The offset is the bounds origin; setBounds below does the reporting.
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

// A change of size alone reports nothing. A moved origin notifies observers, asks for layout,
// calls contentOffsetDidChange and then the delegate, in that order.
void ScrollView::setBounds(const Rect& newBounds) {
    Point oldOffset = contentOffset();
    View::setBounds(newBounds);
    Point newOffset = contentOffset();
    if (newOffset == oldOffset) return;
    didChangeValueForKey("contentOffset", ns::Value(oldOffset), ns::Value(newOffset));
    setNeedsLayout();
    contentOffsetDidChange();
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidScroll(*this);
}

// Any running motion is stopped without end reports. An unanimated or no-op change lands at once,
// and the delegate hears of no animation ending.
void ScrollView::setContentOffset(const Point& offset, bool animated) {
    NS_ASSERT_MAIN_THREAD();
    stopMotion();
    if (!animated || offset == contentOffset()) {
        setContentOffset(offset);
        return;
    }
    // The frame clock restarts at the animation's start, so the first frame falls one frame
    // interval later.
    animatedScroll_ = AnimatedScroll{contentOffset(), offset, now(), false};
    lastFrameTime_ = animatedScroll_->startTime;
    scheduleFrame();
}

// A new size does not move the offset, even out of range.
void ScrollView::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    Size old = contentSize_;
    contentSize_ = size;
    didChangeValueForKey("contentSize", ns::Value(old), ns::Value(size));
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    if (inset == contentInset_) return;
    EdgeInsets old = contentInset_;
    contentInset_ = inset;
    didChangeValueForKey("contentInset", ns::Value(old), ns::Value(inset));
    // A finger or a motion owns the offset; a bounce picks up the new edge on its next frame.
    if (tracking_ || dragging_ || decelerating_ || animatedScroll_) return;
    // When nothing is moving, the offset is pulled into the new range at once.
    Point clamped = clampedContentOffset(contentOffset());
    if (clamped != contentOffset()) setContentOffset(clamped);
}

// A top inset of 64 lets the offset go to y = -64.
Point ScrollView::minimumContentOffset() const {
    return Point{-contentInset_.left, -contentInset_.top};
}

// Content 1000 tall in a 568-tall view with no insets gives a maximum y of 432. Content 300 tall
// would give -268, so the minimum wins and that axis has no range.
Point ScrollView::maximumContentOffset() const {
    Size visible = bounds().size;
    Point minimum = minimumContentOffset();
    return Point{std::max(minimum.x, contentSize_.width - visible.width + contentInset_.right),
                 std::max(minimum.y, contentSize_.height - visible.height + contentInset_.bottom)};
}

Point ScrollView::clampedContentOffset(const Point& offset) const {
    Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    return Point{clampTo(offset.x, minimum.x, maximum.x), clampTo(offset.y, minimum.y, maximum.y)};
}

// alwaysBounceHorizontal makes the axis scroll even with no range, so a drag along it still moves
// the content and it bounces back.
bool ScrollView::scrollsHorizontally() const {
    return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

// Measured against the bounds less the insets. With the visible span 0 to 100, a target of 150 to
// 180 moves the offset by min(80, 150) = 80. A target of 50 to 300, taller than the view, moves it
// by min(200, 50) = 50, so the target's top edge shows.
void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect target = RectStandardize(rect);
    Rect visible = EdgeInsetsInsetRect(bounds(), contentInset_);
    Point offset = contentOffset();
    auto axis = [](double& value, double targetMin, double targetMax, double visibleMin, double visibleMax) {
        if (targetMin < visibleMin)
            value -= visibleMin - targetMin;
        else if (targetMax > visibleMax)
            value += std::min(targetMax - visibleMax, targetMin - visibleMin);
    };
    axis(offset.x, target.minX(), target.maxX(), visible.minX(), visible.maxX());
    axis(offset.y, target.minY(), target.maxY(), visible.minY(), visible.maxY());
    // The result is clamped first, so a rect beyond the content scrolls only as far as the edge.
    setContentOffset(clampedContentOffset(offset), animated);
}

// Turning scrolling off mid-drag ends the drag with zero velocity, so content past an edge still
// bounces back.
void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    if (pan_) pan_->setEnabled(enabled);
    if (!enabled && dragging_) dragCancelled();
}

// Controls keep their touches; any other content view lets the scroll view take them.
bool ScrollView::touchesShouldCancelInContentView(const ViewPtr& view) {
    return dynamic_cast<Control*>(view.get()) == nullptr;
}

// A touch with no view, or one on the scroll view itself, can always be taken. With
// canCancelContentTouches off, a touch on content never can.
bool ScrollView::mayTakeTouchFromContent(const ViewPtr& view) {
    if (!view || view.get() == this) return true;
    if (!canCancelContentTouches_) return false;
    // Touches reach the content at once; the phone holds them back while delaysContentTouches is on, so a
    // drag started on a control still scrolls there. Only without that delay does the content view get its
    // say.
    return delaysContentTouches_ || touchesShouldCancelInContentView(view);
}

// --- The pan

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() {
    ensurePanGestureRecognizer();
    return pan_;
}

// Runs lazily from the pan accessor, hierarchy moves and hit-testing, because the weak
// back-pointer needs the view to be owned by a shared pointer already. It does nothing until then,
// and nothing after it has attached once.
void ScrollView::ensurePanGestureRecognizer() {
    if (panAttached_ || weak_from_this().expired()) return;
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    if (!pan_) {
        pan_ = std::make_shared<ScrollViewPanGestureRecognizer>(weak);
        // The target holds the view weakly, so a view that is gone ignores late actions.
        pan_->addTarget(weak, "handlePan:", [weak](GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
        });
        // Carries over a setScrollEnabled call made before the recogniser existed.
        pan_->setEnabled(scrollEnabled_);
    }
    panAttached_ = true;
    // Built-in recognisers come first: those added meanwhile go back in after it, in their order.
    auto added = gestureRecognizers();
    for (const auto& recognizer : added) removeGestureRecognizer(recognizer);
    addGestureRecognizer(pan_);
    for (const auto& recognizer : added) addGestureRecognizer(recognizer);
}

void ScrollView::didMoveToSuperview() {
    ensurePanGestureRecognizer();
}

void ScrollView::didMoveToWindow() {
    ensurePanGestureRecognizer();
}

ViewPtr ScrollView::hitTest(const Point& point, Event* event) {
    ensurePanGestureRecognizer();
    return View::hitTest(point, event);
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    // The finger's movement on the screen; the content's own offset must not feed back into it.
    switch (pan.state()) {
        case UIGestureRecognizerStateBegan:
            // Translation and velocity are read in window coordinates, through a null view.
            dragBegan(pan.translationInView(nullptr));
            break;
        case UIGestureRecognizerStateChanged:
            dragChanged(pan.translationInView(nullptr));
            break;
        case UIGestureRecognizerStateEnded:
            dragEnded(pan.velocityInView(nullptr));
            break;
        case UIGestureRecognizerStateCancelled:
            dragCancelled();
            break;
        default:
            break;
    }
}

// --- Tracking mode

void ScrollView::enterTracking() {
    // The flag pairs each enterTrackingMode with one leaveTrackingMode, however often drags,
    // glides and bounces call these.
    if (inTrackingMode_) return;
    inTrackingMode_ = true;
    ns::RunLoop::main().enterTrackingMode();
}

void ScrollView::leaveTracking() {
    if (!inTrackingMode_) return;
    inTrackingMode_ = false;
    // A test reset may have dropped the loop's count already.
    if (ns::RunLoop::main().isTracking()) ns::RunLoop::main().leaveTrackingMode();
}

// --- The drag

void ScrollView::beginTracking() {
    NS_ASSERT_MAIN_THREAD();
    // Stops motion without end reports, through finishDeceleration with notify off.
    tracking_ = true;
    // A finger on moving content holds it where it is.
    stopMotion();
}

void ScrollView::endTracking() {
    NS_ASSERT_MAIN_THREAD();
    tracking_ = false;
    // A drag or deceleration now owns the offset and will end tracking itself.
    if (dragging_ || decelerating_) return;
    // Content caught mid-bounce and let go without a drag still goes back into range.
    Point offset = contentOffset();
    if (offset == clampedContentOffset(offset)) return;
    // Keeps the view alive while delegate calls run.
    auto self = sharedAs<ScrollView>();
    enterTracking();
    // With zero velocity, an axis out of range bounces back; an axis in range moves only if paging
    // snaps it.
    startMotion(Point{});
    decelerating_ = true;
    if (auto delegate = scrollDelegate()) delegate->scrollViewWillBeginDecelerating(*this);
    // The delegate may have stopped the motion meanwhile.
    if (decelerating_) scheduleFrame();
}

// dragStartOffset_ is the base that all later translations subtract from. Because the pan begins
// past the slop, the closing dragChanged moves the content at once: a translation of (0, 12)
// shifts it 12 points.
void ScrollView::dragBegan(const Point& translation) {
    NS_ASSERT_MAIN_THREAD();
    if (dragging_) return;
    auto self = sharedAs<ScrollView>();
    stopMotion();
    tracking_ = true;
    dragging_ = true;
    dragStartOffset_ = contentOffset();
    enterTracking();
    willBeginDragging();
    if (auto delegate = scrollDelegate()) delegate->scrollViewWillBeginDragging(*this);
    // The delegate may end the drag from its callback, so the flag is checked again.
    if (dragging_) dragChanged(translation);
}

void ScrollView::dragChanged(const Point& translation) {
    NS_ASSERT_MAIN_THREAD();
    if (!dragging_) return;
    Point target = contentOffset();
    // Content follows the finger: dragging down 30 points from a start offset y of 100 gives 70.
    // An axis that does not scroll keeps its current value.
    if (scrollsHorizontally()) target.x = dragStartOffset_.x - translation.x;
    if (scrollsVertically()) target.y = dragStartOffset_.y - translation.y;
    // With bounces off, the drag stops at the edges; with bounces on, it can pull the content past
    // them.
    if (!bounces_) target = clampedContentOffset(target);
    setContentOffset(target);
}

void ScrollView::dragEnded(const Point& velocity) {
    NS_ASSERT_MAIN_THREAD();
    if (!dragging_) return;
    auto self = sharedAs<ScrollView>();
    dragging_ = false;
    tracking_ = false;
    // startMotion decides from the lift velocity whether anything keeps moving.
    startMotion(velocity);
    bool willDecelerate =
        motionX_.phase != AxisMotion::Phase::Idle || motionY_.phase != AxisMotion::Phase::Idle;
    decelerating_ = willDecelerate;
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidEndDragging(*this, willDecelerate);
    // Nothing is left to animate: tracking mode ends now and no deceleration is reported.
    if (!willDecelerate) {
        leaveTracking();
        return;
    }
    if (!decelerating_) return;  // the delegate stopped it
    if (auto delegate = scrollDelegate()) delegate->scrollViewWillBeginDecelerating(*this);
    if (decelerating_) scheduleFrame();
}

void ScrollView::dragCancelled() {
    dragEnded(Point{});
}

// --- Motion after a lift

double ScrollView::pagingTarget(double offset, double velocity, double pageSize, double minimum,
                                double maximum) const {
    // With no page size, the offset is only clamped. With pages 320 wide and an offset of 500
    // (page 1.5625), a fast enough fling toward larger offsets snaps to 640, one the other way
    // snaps to 320, and a slow lift rounds to 640.
    if (pageSize <= 0) return clampTo(offset, minimum, maximum);
    double page = offset / pageSize;
    if (velocity >= kMinimumDecelerationSpeed)
        page = std::ceil(page);
    else if (velocity <= -kMinimumDecelerationSpeed)
        page = std::floor(page);
    else
        page = std::round(page);
    return clampTo(page * pageSize, minimum, maximum);
}

void ScrollView::startMotion(const Point& liftVelocity) {
    // Both axes start idle; an axis that does not scroll, or that nothing moves, stays idle.
    motionX_ = AxisMotion{};
    motionY_ = AxisMotion{};
    const double t = now();
    // Resets the frame clock so the first step's dt counts from the lift.
    lastFrameTime_ = t;
    Point offset = contentOffset();
    Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    Size pageSize = bounds().size;
    auto plan = [&](AxisMotion& motion, bool scrolls, double value, double fingerVelocity, double low,
                    double high, double page) {
        if (!scrolls) return;
        // The content moves against the finger's direction in offset terms.
        double velocity = -fingerVelocity;
        // Out of range always means a bounce back, whatever the velocity or paging.
        if (value < low || value > high) {
            motion.phase = AxisMotion::Phase::Bouncing;
            motion.from = value;
            motion.startTime = t;
        } else if (pagingEnabled_) {
            // A page is one bounds size along the axis. The content snaps only when the chosen
            // page differs from where it rests.
            double target = pagingTarget(value, velocity, page, low, high);
            if (target != value) {
                motion.phase = AxisMotion::Phase::Snapping;
                motion.from = value;
                motion.to = target;
                motion.startTime = t;
            }
        } else if (std::fabs(velocity) >= kMinimumDecelerationSpeed &&
                   (bounces_ || (velocity < 0 ? value > low : value < high))) {
            // Without bounces, a fling into the edge it rests on moves nothing.
            motion.phase = AxisMotion::Phase::Decelerating;
            // A glide needs at least kMinimumDecelerationSpeed; a slower lift stops where it is.
            motion.velocity = velocity;
        }
    };
    plan(motionX_, scrollsHorizontally(), offset.x, liftVelocity.x, minimum.x, maximum.x, pageSize.width);
    plan(motionY_, scrollsVertically(), offset.y, liftVelocity.y, minimum.y, maximum.y, pageSize.height);
}

// Answers whether the axis still moves after this frame, and writes its new offset.
bool ScrollView::stepAxis(AxisMotion& motion, double& offset, double minimum, double maximum, double t,
                          double dt) {
    using Phase = AxisMotion::Phase;
    switch (motion.phase) {
        case Phase::Idle:
            return false;
        case Phase::Decelerating: {
            // Speed halves every kDecelerationHalfLife seconds whatever the frame rate, so two
            // frames of half the length give the same decay as one.
            motion.velocity *= std::pow(0.5, dt / kDecelerationHalfLife);
            offset += motion.velocity * dt;
            if (offset < minimum || offset > maximum) {
                // Without bounces, content stops dead at the edge it reached.
                if (!bounces_) {
                    offset = clampTo(offset, minimum, maximum);
                    motion.phase = Phase::Idle;
                    return false;
                }
                // Past the edge, speed also halves every 0.03 seconds. Once it falls below the
                // minimum or already points back into range, a bounce from here takes over.
                motion.velocity *= std::pow(0.5, dt / kOvershootHalfLife);
                bool turning =
                    (offset < minimum && motion.velocity > 0) || (offset > maximum && motion.velocity < 0);
                if (std::fabs(motion.velocity) < kMinimumDecelerationSpeed || turning) {
                    motion.phase = Phase::Bouncing;
                    motion.from = offset;
                    motion.startTime = t;
                }
                return true;
            }
            // In range, the glide ends when speed falls below the minimum.
            if (std::fabs(motion.velocity) < kMinimumDecelerationSpeed) {
                motion.phase = Phase::Idle;
                return false;
            }
            return true;
        }
        case Phase::Bouncing: {
            // The edge is read from the current inset at every frame, so an inset opened during the bounce (a
            // refresh band) is where the content comes to rest.
            if (offset >= minimum && offset <= maximum) {
                motion.phase = Phase::Idle;
                return false;
            }
            // Eases from where the bounce started to the nearest edge of the current range over
            // kBounceDuration, and lands exactly on that edge at the end.
            double edge = clampTo(motion.from, minimum, maximum);
            double progress = std::min(1.0, (t - motion.startTime) / kBounceDuration);
            offset = motion.from + (edge - motion.from) * easeOut().evaluate(progress);
            if (progress >= 1) {
                offset = edge;
                motion.phase = Phase::Idle;
                return false;
            }
            return true;
        }
        case Phase::Snapping: {
            // The target is clamped again each frame, so a range that shrank during the snap still
            // holds it.
            double target = clampTo(motion.to, minimum, maximum);
            double progress = std::min(1.0, (t - motion.startTime) / kPagingSnapDuration);
            offset = motion.from + (target - motion.from) * easeOut().evaluate(progress);
            if (progress >= 1) {
                offset = target;
                motion.phase = Phase::Idle;
                return false;
            }
            return true;
        }
    }
    return false;
}

void ScrollView::step() {
    // Keeps the view alive while observers and the delegate run.
    auto self = sharedAs<ScrollView>();
    const double t = now();
    // dt never goes negative, even if the clock steps back.
    const double dt = std::max(0.0, t - lastFrameTime_);
    lastFrameTime_ = t;

    if (animatedScroll_) {
        AnimatedScroll scroll = *animatedScroll_;
        double progress = std::min(1.0, (t - scroll.startTime) / kAnimatedScrollDuration);
        double eased = easeInOut().evaluate(progress);
        Point offset{scroll.from.x + (scroll.to.x - scroll.from.x) * eased,
                     scroll.from.y + (scroll.to.y - scroll.from.y) * eased};
        // The last frame lands exactly on the target, whatever the curve gives at its end.
        if (progress >= 1) offset = scroll.to;
        setContentOffset(offset);
        // An observer or the delegate may have started something else meanwhile.
        if (!animatedScroll_ || animatedScroll_->startTime != scroll.startTime) return;
        if (progress < 1) {
            scheduleFrame();
            return;
        }
        // Cleared before the delegate is told, so a new scroll started from the callback is not
        // wiped.
        animatedScroll_.reset();
        if (auto delegate = scrollDelegate()) {
            // Scroll-to-top reports its own callback instead of the animation-ended one.
            if (scroll.scrollToTop)
                delegate->scrollViewDidScrollToTop(*this);
            else
                delegate->scrollViewDidEndScrollingAnimation(*this);
        }
        return;
    }

    if (!decelerating_) return;
    Point offset = contentOffset();
    Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    // Both axes advance before one offset change, so observers see a single move per frame.
    bool movingX = stepAxis(motionX_, offset.x, minimum.x, maximum.x, t, dt);
    bool movingY = stepAxis(motionY_, offset.y, minimum.y, maximum.y, t, dt);
    setContentOffset(offset);
    if (!decelerating_) return;  // stopped from a report
    // The deceleration ends, with reports, only once both axes are idle.
    if (movingX || movingY)
        scheduleFrame();
    else
        finishDeceleration(true);
}

void ScrollView::finishDeceleration(bool notify) {
    // The axes and the pending frame are cleared even when no deceleration ran, so any planned
    // motion is dropped.
    motionX_ = AxisMotion{};
    motionY_ = AxisMotion{};
    frameItem_.reset();
    if (!decelerating_) return;
    decelerating_ = false;
    leaveTracking();
    // Interruptions pass notify off: tracking ends, but no end of deceleration is reported.
    if (!notify) return;
    didEndDecelerating();
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidEndDecelerating(*this);
}

void ScrollView::stopAnimatedScroll() {
    // An interrupted animated scroll gets no delegate report.
    if (!animatedScroll_) return;
    animatedScroll_.reset();
    frameItem_.reset();
}

void ScrollView::stopMotion() {
    stopAnimatedScroll();
    finishDeceleration(false);
}

void ScrollView::scheduleFrame() {
    // At most one frame is pending at a time; later requests fold into it.
    if (frameItem_) return;
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    // Every mode: a deceleration runs in tracking mode, an animated scroll in the default one.
    frameItem_ = ns::ScheduledWork(ns::RunLoop::main().schedule(
        lastFrameTime_ + kFrameInterval,
        [weak] {
            if (auto self = weak.lock()) {
                // Cleared before step runs, so step can schedule the next frame.
                self->frameItem_.reset();
                self->step();
            }
        },
        ns::RunLoop::CommonModes, "scroll view frame"));
}

// --- Scroll to top

namespace {

void collectScrollsToTop(const ViewPtr& view, std::vector<std::shared_ptr<ScrollView>>& found) {
    // A hidden or nearly transparent view hides its whole subtree from the search.
    if (!view || view->isHidden() || view->alpha() < 0.01) return;
    if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(view);
        scrollView && scrollView->scrollsToTop())
        found.push_back(scrollView);
    for (const auto& sub : view->subviews()) collectScrollsToTop(sub, found);
}

}  // namespace

bool ScrollView::scrollToTopForStatusBarTap() {
    NS_ASSERT_MAIN_THREAD();
    auto window = Application::sharedApplication().keyWindow();
    if (!window) return false;
    std::vector<std::shared_ptr<ScrollView>> found;
    collectScrollsToTop(window, found);
    // Acts only when exactly one scroll view qualifies; none or several leave everything as it is.
    if (found.size() != 1) return false;
    auto scrollView = found.front();
    if (auto delegate = scrollView->scrollDelegate();
        delegate && !delegate->scrollViewShouldScrollToTop(*scrollView))
        return false;
    // Keeps the horizontal offset and aims at the top inset: a top inset of 64 gives y = -64.
    Point target{scrollView->contentOffset().x, -scrollView->contentInset().top};
    scrollView->stopMotion();
    // When already at the top, the delegate hears at once and no animation runs.
    if (target == scrollView->contentOffset()) {
        if (auto delegate = scrollView->scrollDelegate()) delegate->scrollViewDidScrollToTop(*scrollView);
        return true;
    }
    // Marked as a scroll-to-top so that step reports scrollViewDidScrollToTop when it lands.
    scrollView->animatedScroll_ = AnimatedScroll{scrollView->contentOffset(), target, now(), true};
    scrollView->lastFrameTime_ = scrollView->animatedScroll_->startTime;
    scrollView->scheduleFrame();
    return true;
}

// --- Observation and dump

bool ScrollView::isObservableKeyPath(const std::string& keyPath) const {
    return keyPath == "contentOffset" || keyPath == "contentSize" || keyPath == "contentInset" ||
           View::isObservableKeyPath(keyPath);
}

ns::Value ScrollView::observedValue(const std::string& keyPath) const {
    if (keyPath == "contentOffset") return ns::Value(contentOffset());
    if (keyPath == "contentSize") return ns::Value(contentSize_);
    if (keyPath == "contentInset") return ns::Value(contentInset_);
    return View::observedValue(keyPath);
}

void ScrollView::dumpAttributes(ViewDumpAttributes& attributes) const {
    View::dumpAttributes(attributes);
    attributes.offset = contentOffset();
    attributes.inset = contentInset_;
}

}  // namespace ui
