/*
 * Implements the view on top of its layer. Frame, bounds, position, transform, opacity, hidden
 * state and colour live in the layer, and the view's accessors forward to it. The view keeps its
 * own subview list, a raw superview pointer, layout flags and gesture recognisers. Tree changes
 * keep subviews_ and the layer's sublayers in the same order, and they send the will/did superview
 * and window callbacks around the change. A change of size marks layout, can ask for a redraw and
 * autoresizes subviews, and frame changes go to key-value observers. Block and legacy animation
 * calls push an AnimationBlock onto the shared AnimationEngine, then pop it and commit it.
 */
#include "UIKit/View.h"

#include <algorithm>

#include "Foundation/Clock.h"
#include "Foundation/Thread.h"
#include "UIKit/AnimationEngine.h"
#include "UIKit/Application.h"
#include "UIKit/GestureRecognizerAccess.h"
#include "UIKit/Screen.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"

namespace ui {

namespace detail {
void layoutVisibleWindows();
}

View::View() : View(Rect()) {}

View::View(const Rect& frame) : View(frame, std::make_shared<Layer>()) {}

// A null layer is replaced by a new one, so layer_ is never null. The layer gets a plain back
// pointer to this view, which the destructor clears.
View::View(const Rect& frame, LayerPtr layer) : layer_(layer ? std::move(layer) : std::make_shared<Layer>()) {
    layer_->setOwningView(this);
    // Straight into the model: a view made inside an animation block does not grow from nothing.
    Rect f = RectStandardize(frame);
    LayerProperties& model = layer_->model_;
    model.bounds = Rect(0, 0, f.size.width, f.size.height);
    // With an anchor of (0.5, 0.5), frame (10, 20, 100, 50) gives bounds (0, 0, 100, 50) and
    // position (60, 45).
    model.position = Point{f.origin.x + model.anchorPoint.x * f.size.width,
                           f.origin.y + model.anchorPoint.y * f.size.height};
}

View::~View() {
    // Children outlive this view only through their own references. Clearing their back pointer
    // keeps superview() from reaching a destroyed parent.
    for (const auto& sub : subviews_)
        if (sub->superview_ == this) sub->superview_ = nullptr;
    if (layer_ && layer_->owningView() == this) layer_->setOwningView(nullptr);
}

ViewPtr View::superview() const {
    // superview_ is a plain pointer, so a shared reference is made from the parent itself.
    return superview_ ? superview_->sharedAs<View>() : nullptr;
}

// --- Geometry

Rect View::frame() const {
    return layer_->frame();
}

void View::setFrame(const Rect& frame) {
    NS_ASSERT_MAIN_THREAD();
    Rect oldFrame = this->frame();
    Size oldSize = bounds().size;
    layer_->setFrame(frame);
    // Only a change of size leads to layout, redraw and autoresizing; a pure move leaves them
    // alone. The size handling runs before observers hear of the frame change.
    if (bounds().size != oldSize) boundsSizeChanged(oldSize);
    // setFrame reports even an unchanged frame. The other geometry setters report only a real
    // change.
    reportFrameChange(oldFrame, true);
}

Rect View::bounds() const {
    return layer_->bounds();
}

void View::setBounds(const Rect& bounds) {
    NS_ASSERT_MAIN_THREAD();
    Rect oldFrame = frame();
    Size oldSize = this->bounds().size;
    layer_->setBounds(bounds);
    if (this->bounds().size != oldSize) boundsSizeChanged(oldSize);
    reportFrameChange(oldFrame, false);
}

Point View::center() const {
    return layer_->position();
}

void View::setCenter(const Point& center) {
    NS_ASSERT_MAIN_THREAD();
    Rect oldFrame = frame();
    layer_->setPosition(center);
    reportFrameChange(oldFrame, false);
}

AffineTransform View::transform() const {
    return layer_->affineTransform();
}

void View::setTransform(const AffineTransform& transform) {
    NS_ASSERT_MAIN_THREAD();
    Rect oldFrame = frame();
    layer_->setAffineTransform(transform);
    reportFrameChange(oldFrame, false);
}

void View::reportFrameChange(const Rect& oldFrame, bool always) {
    Rect newFrame = frame();
    // Observers get the old and new frame as values. Only the "frame" key path is observable on a
    // view.
    if (always || newFrame != oldFrame)
        didChangeValueForKey("frame", ns::Value(oldFrame), ns::Value(newFrame));
}

bool View::isObservableKeyPath(const std::string& keyPath) const {
    return keyPath == "frame";
}

ns::Value View::observedValue(const std::string& keyPath) const {
    if (keyPath == "frame") return ns::Value(frame());
    return {};
}

void View::boundsSizeChanged(const Size& oldSize) {
    setNeedsLayout();
    // Only the redraw content mode invalidates the drawing when the size changes.
    if (contentMode_ == UIViewContentModeRedraw) setNeedsDisplay();
    if (autoresizesSubviews_) applyAutoresizing(oldSize);
}

namespace {

struct Axis {
    double position, size;
};

// One axis of the autoresizing rule: the flexible parts among (margin before, size, margin after) share the
// change in proportion to their current lengths (evenly when they are all zero).
Axis resizeAxis(Axis axis, double oldTotal, double newTotal, bool flexBefore, bool flexSize, bool flexAfter) {
    double delta = newTotal - oldTotal;
    int flexible = int(flexBefore) + int(flexSize) + int(flexAfter);
    // No change in the parent, or a fully rigid mask, leaves the subview exactly where it was.
    if (delta == 0 || flexible == 0) return axis;
    double before = axis.position, after = oldTotal - axis.position - axis.size;
    double sum = (flexBefore ? before : 0) + (flexSize ? axis.size : 0) + (flexAfter ? after : 0);
    // When every flexible part is zero long, each gets an equal share. Example: a zero margin and
    // a zero size, with delta 20, each get 10.
    auto share = [&](double part) { return sum != 0 ? delta * part / sum : delta / flexible; };
    Axis result = axis;
    if (flexBefore) result.position += share(before);
    if (flexSize) result.size += share(axis.size);
    return result;
}

}  // namespace

void View::applyAutoresizing(const Size& oldSize) {
    Size newSize = bounds().size;
    // Loops over a copy, so a change to the subview list made from the calls below cannot
    // invalidate the loop.
    auto subviews = subviews_;
    for (const auto& sub : subviews) {
        unsigned long mask = sub->autoresizingMask_;
        if (mask == UIViewAutoresizingNone) continue;
        Rect f = sub->frame();
        Axis x =
            resizeAxis({f.origin.x, f.size.width}, oldSize.width, newSize.width,
                       mask & UIViewAutoresizingFlexibleLeftMargin, mask & UIViewAutoresizingFlexibleWidth,
                       mask & UIViewAutoresizingFlexibleRightMargin);
        Axis y =
            resizeAxis({f.origin.y, f.size.height}, oldSize.height, newSize.height,
                       mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight,
                       mask & UIViewAutoresizingFlexibleBottomMargin);
        Rect next(x.position, y.position, x.size, y.size);
        // An unchanged frame is skipped, so the subview sends no frame report.
        if (next == f) continue;
        if (AffineTransformIsIdentity(sub->transform())) {
            sub->setFrame(next);
        } else {
            // A turned or scaled view keeps its transform: move its centre and grow its bounds instead.
            Rect b = sub->bounds();
            // The bounds grow by the same amounts as the computed frame. Example: a frame that
            // widens by 40 grows the bounds width by 40 and moves the centre by 20 when only the
            // width is flexible.
            b.size.width += next.size.width - f.size.width;
            b.size.height += next.size.height - f.size.height;
            sub->setBounds(b);
            Point c = sub->center();
            sub->setCenter(Point{c.x + (next.midX() - f.midX()), c.y + (next.midY() - f.midY())});
        }
    }
}

// --- Look

double View::alpha() const {
    return layer_->opacity();
}
void View::setAlpha(double alpha) {
    layer_->setOpacity(alpha);
}
bool View::isHidden() const {
    return layer_->isHidden();
}
void View::setHidden(bool hidden) {
    layer_->setHidden(hidden);
}
std::optional<Color> View::backgroundColor() const {
    return layer_->backgroundColor();
}
void View::setBackgroundColor(std::optional<Color> color) {
    layer_->setBackgroundColor(std::move(color));
}
bool View::clipsToBounds() const {
    return layer_->masksToBounds();
}
void View::setClipsToBounds(bool clips) {
    layer_->setMasksToBounds(clips);
}
double View::contentScaleFactor() const {
    // A factor of zero or below means none was set, so the main screen's scale is used.
    return contentScaleFactor_ > 0 ? contentScaleFactor_ : Screen::mainScreen().scale();
}

ViewPtr View::viewWithTag(long tag) {
    // Search is depth first: this view, then each subview's whole subtree in order. The first
    // match wins.
    if (tag_ == tag) return sharedAs<View>();
    for (const auto& sub : subviews_)
        if (auto found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

// --- Tree

Window* View::windowPointer() const {
    // Climbs to the root of the tree. The result is a window only when the root is one, and a
    // window that stands alone finds itself.
    const View* root = this;
    while (root->superview_) root = root->superview_;
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

WindowPtr View::window() const {
    // A view with no superview answers null, and that includes a window at the root.
    if (!superview_) return nullptr;
    Window* root = windowPointer();
    return root ? root->sharedAs<Window>() : nullptr;
}

bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    // A view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

void View::notifyWindowChange(View& view, Window* oldWindow, Window* newWindow, bool did) {
    if (!did) {
        // The will-pass goes top-down before the tree changes, and the did-pass after it.
        view.willMoveToWindow(newWindow);
    } else {
        if (oldWindow && !newWindow) {
            // Leaving the window ends what it was animating (finished NO) and what it was editing.
            view.layer_->removeAllAnimations();
            // Sublayers that belong to a view are left out here, because the recursive call
            // reaches those views itself.
            for (const auto& sublayer : view.layer_->sublayers())
                if (!sublayer->owningView()) sublayer->removeAllAnimations();
            if (auto first = Responder::currentFirstResponder();
                first.get() == static_cast<Responder*>(&view))
                first->resignFirstResponder();
        }
        view.didMoveToWindow();
    }
    // Recurses over a copy, because the callbacks may change the subview list.
    auto subviews = view.subviews_;
    for (const auto& sub : subviews) notifyWindowChange(*sub, oldWindow, newWindow, did);
}

void View::moveLayerToMatchSubviews(const ViewPtr& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // Places the layer just below the next subview's layer, or on top when this is the last
    // subview. That keeps the view order right even when there are sublayers with no view.
    if (std::next(it) == subviews_.end())
        layer_->addSublayer(view->layer_);
    else
        layer_->insertSublayerBelow(view->layer_, (*std::next(it))->layer_.get());
}

void View::insertSubviewAt(const ViewPtr& view, std::size_t index) {
    NS_ASSERT_MAIN_THREAD();
    // Refuses null, itself, and any of its own ancestors, since adding one would make the tree a
    // cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    View* oldSuperview = view->superview_;
    // Holds the old parent alive until the move is finished.
    auto keepOldSuperview = view->superview();
    if (oldSuperview == this) {
        // Only the order changes.
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
        // Re-ordering within the same parent sends no superview or window callbacks and marks no
        // layout. The index is clamped after the erase.
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
        moveLayerToMatchSubviews(view);
        return;
    }
    // Both windows are taken before the move, so the callbacks can tell a change of window from a
    // move inside one.
    Window* oldWindow = view->windowPointer();
    Window* newWindow = windowPointer();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) notifyWindowChange(*view, oldWindow, newWindow, false);
    if (oldSuperview) {
        oldSuperview->willRemoveSubview(view);
        auto& siblings = oldSuperview->subviews_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), view), siblings.end());
        view->layer_->detachFromSuperlayer();
        // The old parent is marked for layout. This path does not call its didRemoveSubview.
        oldSuperview->setNeedsLayout();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
    view->superview_ = this;
    moveLayerToMatchSubviews(view);
    if (oldWindow != newWindow) notifyWindowChange(*view, oldWindow, newWindow, true);
    view->didMoveToSuperview();
    didAddSubview(view);
    setNeedsLayout();
    view->setNeedsLayout();
}

void View::addSubview(const ViewPtr& view) {
    if (view && view->superview_ == this) {
        // Adding an existing subview again only brings it to the front.
        bringSubviewToFront(view);
        return;
    }
    insertSubviewAt(view, subviews_.size());
}

void View::insertSubview(const ViewPtr& view, long index) {
    // A negative index means 0. An index past the end is clamped to the end in insertSubviewAt.
    insertSubviewAt(view, index < 0 ? 0 : static_cast<std::size_t>(index));
}

void View::insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling) {
    if (!view) return;
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is missing or null makes this a plain addSubview.
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    long index = it - subviews_.begin();
    // Taking the view out of this same list first shifts the sibling down.
    if (view->superview_ == this && std::find(subviews_.begin(), subviews_.end(), view) < it) --index;
    // Example: with [A, B, C], putting A below C gives index 2 − 1 = 1. After A is taken out, [B,
    // C] becomes [B, A, C].
    insertSubviewAt(view, static_cast<std::size_t>(index));
}

