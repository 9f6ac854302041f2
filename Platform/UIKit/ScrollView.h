#pragma once
// ui::ScrollView: a view whose bounds origin is the content offset. Drags move the offset with the finger, a
// lift hands over to deceleration, a bounce back to the edge or a paging snap, each stepped at 60 Hz on the
// run loop's clock. Every change of "contentOffset", "contentSize" and "contentInset" is reported to
// observers before the setter returns, whoever made it (the app, a drag, a bounce, an animated scroll, a
// clamp). Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Foundation/ScheduledWork.h"
#include "UIKit/View.h"

namespace ui {

class ScrollView;
class PanGestureRecognizer;

// Every call is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView& /*scrollView*/) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& /*scrollView*/) {}
};

inline constexpr double UIScrollViewDecelerationRateNormal = 0.998;
inline constexpr double UIScrollViewDecelerationRateFast = 0.99;

class ScrollView : public View {
public:
    // Platform timings (seconds) and thresholds (points per second).
    static constexpr double kAnimatedScrollDuration = 0.3;
    static constexpr double kPagingSnapDuration = 0.3;
    static constexpr double kBounceDuration = 0.4;
    static constexpr double kDecelerationHalfLife = 0.35;
    static constexpr double kMinimumDecelerationSpeed = 20;
    static constexpr double kFrameInterval = 1.0 / 60;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});
    ~ScrollView() override;
    std::string className() const override { return "UIScrollView"; }

    // --- Content geometry
    Point contentOffset() const { return bounds().origin; }
    // Moves the content at once; a running deceleration or animated scroll carries on from there.
    void setContentOffset(const Point& offset);
    // NO: stops any motion, then moves at once. YES: 0.3 s ease-in-out, a report and did-scroll per frame,
    // then did-end-scrolling-animation.
    virtual void setContentOffset(const Point& offset, bool animated);
    Size contentSize() const { return contentSize_; }
    // Never moves the offset.
    virtual void setContentSize(const Size& size);
    EdgeInsets contentInset() const { return contentInset_; }
    // Clamps an offset the new inset leaves out of range, unless a finger or a motion is on the content.
    virtual void setContentInset(const EdgeInsets& inset);
    EdgeInsets scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& insets) { scrollIndicatorInsets_ = insets; }
    // The smallest scroll that shows the rectangle (content coordinates), within range.
    void scrollRectToVisible(const Rect& rect, bool animated);

    // The range the offset rests in: from -inset (top, left) to max(that, content - bounds + inset
    // bottom/right).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    Point clampedContentOffset(const Point& offset) const;
    // An axis scrolls when the content (with its insets) exceeds the bounds or its always-bounce flag is set.
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

    // --- Behaviour
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool always) { alwaysBounceVertical_ = always; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool always) { alwaysBounceHorizontal_ = always; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    virtual void setScrollEnabled(bool enabled);
    bool isDirectionalLockEnabled() const { return directionalLockEnabled_; }
    void setDirectionalLockEnabled(bool enabled) { directionalLockEnabled_ = enabled; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrollsToTop) { scrollsToTop_ = scrollsToTop; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    // Stored; no indicators are drawn.
    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalScrollIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalScrollIndicator_ = shows; }
    void setIndicatorStyle(long style) { indicatorStyle_ = style; }
    long indicatorStyle() const { return indicatorStyle_; }
    void flashScrollIndicators() {}

    // --- Touches in the content
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool delays) { delaysContentTouches_ = delays; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool can) { canCancelContentTouches_ = can; }
    // Whether a drag may take a touch away from a view of the content: YES except for controls. Asked only
    // with delaysContentTouches NO (touches are not held back here, so with the delay on a drag always
    // scrolls).
    virtual bool touchesShouldCancelInContentView(const ViewPtr& view);
    // Whether the pan may begin over a touch that went down on `view`.
    bool mayTakeTouchFromContent(const ViewPtr& view);

    // --- State
    bool isTracking() const { return tracking_; }          // a finger is on it
    bool isDragging() const { return dragging_; }          // its pan began and has not ended
    bool isDecelerating() const { return decelerating_; }  // moving after a lift (deceleration, bounce, snap)
    bool isScrollAnimating() const { return animatedScroll_.has_value(); }
    // The scroll view's own pan, first among its recognisers. It begins once the finger has moved past the
    // slop along an axis the view scrolls, then asks gestureRecognizerShouldBegin (which subclasses may
    // answer).
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- The drag, in the finger's terms, as the scroll view's own pan reports it. `translation` counts from
    // the touch-down point; `velocity` is the finger's (points per second) at the lift.
    void beginTracking();
    void endTracking();
    void dragBegan(const Point& translation);
    void dragChanged(const Point& translation);
    void dragEnded(const Point& velocity);
    void dragCancelled();

    // The status-bar tap: when exactly one visible scroll view of the key window has scrollsToTop YES and its
    // delegate agrees, it scrolls animated to -inset.top and then hears did-scroll-to-top. Answers whether
    // one scrolled.
    static bool scrollToTopForStatusBarTap();

    void setBounds(const Rect& bounds) override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;
    void didMoveToSuperview() override;
    void didMoveToWindow() override;
    ViewPtr hitTest(const Point& point, Event* event) override;

protected:
    bool isObservableKeyPath(const std::string& keyPath) const override;
    ns::Value observedValue(const std::string& keyPath) const override;

    // Called after every offset change, after observers and before the delegate's did-scroll.
    virtual void contentOffsetDidChange() {}
    // A drag begins, before the delegate hears it.
    virtual void willBeginDragging() {}
    virtual void didEndDecelerating() {}
    // The delegate, for subclasses that keep their own typed one.
    virtual std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_.lock(); }

private:
    struct AxisMotion {
        enum class Phase { Idle, Decelerating, Bouncing, Snapping };
        Phase phase = Phase::Idle;
        double velocity = 0;   // offset points per second
        double from = 0;       // bounce / snap start
        double to = 0;         // snap target
        double startTime = 0;  // bounce / snap start
    };
    struct AnimatedScroll {
        Point from, to;
        double startTime = 0;
        bool scrollToTop = false;
    };

    // Attaches the pan ahead of recognisers added before; a constructor cannot hand the view out yet.
    void ensurePanGestureRecognizer();
    void handlePan(PanGestureRecognizer& pan);
    void startMotion(const Point& liftVelocity);
    void scheduleFrame();
    void step();
    bool stepAxis(AxisMotion& motion, double& offset, double minimum, double maximum, double now, double dt);
    void finishDeceleration(bool notify);
    void stopAnimatedScroll();
    void stopMotion();
    void enterTracking();
    void leaveTracking();
    double pagingTarget(double offset, double velocity, double pageSize, double minimum,
                        double maximum) const;

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets scrollIndicatorInsets_;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool scrollEnabled_ = true;
    bool directionalLockEnabled_ = false;
    bool scrollsToTop_ = true;
    double decelerationRate_ = UIScrollViewDecelerationRateNormal;
    bool showsHorizontalScrollIndicator_ = true;
    bool showsVerticalScrollIndicator_ = true;
    long indicatorStyle_ = 0;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    std::weak_ptr<ScrollViewDelegate> delegate_;

    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool inTrackingMode_ = false;
    Point dragStartOffset_;
    AxisMotion motionX_, motionY_;
    std::optional<AnimatedScroll> animatedScroll_;
    ns::ScheduledWork frameItem_;
    double lastFrameTime_ = 0;
    std::shared_ptr<PanGestureRecognizer> pan_;
    bool panAttached_ = false;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace ui
