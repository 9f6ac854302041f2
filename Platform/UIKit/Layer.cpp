/*
 * Keeps a layer's model properties, its tree and its running animations, and computes what it
 * shows at a given time. Each animatable setter goes through LAYER_CHANGE: willChangeValue stores
 * the old model and presentation value, and didChangeValue compares them with the new value. For a
 * view's layer, it then records the change into the current view animation block; for a
 * free-standing layer, it starts an implicit BasicAnimation with the transaction's duration and
 * timing. Running animations live in animations_ and are registered with the shared
 * AnimationEngine; presentationProperties replays them over the model, and ShapeLayer draws from
 * those values. Sublayers are held by shared pointer and the superlayer only by raw pointer, which
 * detaching and the destructor clear.
 */
#include "UIKit/Layer.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Clock.h"
#include "Foundation/Thread.h"
#include "Render/GraphicsContext.h"
#include "UIKit/AnimationEngine.h"

namespace ui {

using detail::AnimValue;

namespace {

// Every time here comes from ns::currentClock, so begin times and progress share one clock.
double now() {
    return ns::currentClock().now();
}

// The keys a free-standing layer animates by itself when they change.
bool isImplicitlyAnimated(const std::string& key) {
    static const char* keys[] = {"position",        "bounds",       "opacity",     "transform",
                                 "backgroundColor", "cornerRadius", "borderWidth", "shadowOpacity",
                                 "strokeEnd",       "strokeStart"};
    // A linear match over the ten implicitly animated keys.
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

// The keys a view animation block animates on a view's own layer.
bool isBlockAnimated(const std::string& key) {
    // Only these five keys animate inside a view animation block; cornerRadius, for example,
    // changes on a view's layer at once.
    return key == "position" || key == "bounds" || key == "opacity" || key == "transform" ||
           key == "backgroundColor";
}

}  // namespace

Layer::Layer() = default;

Layer::~Layer() {
    // Sublayers may outlive this layer through other owners, so their raw back pointer is cleared
    // here.
    for (const auto& sublayer : sublayers_)
        if (sublayer->superlayer_ == this) sublayer->superlayer_ = nullptr;
    // A layer that goes while animating still owes its animations' completions (finished NO).
    for (const auto& running : animations_)
        if (!running->ended) AnimationEngine::shared().ended(running, false);
}

LayerPtr Layer::superlayer() const {
    // superlayer_ is raw; a shared pointer comes back only if the parent is itself owned by one,
    // otherwise null.
    return superlayer_ ? std::static_pointer_cast<Layer>(superlayer_->weak_from_this().lock()) : nullptr;
}

// --- Changes and their actions

void Layer::willChangeValue(const std::string& key) {
    // Records the key, its model value and its presentation value before the change. The
    // presentation is read only when animations run; without them it equals the model.
    auto change = std::make_unique<PendingChange>();
    change->key = key;
    detail::KeyPath keyPath{key, {}};
    change->model = detail::readKeyPath(model_, keyPath);
    change->presentation =
        animations_.empty() ? change->model : detail::readKeyPath(presentationProperties(now()), keyPath);
    // Holds a single change, so didChangeValue for the same key must follow before the next
    // willChangeValue.
    pendingChange_ = std::move(change);
}

void Layer::didChangeValue(const std::string& key) {
    auto change = std::move(pendingChange_);
    // A mismatched key or an unreadable value means no animation.
    if (!change || change->key != key || !change->model) return;
    detail::KeyPath keyPath{key, {}};
    auto target = detail::readKeyPath(model_, keyPath);
    if (!target) return;
    // Setting a value it already has (opacity 1 when it is 1) starts nothing.
    if (detail::valueFromAnimValue(*target) == detail::valueFromAnimValue(*change->model)) return;

    AnimationEngine& engine = AnimationEngine::shared();
    // A view's layer animates only inside a block and only for the block keys. Each layer and key
    // is recorded once per block, so setting it twice animates from the value before the first
    // set.
    if (owningView_) {
        AnimationBlock* block = engine.currentBlock();
        if (!block || !isBlockAnimated(key)) return;
        for (const auto& recorded : block->changes)
            if (recorded.key == key && recorded.layer.lock().get() == this) return;
        // The block holds a weak pointer, so a layer not owned by a shared pointer is not
        // recorded.
        auto self = std::static_pointer_cast<Layer>(weak_from_this().lock());
        if (!self) return;
        block->changes.push_back(AnimationBlock::Change{self, key, *change->model, *change->presentation});
        return;
    }
    // A layer that joined its tree during this pass has never been shown: it takes its values at once.
    if (engine.withoutAnimation > 0 || Transaction::disableActions() || !superlayer_ ||
        weak_from_this().expired() || attachedAtStep_ >= engine.stepCount || !isImplicitlyAnimated(key))
        return;
    auto running = std::make_shared<RunningAnimation>();
    auto animation = BasicAnimation::animationWithKeyPath(key);
    animation->setDuration(Transaction::animationDuration());
    running->key = key;
    running->animation = animation;
    running->keyPath = keyPath;
    // Starting from the presentation value lets a change mid-animation continue from what is
    // shown. `to` stays empty, so presentationProperties heads toward the current model value.
    running->beginTime = now();
    running->from = change->presentation;
    // Without a transaction timing function the default curve is used.
    running->timing = Transaction::animationTimingFunction().value_or(
        MediaTimingFunction::functionWithName(kCAMediaTimingFunctionDefault));
    // The animation joins the group of the most recently opened transaction.
    if (!engine.transactions.empty()) running->group = engine.transactions.back().group;
    engine.addRunning(*this, running, false);
}

// The do-while makes the macro one statement, so it can be used wherever a single statement is
// expected.
#define LAYER_CHANGE(key, statement) \
    do {                             \
        willChangeValue(key);        \
        statement;                   \
        didChangeValue(key);         \
    } while (0)

void Layer::setBounds(const Rect& bounds) {
    LAYER_CHANGE("bounds", model_.bounds = bounds);
}
void Layer::setPosition(const Point& position) {
    LAYER_CHANGE("position", model_.position = position);
}
void Layer::setAnchorPoint(const Point& anchorPoint) {
    // The anchor point changes without a change notice, so it never animates; it still moves the
    // frame, which derives from position and anchor.
    model_.anchorPoint = anchorPoint;
}
void Layer::setTransform(const Transform3D& transform) {
    LAYER_CHANGE("transform", model_.transform = transform);
}
void Layer::setOpacity(double opacity) {
    LAYER_CHANGE("opacity", model_.opacity = opacity);
}
void Layer::setBackgroundColor(std::optional<Color> color) {
    LAYER_CHANGE("backgroundColor", model_.backgroundColor = std::move(color));
}
void Layer::setCornerRadius(double radius) {
    LAYER_CHANGE("cornerRadius", model_.cornerRadius = radius);
}
void Layer::setBorderWidth(double width) {
    LAYER_CHANGE("borderWidth", model_.borderWidth = width);
}
void Layer::setShadowOpacity(double opacity) {
    LAYER_CHANGE("shadowOpacity", model_.shadowOpacity = opacity);
}
void ShapeLayer::setStrokeStart(double start) {
    LAYER_CHANGE("strokeStart", model_.strokeStart = start);
}
void ShapeLayer::setStrokeEnd(double end) {
    LAYER_CHANGE("strokeEnd", model_.strokeEnd = end);
}

Rect Layer::frame() const {
    const Rect& b = model_.bounds;
    const Point& a = model_.anchorPoint;
    // Bounds placed around the anchor: bounds 100x50 with anchor (0.5, 0.5) give (-50, -25, 100,
    // 50). Position (60, 40) then makes the frame (10, 15, 100, 50).
    Rect local(-a.x * b.size.width, -a.y * b.size.height, b.size.width, b.size.height);
    if (!Transform3DIsIdentity(model_.transform))
        local = RectApplyAffineTransform(local, Transform3DGetAffineTransform(model_.transform));
    return Rect(local.origin.x + model_.position.x, local.origin.y + model_.position.y, local.size.width,
                local.size.height);
}

void Layer::setFrame(const Rect& frame) {
    // Negative widths or heights are flipped first, so the size below is never negative.
    Rect f = RectStandardize(frame);
    // Inverse of frame(): frame (10, 15, 100, 50) with anchor (0.5, 0.5) puts the position at (60,
    // 40).
    const Point& a = model_.anchorPoint;
    // Only an untransformed layer takes the frame's size into its bounds, and the bounds origin is
    // kept.
    if (Transform3DIsIdentity(model_.transform)) {
        Rect b = model_.bounds;
        b.size = f.size;
        setBounds(b);
    }
    // With a transform the frame only places the layer; its size stays as it is.
    setPosition(Point{f.origin.x + a.x * f.size.width, f.origin.y + a.y * f.size.height});
}

void Layer::setValue(const std::string& key, ns::Value value) {
    // Key-value storage is kept apart from the model properties and never animates.
    values_[key] = std::move(value);
}

ns::Value Layer::valueForKey(const std::string& key) const {
    auto it = values_.find(key);
    // A missing key yields an empty Value.
    return it == values_.end() ? ns::Value() : it->second;
}

// --- Tree

void Layer::detachFromSuperlayer() {
    if (Layer* parent = superlayer_) {
        auto& list = parent->sublayers_;
        // Erasing drops the parent's shared pointer, which may be this layer's last owner;
        // removeFromSuperlayer holds one across the call.
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](const LayerPtr& l) { return l.get() == this; }),
            list.end());
    }
    superlayer_ = nullptr;
}