void View::insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling) {
    if (!view) return;
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    long index = it - subviews_.begin() + 1;
    // Example: with [A, B, C], putting A above B gives index 2 − 1 = 1, which results in [B, A,
    // C].
    if (view->superview_ == this && std::find(subviews_.begin(), subviews_.end(), view) < it) --index;
    insertSubviewAt(view, static_cast<std::size_t>(index));
}

void View::exchangeSubviewAtIndex(long index1, long index2) {
    long count = static_cast<long>(subviews_.size());
    // An index out of range, or the same index twice, does nothing.
    if (index1 < 0 || index2 < 0 || index1 >= count || index2 >= count || index1 == index2) return;
    auto& a = subviews_[static_cast<std::size_t>(index1)];
    auto& b = subviews_[static_cast<std::size_t>(index2)];
    auto& layers = layer_->sublayers_;
    auto la = std::find(layers.begin(), layers.end(), a->layer_);
    auto lb = std::find(layers.begin(), layers.end(), b->layer_);
    // The two layers trade places in the sublayer list, so sublayers between them keep their
    // positions. No callbacks run and no layout is marked.
    if (la != layers.end() && lb != layers.end()) std::iter_swap(la, lb);
    std::swap(a, b);
}

void View::bringSubviewToFront(const ViewPtr& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.push_back(view);
    // The layer goes to the top of all sublayers, including those with no view. sendSubviewToBack
    // puts it below all of them.
    layer_->addSublayer(view->layer_);
}

