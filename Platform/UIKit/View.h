#pragma once
// ui::View: a rectangle in the view tree. Views are made with std::make_shared<T>(frame) or
// View::create(frame); a view owns its subviews and never its superview. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Value.h"
#include "Render/Color.h"
#include "Render/Geometry.h"
#include "UIKit/KeyValueObserving.h"
#include "UIKit/Layer.h"
#include "UIKit/Responder.h"

namespace ui {

class Event;
class GestureRecognizer;
class View;
class ViewController;
class Window;
using ViewPtr = std::shared_ptr<View>;
using WindowPtr = std::shared_ptr<Window>;
using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

enum ViewAutoresizing : unsigned long {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1,
    UIViewAutoresizingFlexibleWidth = 2,
    UIViewAutoresizingFlexibleRightMargin = 4,
    UIViewAutoresizingFlexibleTopMargin = 8,
    UIViewAutoresizingFlexibleHeight = 16,
    UIViewAutoresizingFlexibleBottomMargin = 32,
};

enum ViewContentMode : long {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit = 1,
    UIViewContentModeScaleAspectFill = 2,
    UIViewContentModeRedraw = 3,
    UIViewContentModeCenter = 4,
    UIViewContentModeTop = 5,
    UIViewContentModeBottom = 6,
    UIViewContentModeLeft = 7,
    UIViewContentModeRight = 8,
    UIViewContentModeTopLeft = 9,
    UIViewContentModeTopRight = 10,
    UIViewContentModeBottomLeft = 11,
    UIViewContentModeBottomRight = 12,
};

enum ViewAnimationOptions : unsigned long {
    UIViewAnimationOptionLayoutSubviews = 1 << 0,
    UIViewAnimationOptionAllowUserInteraction = 1 << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
    UIViewAnimationOptionRepeat = 1 << 3,
    UIViewAnimationOptionAutoreverse = 1 << 4,
    UIViewAnimationOptionOverrideInheritedDuration = 1 << 5,
    UIViewAnimationOptionOverrideInheritedCurve = 1 << 6,
    UIViewAnimationOptionAllowAnimatedContent = 1 << 7,
    UIViewAnimationOptionShowHideTransitionViews = 1 << 8,
    UIViewAnimationOptionCurveEaseInOut = 0 << 16,
    UIViewAnimationOptionCurveEaseIn = 1 << 16,
    UIViewAnimationOptionCurveEaseOut = 2 << 16,
    UIViewAnimationOptionCurveLinear = 3 << 16,
    UIViewAnimationOptionTransitionNone = 0 << 20,
    UIViewAnimationOptionTransitionFlipFromLeft = 1 << 20,
    UIViewAnimationOptionTransitionFlipFromRight = 2 << 20,
    UIViewAnimationOptionTransitionCurlUp = 3 << 20,
    UIViewAnimationOptionTransitionCurlDown = 4 << 20,
    UIViewAnimationOptionTransitionCrossDissolve = 5 << 20,
    UIViewAnimationOptionTransitionFlipFromTop = 6 << 20,
    UIViewAnimationOptionTransitionFlipFromBottom = 7 << 20,
};

enum ViewAnimationTransition : long {
    UIViewAnimationTransitionNone = 0,
    UIViewAnimationTransitionFlipFromLeft = 1,
    UIViewAnimationTransitionFlipFromRight = 2,
    UIViewAnimationTransitionCurlUp = 3,
    UIViewAnimationTransitionCurlDown = 4,
};

enum ViewAnimationCurve : long {
    UIViewAnimationCurveEaseInOut = 0,
    UIViewAnimationCurveEaseIn = 1,
    UIViewAnimationCurveEaseOut = 2,
    UIViewAnimationCurveLinear = 3,
};

// What a view contributes to its line of the view dump, in the dump's fixed order. Subclasses fill their own
// parts (a label its text, a button its title, image and states, a scroll view its offset and inset) after
// calling the base, which sets hidden and alpha.
struct ViewDumpAttributes {
    std::optional<std::string> text;
    std::optional<std::string> image;
    bool hidden = false;
    std::optional<double> alpha;  // shown when not 1
    bool selected = false;
    bool disabled = false;
    bool highlighted = false;
    std::optional<Point> offset;
    std::optional<EdgeInsets> inset;
    std::vector<std::string> extra;  // appended as given, after everything else
};

// The legacy animation delegate's did-stop selector: (animation id, finished, context).
using AnimationDidStopHandler =
    std::function<void(const std::string& animationID, bool finished, void* context)>;
using AnimationWillStartHandler = std::function<void(const std::string& animationID, void* context)>;

class View : public Responder, public KeyValueObservable {
public:
    View();
    explicit View(const Rect& frame);
    static ViewPtr create(const Rect& frame = {}) { return std::make_shared<View>(frame); }
    ~View() override;
    std::string className() const override { return "UIView"; }