void Layer::insertSublayer(LayerPtr layer, long index) {
    NS_ASSERT_MAIN_THREAD();
    // Null or the layer itself is ignored.
    if (!layer || layer.get() == this) return;
    LayerPtr keep = layer;
    // Detaching first also takes the layer out of this list, so the index counts the list without
    // it.
    layer->detachFromSuperlayer();
    std::size_t at =
        index < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(index), sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<long>(at), layer);
    layer->superlayer_ = this;
    // The engine step is stamped so that didChangeValue skips implicit animations for changes made
    // in the same step.
    layer->attachedAtStep_ = AnimationEngine::shared().stepCount;
}

void Layer::addSublayer(LayerPtr layer) {
    if (!layer) return;
    // Adding an existing sublayer again moves it to the front, the end of the list.
    if (layer->superlayer_ == this) layer->detachFromSuperlayer();
    insertSublayer(std::move(layer), static_cast<long>(sublayers_.size()));
}

void Layer::insertSublayerBelow(LayerPtr layer, const Layer* sibling) {
    if (!layer) return;
    LayerPtr keep = layer;
    layer->detachFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                           [&](const LayerPtr& l) { return l.get() == sibling; });
    // An unknown sibling puts the layer at the back, index 0.
    insertSublayer(layer, it == sublayers_.end() ? 0 : it - sublayers_.begin());
}