void View::sendSubviewToBack(const ViewPtr& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
    layer_->insertSublayer(view->layer_, 0);
}

void View::removeFromSuperview() {
    detachFromSuperview(true);
}

void View::detachFromSuperview(bool /*notify*/) {
    NS_ASSERT_MAIN_THREAD();
    View* parent = superview_;
    if (!parent) return;
    // Holds both views alive, because the callbacks and the erase can drop the parent's reference
    // to this view.
    auto keepParent = parent->sharedAs<View>();
    auto self = sharedAs<View>();  // the parent may hold the last reference
    Window* oldWindow = windowPointer();
    parent->willRemoveSubview(self);
    willMoveToSuperview(nullptr);
    // Window callbacks run only when the view was in a window, and each one passes null as the new
    // window.
    if (oldWindow) notifyWindowChange(*this, oldWindow, nullptr, false);
    auto& siblings = parent->subviews_;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(), [&](const ViewPtr& v) { return v.get() == this; }),
        siblings.end());
    layer_->detachFromSuperlayer();
    superview_ = nullptr;
    if (oldWindow) notifyWindowChange(*this, oldWindow, nullptr, true);
    didMoveToSuperview();
    parent->setNeedsLayout();
}

// --- Layout and drawing

void View::setNeedsLayout() {
    // Only marks the view. layoutIfNeeded, or the run loop's layout pass, does the work.
    needsLayout_ = true;
}