    // --- The layer holding this view's geometry and look.
    const LayerPtr& layer() const { return layer_; }

    // --- Geometry. The transform turns about the centre; frame is the bounding box of the transformed
    // bounds.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const;
    virtual void setBounds(const Rect& bounds);
    Point center() const;
    virtual void setCenter(const Point& center);
    AffineTransform transform() const;
    virtual void setTransform(const AffineTransform& transform);

    // --- Look
    double alpha() const;
    virtual void setAlpha(double alpha);
    bool isHidden() const;
    virtual void setHidden(bool hidden);
    std::optional<Color> backgroundColor() const;
    virtual void setBackgroundColor(std::optional<Color> color);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    ViewContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ViewContentMode mode) { contentMode_ = mode; }
    double contentScaleFactor() const;  // the screen scale unless set
    void setContentScaleFactor(double factor) { contentScaleFactor_ = factor; }
    Rect contentStretch() const { return contentStretch_; }
    void setContentStretch(const Rect& stretch) { contentStretch_ = stretch; }
    bool clearsContextBeforeDrawing() const { return clearsContextBeforeDrawing_; }
    void setClearsContextBeforeDrawing(bool clears) { clearsContextBeforeDrawing_ = clears; }
    // A tint the subclasses that care about it read (bars, buttons); stored only.
    std::optional<Color> tintColor() const { return tintColor_; }
    virtual void setTintColor(std::optional<Color> color) { tintColor_ = std::move(color); }

    // --- Identity and interaction
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    // The receiver first, then the subviews depth-first in order; the first match.
    ViewPtr viewWithTag(long tag);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    virtual void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