void Layer::insertSublayerAbove(LayerPtr layer, const Layer* sibling) {
    if (!layer) return;
    LayerPtr keep = layer;
    layer->detachFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                           [&](const LayerPtr& l) { return l.get() == sibling; });
    // An unknown sibling puts the layer at the front, the end of the list.
    insertSublayer(
        layer, it == sublayers_.end() ? static_cast<long>(sublayers_.size()) : it - sublayers_.begin() + 1);
}

void Layer::replaceSublayer(const Layer* oldLayer, LayerPtr newLayer) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                           [&](const LayerPtr& l) { return l.get() == oldLayer; });
    // If oldLayer is not a sublayer or newLayer is null, nothing changes.
    if (it == sublayers_.end() || !newLayer) return;
    long index = it - sublayers_.begin();
    (*it)->superlayer_ = nullptr;
    sublayers_.erase(it);
    // The new layer takes the old layer's index.
    insertSublayer(std::move(newLayer), index);
}

void Layer::removeFromSuperlayer() {
    NS_ASSERT_MAIN_THREAD();
    auto keep = weak_from_this().lock();  // the superlayer may hold the last reference
    detachFromSuperlayer();
}

// --- Coordinates

namespace {

Point toSuperlayer(const LayerProperties& p, const Point& point) {
    // Moves the point from bounds space to the anchor's origin, applies the transform, then adds
    // the position: anchor (0.5, 0.5), bounds 100x50 at the origin and position (60, 40) map (0,
    // 0) to (10, 15).
    double x = point.x - (p.bounds.origin.x + p.anchorPoint.x * p.bounds.size.width);
    double y = point.y - (p.bounds.origin.y + p.anchorPoint.y * p.bounds.size.height);
    Point q{x, y};
    if (!Transform3DIsIdentity(p.transform))
        q = PointApplyAffineTransform(q, Transform3DGetAffineTransform(p.transform));
    return Point{q.x + p.position.x, q.y + p.position.y};
}

Point fromSuperlayer(const LayerProperties& p, const Point& point) {
    Point q{point.x - p.position.x, point.y - p.position.y};
    if (!Transform3DIsIdentity(p.transform))
        q = PointApplyAffineTransform(q, AffineTransformInvert(Transform3DGetAffineTransform(p.transform)));
    return Point{q.x + p.bounds.origin.x + p.anchorPoint.x * p.bounds.size.width,
                 q.y + p.bounds.origin.y + p.anchorPoint.y * p.bounds.size.height};
}

// This layer and its ancestors, the layer first.
std::vector<const Layer*> chainOf(const Layer* layer) {
    std::vector<const Layer*> chain;
    // Follows raw superlayer pointers to the root.
    for (const Layer* l = layer; l; l = l->superlayerPointer()) chain.push_back(l);
    return chain;
}

Point toRoot(const Layer* layer, Point point, const Layer* stopAt) {
    for (const Layer* l : chainOf(layer)) {
        // Stops at stopAt or the root; the root's own properties are never applied, so root space
        // is the root layer's superlayer-free frame of reference.
        if (l == stopAt || !l->superlayerPointer()) break;
        point = toSuperlayer(l->modelProperties(), point);
    }
    return point;
}

Point fromRoot(const Layer* layer, Point point, const Layer* stopAt) {
    auto chain = chainOf(layer);
    std::vector<const Layer*> path;
    for (const Layer* l : chain) {
        if (l == stopAt || !l->superlayerPointer()) break;
        path.push_back(l);
    }
    // The path is gathered bottom-up, then walked top-down, so each step maps out of a parent's
    // space into its child's.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        point = fromSuperlayer((*it)->modelProperties(), point);
    return point;
}

// The nearest layer both chains share, or none (different trees).
const Layer* commonAncestor(const Layer* a, const Layer* b) {
    auto chainA = chainOf(a);
    auto chainB = chainOf(b);
    // The first layer of a's chain that b's chain also holds is the nearest shared one.
    for (const Layer* x : chainA)
        if (std::find(chainB.begin(), chainB.end(), x) != chainB.end()) return x;
    return nullptr;
}

}  // namespace