void View::layoutIfNeeded() {
    NS_ASSERT_MAIN_THREAD();
    // Guards against layoutSubviews calling back into layoutIfNeeded on the same view.
    if (inLayout_) return;
    auto keep = sharedAs<View>();
    if (needsLayout_) {
        // The flag is cleared before layoutSubviews, so a setNeedsLayout made during it stays set
        // for the next pass.
        needsLayout_ = false;
        inLayout_ = true;
        auto controller = viewController();
        // The controller's layout hooks run only for the view that is its root view.
        if (controller && controller->view_.get() != this) controller = nullptr;
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller) controller->viewDidLayoutSubviews();
        inLayout_ = false;
    }
    auto subviews = subviews_;
    // Every subview is visited even when this view needed no layout, so a marked view deep in the
    // tree still gets laid out.
    for (const auto& sub : subviews) sub->layoutIfNeeded();
}

Size View::sizeThatFits(const Size& /*size*/) const {
    // Returns the current size, so the default sizeToFit keeps the size but still sends a frame
    // report.
    return bounds().size;
}

void View::sizeToFit() {
    Size fitting = sizeThatFits(bounds().size);
    Rect f = frame();
    f.size = fitting;
    setFrame(f);
}

void View::setNeedsDisplay() {
    layer_->setNeedsDisplay();
}
void View::setNeedsDisplayInRect(const Rect& /*rect*/) {
    // The rect is not used: the whole layer is redrawn.
    layer_->setNeedsDisplay();
}
bool View::needsDisplay() const {
    return layer_->needsDisplay();
}