    // --- Autoresizing: a size change of this view applies each subview's mask at once, flexible parts
    // sharing the change in proportion to their sizes.
    unsigned long autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned long mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }

    // --- Tree. Subviews run back to front.
    ViewPtr superview() const;
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    // The window at the root of this view's tree, or none.
    virtual WindowPtr window() const;
    void addSubview(const ViewPtr& view);
    // Index 0 is the bottom; an index past the end adds on top.
    void insertSubview(const ViewPtr& view, long index);
    void insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling);
    void insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling);
    void exchangeSubviewAtIndex(long index1, long index2);
    virtual void bringSubviewToFront(const ViewPtr& view);
    virtual void sendSubviewToBack(const ViewPtr& view);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;  // the view itself counts

    // Hooks, called on the view that changes.
    virtual void didAddSubview(const ViewPtr& /*subview*/) {}
    virtual void willRemoveSubview(const ViewPtr& /*subview*/) {}
    // Raw pointers: a view may build its subviews in its constructor, before anything can share it.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* /*newWindow*/) {}
    virtual void didMoveToWindow() {}

    // --- Layout. setNeedsLayout waits for the run loop's layout pass (parents first) or layoutIfNeeded.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view if marked, then its subviews, parents first.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(const Size& size) const;
    virtual void sizeToFit();

    // --- Drawing. The renderer calls drawRect with the view's bounds, the current context set up in its
    // coordinates, after the background colour and layer contents.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect& rect);
    bool needsDisplay() const;
    virtual void drawRect(const Rect& /*rect*/) {}

    // --- Coordinates; none means the window's (honouring transforms).
    Point convertPointToView(const Point& point, const View* view) const;
    Point convertPointFromView(const Point& point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // --- Hit testing: subviews front to back; hidden ones, alpha below 0.01, interaction off and views in a
    // non-interactive animation are skipped with their subtrees; a point outside the bounds finds nothing.
    virtual ViewPtr hitTest(const Point& point, Event* event);
    virtual bool pointInside(const Point& point, Event* event) const;
    // Whether hit testing may enter this view at all.
    bool acceptsHits() const;

    // --- Gesture recognisers, kept in the order added. Each hears which view it was added to (none when
    // removed).
    void addGestureRecognizer(const GestureRecognizerPtr& recognizer);
    void removeGestureRecognizer(const GestureRecognizerPtr& recognizer);
    const std::vector<GestureRecognizerPtr>& gestureRecognizers() const { return gestureRecognizers_; }
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }

    // --- Responder chain: the controller whose root view this is, else the superview.
    ResponderPtr nextResponder() const override;
    // Resigns the first responder inside this view. force: even if it would rather stay.
    bool endEditing(bool force);
    // The controller whose root view this is.
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }

    // --- Block animations (static, main thread). Model values take their targets at once; the presentation
    // moves with the block's curve; the completion runs exactly once, on a later pass: YES at the natural
    // end, NO when interrupted.
    static void animate(double duration, double delay, unsigned long options,
                        const std::function<void()>& animations,
                        std::function<void(bool finished)> completion);
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion);
    static void animate(double duration, const std::function<void()>& animations);
    // The spring form: drawn with an ease-out curve (damping and velocity are accepted, not simulated).
    static void animate(double duration, double delay, double springDamping, double initialSpringVelocity,
                        unsigned long options, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion);
    // Cross-dissolve (option 5 << 20) and the other transitions of one view's look.
    static void transitionWithView(const ViewPtr& view, double duration, unsigned long options,
                                   const std::function<void()>& animations,
                                   std::function<void(bool finished)> completion);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const std::function<void()>& actions);
    // Inside an animation block (block or legacy form) on this call stack.
    static bool isInsideAnimationBlock();
    static double inheritedAnimationDuration();

    // The legacy form: begin, settings, commit. Same rules as the block form.
    static void beginAnimations(const std::string& animationID, void* context);
    static void commitAnimations();
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(long curve);
    static void setAnimationBeginsFromCurrentState(bool fromCurrentState);
    static void setAnimationRepeatCount(double count);
    static void setAnimationRepeatAutoreverses(bool autoreverses);
    // Flips and curls are shown as a cross-fade of the view's look over the block's duration.
    static void setAnimationTransition(long transition, const ViewPtr& view, bool cache);
    // The did-stop handler is called only while the delegate lives; without a delegate nothing is called.
    static void setAnimationDelegate(std::weak_ptr<const void> delegate);
    static void setAnimationDidStopSelector(AnimationDidStopHandler handler);
    static void setAnimationWillStartSelector(AnimationWillStartHandler handler);

    // --- Dump
    virtual void dumpAttributes(ViewDumpAttributes& attributes) const;

protected:
    bool isObservableKeyPath(const std::string& keyPath) const override;
    ns::Value observedValue(const std::string& keyPath) const override;
    // Subclasses that need another layer kind (a shape layer) pass it here.
    View(const Rect& frame, LayerPtr layer);
    // Reports "frame" when it moved (always for setFrame).
    void reportFrameChange(const Rect& oldFrame, bool always);

private:
    friend class ViewController;
    friend class Window;
    friend struct ViewTreeAccess;

    void insertSubviewAt(const ViewPtr& view, std::size_t index);
    void detachFromSuperview(bool notify);
    void moveLayerToMatchSubviews(const ViewPtr& view);
    void applyAutoresizing(const Size& oldSize);
    void boundsSizeChanged(const Size& oldSize);
    static void notifyWindowChange(View& view, Window* oldWindow, Window* newWindow, bool did);
    // The window at the root, found through the raw links.
    Window* windowPointer() const;

    LayerPtr layer_;
    View* superview_ = nullptr;  // the superview owns this view and clears the pointer when it goes
    std::vector<ViewPtr> subviews_;
    std::weak_ptr<ViewController> viewController_;
    std::vector<GestureRecognizerPtr> gestureRecognizers_;

    bool opaque_ = true;
    ViewContentMode contentMode_ = UIViewContentModeScaleToFill;
    double contentScaleFactor_ = 0;  // 0 until read: the screen's scale
    Rect contentStretch_{0, 0, 1, 1};
    bool clearsContextBeforeDrawing_ = true;
    std::optional<Color> tintColor_;
    long tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    bool multipleTouchEnabled_ = false;
    unsigned long autoresizingMask_ = UIViewAutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = false;
    bool inLayout_ = false;
};

}  // namespace ui