Point Layer::convertPointToLayer(const Point& point, const Layer* layer) const {
    if (layer == this) return point;
    // Null means root space.
    if (!layer) return toRoot(this, point, nullptr);
    const Layer* common = commonAncestor(this, layer);
    // Up to the common ancestor, then down to the target; for layers in different trees, the
    // common ancestor is null and both walks go to their roots.
    return fromRoot(layer, toRoot(this, point, common), common);
}

Point Layer::convertPointFromLayer(const Point& point, const Layer* layer) const {
    if (layer == this) return point;
    if (!layer) return fromRoot(this, point, nullptr);
    return layer->convertPointToLayer(point, this);
}

Rect Layer::convertRectToLayer(const Rect& rect, const Layer* layer) const {
    // Maps the corners and takes their bounding box, so a rotated rect grows.
    return boundingBoxOfMappedCorners(rect, [&](Point p) { return convertPointToLayer(p, layer); });
}

Rect Layer::convertRectFromLayer(const Rect& rect, const Layer* layer) const {
    return boundingBoxOfMappedCorners(rect, [&](Point p) { return convertPointFromLayer(p, layer); });
}

bool Layer::containsPoint(const Point& point) const {
    return RectContainsPoint(model_.bounds, point);
}

LayerPtr Layer::hitTest(const Point& pointInSuperlayer) {
    if (model_.hidden) return nullptr;
    // Uses model values, not presentation; sublayers are tried last-first, the front-most first.
    Point local = fromSuperlayer(model_, pointInSuperlayer);
    if (!containsPoint(local)) return nullptr;
    for (auto it = sublayers_.rbegin(); it != sublayers_.rend(); ++it) {
        if (auto hit = (*it)->hitTest(local)) return hit;
    }
    // No sublayer took the point, so this layer is the hit.
    return std::static_pointer_cast<Layer>(weak_from_this().lock());
}