// --- Coordinates

namespace {
Point windowToScreen(const Window& window, Point p) {
    Rect f = window.frame(), b = window.bounds();
    // Example: window frame origin (0, 100) with bounds origin (0, 0) maps the window point (5, 5)
    // to the screen point (5, 105).
    return Point{p.x - b.origin.x + f.origin.x, p.y - b.origin.y + f.origin.y};
}
Point screenToWindow(const Window& window, Point p) {
    Rect f = window.frame(), b = window.bounds();
    return Point{p.x - f.origin.x + b.origin.x, p.y - f.origin.y + b.origin.y};
}
}  // namespace

Point View::convertPointToView(const Point& point, const View* view) const {
    if (view == this) return point;
    Point inRoot = layer_->convertPointToLayer(point, nullptr);
    // A null target means the coordinates of the root of this view's layer tree.
    if (!view) return inRoot;
    WindowPtr mine = window(), theirs = view->window();
    if (mine && theirs && mine != theirs) {
        // Views in different windows go through screen coordinates: out of one window's frame and
        // into the other's.
        Point inTheirs = screenToWindow(*theirs, windowToScreen(*mine, inRoot));
        return view->layer_->convertPointFromLayer(inTheirs, nullptr);
    }
    return layer_->convertPointToLayer(point, view->layer_.get());
}

Point View::convertPointFromView(const Point& point, const View* view) const {
    if (view == this) return point;
    // When the source is another view, the conversion runs the other way through that view's
    // convertPointToView.
    if (!view) return layer_->convertPointFromLayer(point, nullptr);
    return view->convertPointToView(point, this);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    if (view == this) return rect;
    // Maps the four corners and takes their bounding box, so a rotated view gives a larger
    // rectangle than the one it started from.
    return boundingBoxOfMappedCorners(rect, [&](Point p) { return convertPointToView(p, view); });
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    if (view == this) return rect;
    if (!view)
        return boundingBoxOfMappedCorners(rect, [&](Point p) { return convertPointFromView(p, nullptr); });
    return view->convertRectToView(rect, this);
}

// --- Hit testing

bool View::acceptsHits() const {
    // Example: an alpha of 0.005 takes no touches. A layer that blocks interaction, such as one
    // under a transition without AllowUserInteraction, also refuses.
    return !isHidden() && alpha() >= 0.01 && userInteractionEnabled_ && !layer_->isBlockingInteraction();
}

bool View::pointInside(const Point& point, Event* /*event*/) const {
    return RectContainsPoint(bounds(), point);
}

ViewPtr View::hitTest(const Point& point, Event* event) {
    // The parent checks its own bounds first, so a subview that sticks out past the parent cannot
    // be hit there.
    if (!acceptsHits() || !pointInside(point, event)) return nullptr;
    auto subviews = subviews_;
    // The front-most subview is tried first. When no subview takes the point, this view does.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        Point local = (*it)->convertPointFromView(point, this);
        if (auto hit = (*it)->hitTest(local, event)) return hit;
    }
    return sharedAs<View>();
}

// --- Gesture recognisers

void View::addGestureRecognizer(const GestureRecognizerPtr& recognizer) {
    if (!recognizer) return;
    // Adding the same recogniser twice does nothing.
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) !=
        gestureRecognizers_.end())
        return;
    gestureRecognizers_.push_back(recognizer);
    GestureRecognizer::Access::attach(*recognizer, this);
}

void View::removeGestureRecognizer(const GestureRecognizerPtr& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    gestureRecognizers_.erase(it);
    // The recogniser is detached from this view. Removing one that is not attached does nothing.
    GestureRecognizer::Access::attach(*recognizer, nullptr);
}

// --- Responder chain

ResponderPtr View::nextResponder() const {
    // The controller comes first only for the view that is its root. Other views pass to their
    // superview, and a root passes to null.
    if (auto controller = viewController(); controller && controller->view_.get() == this) return controller;
    return superview();
}

bool View::endEditing(bool force) {
    auto first = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    // Answers true when no first responder lies within this view, the view itself included.
    // Otherwise the answer is whether it resigned.
    if (!first || !first->isDescendantOfView(this)) return true;
    bool resigned = first->resignFirstResponder();
    (void)force;
    return resigned;
}

// --- Block animations

void View::animate(double duration, double delay, unsigned long options,
                   const std::function<void()>& animations, std::function<void(bool)> completion) {
    NS_ASSERT_MAIN_THREAD();
    AnimationEngine& engine = AnimationEngine::shared();
    AnimationBlock block;
    // With animations disabled the block still runs and commits, but with zero duration. A
    // negative duration becomes 0.
    block.duration = engine.animationsEnabled ? std::max(0.0, duration) : 0;
    block.delay = delay;
    block.options = options;
    block.completion = std::move(completion);
    // The block is open while `animations` runs, so currentBlock() sees it during the changes.
    engine.blocks.push_back(std::move(block));
    if (animations) animations();
    // Option 1: the layout the changes cause animates with them.
    if (options & UIViewAnimationOptionLayoutSubviews) detail::layoutVisibleWindows();
    // The block at the back is taken off and handed to the engine.
    AnimationBlock done = std::move(engine.blocks.back());
    engine.blocks.pop_back();
    engine.commitBlock(std::move(done));
}

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    animate(duration, 0, 0, animations, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& animations) {
    animate(duration, 0, 0, animations, {});
}

void View::animate(double duration, double delay, double /*springDamping*/, double /*initialSpringVelocity*/,
                   unsigned long options, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    // Bits 16 and 17 hold the curve, and ease-out replaces whatever was set there. The damping and
    // velocity are not used.
    options = (options & ~(3ul << 16)) | UIViewAnimationOptionCurveEaseOut;
    animate(duration, delay, options, animations, std::move(completion));
}

void View::transitionWithView(const ViewPtr& view, double duration, unsigned long options,
                              const std::function<void()>& animations, std::function<void(bool)> completion) {
    NS_ASSERT_MAIN_THREAD();
    AnimationEngine& engine = AnimationEngine::shared();
    ++engine.withoutAnimation;
    // The changes are made without animation, so the new state appears at once and the fade covers
    // it.
    if (animations) animations();
    --engine.withoutAnimation;
    auto group = std::make_shared<AnimationGroup>();
    group->completion = std::move(completion);
    // Any transition type in bits 20 to 22 is shown as a fade. When there is no view, no duration,
    // or animations are disabled, no transition runs.
    if (view && duration > 0 && engine.animationsEnabled && (options & (7ul << 20)) != 0) {
        auto transition = Transition::animation();
        transition->setType(kCATransitionFade);
        transition->setDuration(duration);
        auto running = std::make_shared<Layer::RunningAnimation>();
        running->key = kCATransition;
        running->animation = transition;
        running->beginTime = ns::currentClock().now();
        running->timing = timingForOptions(options);
        running->group = group;
        // Touches are blocked while the transition runs unless the options allow user interaction.
        running->blocksInteraction = (options & UIViewAnimationOptionAllowUserInteraction) == 0;
        engine.addRunning(*view->layer_, running, false);
    }
    group->close();
}

void View::setAnimationsEnabled(bool enabled) {
    AnimationEngine::shared().animationsEnabled = enabled;
}
bool View::areAnimationsEnabled() {
    return AnimationEngine::shared().animationsEnabled;
}