// --- Animations

void Layer::addAnimation(const AnimationPtr& animation, const std::string& key) {
    NS_ASSERT_MAIN_THREAD();
    if (!animation) return;
    AnimationEngine& engine = AnimationEngine::shared();
    auto running = std::make_shared<RunningAnimation>();
    running->animation = animation->copy();
    // An empty key gets a unique "_anonymous<n>" key, so several keyless animations can run at
    // once.
    running->key = key.empty() ? "_anonymous" + std::to_string(engine.nextKey++) : key;
    // beginTime is an offset from now; a negative one is clamped to 0.
    running->beginTime = now() + std::max(0.0, animation->beginTime());
    running->timing = animation->timingFunction().value_or(MediaTimingFunction());
    if (auto property = std::dynamic_pointer_cast<PropertyAnimation>(running->animation)) {
        running->keyPath = detail::splitKeyPath(property->keyPath());
        if (auto basic = std::dynamic_pointer_cast<BasicAnimation>(property)) {
            running->from = detail::animValueFromValue(basic->fromValue());
            running->to = detail::animValueFromValue(basic->toValue());
            running->by = detail::animValueFromValue(basic->byValue());
            // Example: no from or to, a by of 10 and a shown x of 20 give from 20 and to 30.
            if (!running->from) {
                // Without a start value it starts from what is shown now.
                running->from = detail::readKeyPath(presentationProperties(now()), running->keyPath);
                if (running->from && running->by && !running->to)
                    running->to = detail::add(*running->from, *running->by);
            } else if (running->by && !running->to) {
                running->to = detail::add(*running->from, *running->by);
            }
        }
    }
    if (!engine.transactions.empty()) running->group = engine.transactions.back().group;
    engine.addRunning(*this, running, true);
}

AnimationPtr Layer::animationForKey(const std::string& key) const {
    for (const auto& running : animations_)
        if (running->key == key) return running->animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& running : animations_) keys.push_back(running->key);
    return keys;
}

void Layer::removeAnimationForKey(const std::string& key) {
    NS_ASSERT_MAIN_THREAD();
    auto it =
        std::find_if(animations_.begin(), animations_.end(), [&](const auto& r) { return r->key == key; });
    if (it == animations_.end()) return;
    auto running = *it;
    animations_.erase(it);
    // A removed animation that had not ended reports its completion as not finished.
    if (!running->ended) AnimationEngine::shared().ended(running, false);
}

void Layer::removeAllAnimations() {
    NS_ASSERT_MAIN_THREAD();
    // The list is emptied before any completion is reported.
    auto removed = std::move(animations_);
    animations_.clear();
    for (const auto& running : removed)
        if (!running->ended) AnimationEngine::shared().ended(running, false);
}

namespace {

// The progress a running animation shows at `time`, none when it shows nothing then.
std::optional<double> progressAt(const Layer::RunningAnimation& running, double time) {
    const Animation& animation = *running.animation;
    const std::string& fill = animation.fillMode();
    bool fillsBackwards = fill == kCAFillModeBackwards || fill == kCAFillModeBoth;
    bool fillsForwards = fill == kCAFillModeForwards || fill == kCAFillModeBoth;
    double elapsed = time - running.beginTime;
    // Before its start, an animation shows progress 0 only if it fills backwards; otherwise the
    // model shows.
    if (elapsed < 0) return fillsBackwards ? std::optional<double>(0.0) : std::nullopt;
    double active = animation.activeDuration();
    // Once ended or past its active duration (within 1e-6), only a forward fill holds the final
    // progress.
    if (running.ended || elapsed >= active - 1e-6) {
        if (!fillsForwards) return std::nullopt;
        return animation.progressAt(active);
    }
    return animation.progressAt(elapsed);
}

std::optional<AnimValue> keyframeValue(const KeyframeAnimation& animation, double progress) {
    std::vector<AnimValue> values;
    for (const auto& v : animation.values())
        if (auto a = detail::animValueFromValue(v)) values.push_back(*a);
    if (values.empty()) return std::nullopt;
    if (values.size() == 1) return values.front();
    std::vector<double> times = animation.keyTimes();
    // Without one key time per value, the times are spaced evenly: 3 values get 0, 0.5 and 1.
    if (times.size() != values.size()) {
        times.clear();
        for (std::size_t i = 0; i < values.size(); ++i)
            times.push_back(double(i) / double(values.size() - 1));
    }
    if (progress <= times.front()) return values.front();
    if (progress >= times.back()) return values.back();
    std::size_t segment = 0;
    while (segment + 1 < times.size() && progress >= times[segment + 1]) ++segment;
    if (segment + 1 >= values.size()) return values.back();
    // Discrete mode holds each value until the next key time.
    if (animation.calculationMode() == kCAAnimationDiscrete) return values[segment];
    double span = times[segment + 1] - times[segment];
    // A zero-length segment jumps straight to its right value.
    double local = span > 0 ? (progress - times[segment]) / span : 1;
    if (segment < animation.timingFunctions().size())
        local = animation.timingFunctions()[segment].evaluate(local);
    return detail::interpolate(values[segment], values[segment + 1], local);
}

}  // namespace

LayerProperties Layer::presentationProperties(double time) const {
    LayerProperties shown = model_;
    for (const auto& running : animations_) {
        // Animations with no property key path, such as transitions, change no property.
        if (running->keyPath.property.empty()) continue;
        auto progress = progressAt(*running, time);
        if (!progress) continue;
        double eased = running->timing.evaluate(*progress);
        std::optional<AnimValue> value;
        if (auto keyframe = std::dynamic_pointer_cast<KeyframeAnimation>(running->animation)) {
            value = keyframeValue(*keyframe, eased);
        } else {
            // A missing `to` means the current model value, which is how implicit animations end
            // at the new value.
            auto to = running->to ? running->to : detail::readKeyPath(model_, running->keyPath);
            // A missing `from` equals `to`, so the value stands still.
            auto from = running->from ? running->from : to;
            if (from && to) value = detail::interpolate(*from, *to, eased);
        }
        if (!value) continue;
        auto property = std::dynamic_pointer_cast<PropertyAnimation>(running->animation);
        // Additive values add onto what earlier animations already wrote; a later non-additive
        // animation on the same key overwrites them.
        if (property && property->isAdditive()) {
            if (auto base = detail::readKeyPath(shown, running->keyPath)) value = detail::add(*base, *value);
        }
        detail::writeKeyPath(shown, running->keyPath, *value);
    }
    return shown;
}

TransitionState Layer::transitionState(double time) const {
    TransitionState state;
    for (const auto& running : animations_) {
        auto transition = std::dynamic_pointer_cast<Transition>(running->animation);
        if (!transition) continue;
        auto progress = progressAt(*running, time);
        if (!progress) continue;
        double p = running->timing.evaluate(*progress);
        state.active = true;
        const std::string& type = transition->type();
        if (type == kCATransitionPush || type == kCATransitionMoveIn) {
            double w = model_.bounds.size.width, h = model_.bounds.size.height;
            const std::string& side =
                transition->subtype().empty() ? std::string(kCATransitionFromLeft) : transition->subtype();
            // Push and move-in slide from a side: width 320, progress 0.25 and from-right give x
            // offset 240; no subtype counts as from-left, a negative offset.
            if (side == kCATransitionFromBottom)
                state.offset = Point{0, h * (1 - p)};
            else if (side == kCATransitionFromTop)
                state.offset = Point{0, -h * (1 - p)};
            else if (side == kCATransitionFromRight)
                state.offset = Point{w * (1 - p), 0};
            else
                state.offset = Point{-w * (1 - p), 0};
        } else {
            // Every other type fades: alpha is multiplied by progress, and several transitions
            // multiply together.
            state.alpha *= p;
        }
    }
    return state;
}