void View::performWithoutAnimation(const std::function<void()>& actions) {
    AnimationEngine& engine = AnimationEngine::shared();
    // The counter, rather than a flag, lets nested calls work: animation stays off until the
    // outermost call returns.
    ++engine.withoutAnimation;
    if (actions) actions();
    --engine.withoutAnimation;
}

bool View::isInsideAnimationBlock() {
    return AnimationEngine::shared().currentBlock() != nullptr;
}

double View::inheritedAnimationDuration() {
    auto* block = AnimationEngine::shared().currentBlock();
    return block ? block->duration : 0;
}

namespace {
AnimationBlock* legacyBlock() {
    // Finds the innermost open legacy block, skipping block-form blocks above it. With none open,
    // every legacy setter below does nothing.
    auto& blocks = AnimationEngine::shared().blocks;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        if (it->legacy) return &*it;
    return nullptr;
}
}  // namespace

void View::beginAnimations(const std::string& animationID, void* context) {
    NS_ASSERT_MAIN_THREAD();
    AnimationBlock block;
    block.legacy = true;
    block.duration = 0.2;  // the phone's default for this form
    block.animationID = animationID;
    block.context = context;
    // The block stays open until commitAnimations, so the changes made in between fall inside it.
    AnimationEngine::shared().blocks.push_back(std::move(block));
}

void View::commitAnimations() {
    NS_ASSERT_MAIN_THREAD();
    auto& engine = AnimationEngine::shared();
    auto it =
        std::find_if(engine.blocks.rbegin(), engine.blocks.rend(), [](const auto& b) { return b.legacy; });
    if (it == engine.blocks.rend()) return;
    AnimationBlock block = std::move(*it);
    // base() of the next reverse iterator is the forward iterator to the block that was found.
    engine.blocks.erase(std::next(it).base());
    // This form checks the enabled switch when the block is committed. The block form checks it
    // when the block starts.
    if (!engine.animationsEnabled) block.duration = 0;
    engine.commitBlock(std::move(block));
}

void View::setAnimationDuration(double seconds) {
    if (auto* block = legacyBlock()) block->duration = std::max(0.0, seconds);
}
void View::setAnimationDelay(double seconds) {
    if (auto* block = legacyBlock()) block->delay = seconds;
}
void View::setAnimationCurve(long curve) {
    if (auto* block = legacyBlock())
        block->options = (block->options & ~(3ul << 16)) | ((static_cast<unsigned long>(curve) & 3ul) << 16);
}
void View::setAnimationBeginsFromCurrentState(bool fromCurrentState) {
    if (auto* block = legacyBlock()) {
        if (fromCurrentState)
            block->options |= UIViewAnimationOptionBeginFromCurrentState;
        else
            block->options &= ~static_cast<unsigned long>(UIViewAnimationOptionBeginFromCurrentState);
    }
}
void View::setAnimationRepeatCount(double count) {
    if (auto* block = legacyBlock()) block->repeatCount = count;
}
void View::setAnimationRepeatAutoreverses(bool autoreverses) {
    if (auto* block = legacyBlock()) block->autoreverses = autoreverses;
}
void View::setAnimationTransition(long transition, const ViewPtr& view, bool /*cache*/) {
    // The transition is recorded only for a real transition type and a non-null view. The cache
    // flag is not used.
    if (auto* block = legacyBlock(); block && view && transition != UIViewAnimationTransitionNone)
        block->transitionLayer = view->layer();
}

void View::setAnimationDelegate(std::weak_ptr<const void> delegate) {
    if (auto* block = legacyBlock()) {
        block->delegate = std::move(delegate);
        // Records whether the delegate was alive when it was set.
        block->hasDelegate = !block->delegate.expired();
    }
}
void View::setAnimationDidStopSelector(AnimationDidStopHandler handler) {
    if (auto* block = legacyBlock()) block->didStop = std::move(handler);
}
void View::setAnimationWillStartSelector(AnimationWillStartHandler handler) {
    if (auto* block = legacyBlock()) block->willStart = std::move(handler);
}

// --- Dump

void View::dumpAttributes(ViewDumpAttributes& attributes) const {
    attributes.hidden = isHidden();
    // Alpha appears in the dump only when it differs from 1.
    if (alpha() != 1) attributes.alpha = alpha();
}

}  // namespace ui