bool Layer::isBlockingInteraction() const {
    double t = now();
    for (const auto& running : animations_) {
        // Only flagged animations block, and only until their active duration has run out.
        if (running->blocksInteraction && !running->ended &&
            t < running->beginTime + running->animation->activeDuration() - 1e-6)
            return true;
    }
    return false;
}

LayerPtr Layer::presentationLayer() const {
    // The copy carries the presentation values as its model, but no sublayers and no animations.
    auto copy = std::make_shared<Layer>();
    copy->model_ = presentationProperties(now());
    return copy;
}

// --- Shape layers

namespace {

double pathLength(const BezierPath& path) {
    double length = 0;
    Point current, start;
    auto distance = [](Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); };
    for (const auto& element : path.elements()) {
        switch (element.type) {
            case BezierPath::Element::MoveTo:
                current = start = element.points[0];
                break;
            case BezierPath::Element::LineTo:
                length += distance(current, element.points[0]);
                current = element.points[0];
                break;
            case BezierPath::Element::CurveTo: {
                Point previous = current;
                // Each curve is approximated by 16 chords along the cubic Bezier from the current
                // point.
                for (int i = 1; i <= 16; ++i) {
                    double t = i / 16.0, u = 1 - t;
                    const Point* p = element.points;
                    Point q{u * u * u * current.x + 3 * u * u * t * p[0].x + 3 * u * t * t * p[1].x +
                                t * t * t * p[2].x,
                            u * u * u * current.y + 3 * u * u * t * p[0].y + 3 * u * t * t * p[1].y +
                                t * t * t * p[2].y};
                    length += distance(previous, q);
                    previous = q;
                }
                current = element.points[2];
                break;
            }
            case BezierPath::Element::Close:
                // Closing adds the straight line back to the subpath's start.
                length += distance(current, start);
                current = start;
                break;
        }
    }
    return length;
}

}  // namespace

void ShapeLayer::drawInCurrentContext() {
    auto context = GraphicsGetCurrentContext();
    if (!context || !path_ || path_->isEmpty()) return;
    // The presentation's stroke range, so an animated ring draws mid-way.
    LayerProperties shown = presentationProperties(now());
    context->saveGState();
    // Fill comes first, so the stroke is drawn over it.
    if (fillColor_ && fillColor_->alpha() > 0) {
        context->beginPath();
        context->addPath(*path_);
        context->setFillColor(*fillColor_);
        if (path_->usesEvenOddFillRule())
            context->eoFillPath();
        else
            context->fillPath();
    }
    double start = std::clamp(shown.strokeStart, 0.0, 1.0);
    double end = std::clamp(shown.strokeEnd, 0.0, 1.0);
    // A stroke needs a visible colour, a positive width and a non-empty range after clamping.
    if (strokeColor_ && strokeColor_->alpha() > 0 && lineWidth_ > 0 && end > start) {
        context->beginPath();
        context->addPath(*path_);
        context->setStrokeColor(*strokeColor_);
        context->setLineWidth(lineWidth_);
        context->setLineCap(lineCap_ == "round"    ? kCGLineCapRound
                            : lineCap_ == "square" ? kCGLineCapSquare
                                                   : kCGLineCapButt);
        context->setLineJoin(lineJoin_ == "round"   ? kCGLineJoinRound
                             : lineJoin_ == "bevel" ? kCGLineJoinBevel
                                                    : kCGLineJoinMiter);
        if (start > 0 || end < 1) {
            double length = pathLength(*path_);
            // The dash pattern is on 0, off length*start, on length*(end-start), off length+1.
            // With length 100, start 0.25 and end 0.75, nothing is drawn for 25, then 50 is drawn,
            // and the gap runs past the end.
            context->setLineDash(0, {0, length * start, length * (end - start), length + 1});
        }
        context->strokePath();
    }
    context->restoreGState();
}

}  // namespace ui
