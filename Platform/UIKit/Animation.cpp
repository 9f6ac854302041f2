/*
 * Implements the timing curves, the animation objects, the per-step engine and the transaction
 * stack behind layer animation. commitBlock turns the property changes gathered in an animation
 * block into RunningAnimation entries on each layer, all joined to one AnimationGroup that fires
 * its completion once it is closed and every member has ended. step, on the main thread, commits
 * the implicit transaction, marks animations whose active time has passed as ended, and drops
 * those removed on completion. It then runs the delegate calls and completions queued during the
 * step, including any these queue in turn. Transactions form a stack of frames, each inheriting
 * its parent's settings; the bottom one may be an implicit frame created by a setter and committed
 * at the next step.
 */
#include "UIKit/Animation.h"

#include <algorithm>
#include <cmath>

#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Clock.h"
#include "Foundation/Thread.h"
#include "UIKit/AnimationEngine.h"

namespace ui {

namespace detail {
void uikitStateInUse();
}  // namespace detail

// --- Timing

MediaTimingFunction MediaTimingFunction::functionWithName(const std::string& name) {
    // Each name maps to fixed cubic Bézier control points. Any other name,
    // kCAMediaTimingFunctionLinear among them, gets the default-constructed function.
    if (name == kCAMediaTimingFunctionEaseIn) return MediaTimingFunction(0.42, 0, 1, 1);
    if (name == kCAMediaTimingFunctionEaseOut) return MediaTimingFunction(0, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionEaseInEaseOut) return MediaTimingFunction(0.42, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionDefault) return MediaTimingFunction(0.25, 0.1, 0.25, 1);
    return MediaTimingFunction();
}

double MediaTimingFunction::evaluate(double progress) const {
    if (progress <= 0) return 0;
    if (progress >= 1) return 1;
    // Control points on the diagonal make the curve y = x, so progress is returned unchanged.
    if (c1x_ == c1y_ && c2x_ == c2y_) return progress;  // a straight line
    // One coordinate of a cubic Bézier with end points 0 and 1.
    auto bezier = [](double p1, double p2, double t) {
        double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // x(t) grows monotonically on [0, 1] for control points inside the unit square: bisection is exact
    // enough.
    double lo = 0, hi = 1, t = progress;
    // Sixty halvings narrow t far below double resolution, then y is read at that t.
    // Ease-in-ease-out is symmetric, so progress 0.5 gives t 0.5 and y 0.5.
    for (int i = 0; i < 60; ++i) {
        t = (lo + hi) / 2;
        if (bezier(c1x_, c2x_, t) < progress)
            lo = t;
        else
            hi = t;
    }
    return bezier(c1y_, c2y_, t);
}

MediaTimingFunction timingForOptions(unsigned long options) {
    // Bits 16 and 17 pick the curve: 0 gives ease-in-ease-out, 1 ease-in, 2 ease-out and 3 linear.
    switch (options & (3ul << 16)) {
        case 1ul << 16:
            return MediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn);
        case 2ul << 16:
            return MediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut);
        case 3ul << 16:
            return MediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
        default:
            return MediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
    }
}

// --- Animation objects

ns::Value Animation::valueForKey(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? ns::Value() : it->second;
}

double Animation::activeDuration() const {
    // Autoreverse doubles the cycle, and a repeat count of 0 or less counts as one. Duration 0.5
    // with autoreverse and 3 repeats gives 3.0; an infinite count gives infinity.
    double cycle = effectiveDuration() * (autoreverses_ ? 2 : 1);
    double count = repeatCount_ > 0 ? repeatCount_ : 1;
    if (std::isinf(count)) return std::numeric_limits<double>::infinity();
    return cycle * count;
}

double Animation::progressAt(double elapsed) const {
    double d = effectiveDuration();
    double cycle = d * (autoreverses_ ? 2 : 1);
    if (elapsed <= 0) return 0;
    // At the end the final value is returned directly, 0 when autoreversing and 1 otherwise, so
    // fmod cannot wrap an exact multiple back to 0.
    if (elapsed >= activeDuration() - 1e-6) return autoreverses_ ? 0 : 1;
    double within = std::fmod(elapsed, cycle);
    // The first half of a cycle runs forward and the second is mirrored. With d 1 and autoreverse,
    // elapsed 1.25 gives 1 - 0.25 = 0.75.
    if (within <= d) return within / d;
    return 1 - (within - d) / d;
}

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<BasicAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<KeyframeAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

namespace {

// Wraps a Color so it can travel in an ns::Value; colorFromValue recognises only this wrapper.
class ColorObject : public ns::Object {
public:
    explicit ColorObject(Color value) : color(std::move(value)) {}
    std::string className() const override { return "UIColor"; }
    Color color;
};

class Transform3DObject : public ns::Object {
public:
    explicit Transform3DObject(const Transform3D& value) : transform(value) {}
    std::string className() const override { return "NSValue"; }
    Transform3D transform;
};

}  // namespace

ns::Value colorValue(const Color& color) {
    return ns::Value(std::make_shared<ColorObject>(color));
}

std::optional<Color> colorFromValue(const ns::Value& value) {
    if (auto object = value.objectAs<ColorObject>()) return object->color;
    return std::nullopt;
}

ns::Value transform3DValue(const Transform3D& transform) {
    return ns::Value(std::make_shared<Transform3DObject>(transform));
}

std::optional<Transform3D> transform3DFromValue(const ns::Value& value) {
    if (auto object = value.objectAs<Transform3DObject>()) return object->transform;
    return std::nullopt;
}

// --- Groups

void AnimationGroup::animationEnded(bool finishedNaturally) {
    // One interrupted member makes the whole group report false; pending never goes below 0.
    if (!finishedNaturally) finished = false;
    if (pending > 0) --pending;
    deliverIfDone();
}

void AnimationGroup::close() {
    closed = true;
    deliverIfDone();
}

void AnimationGroup::deliverIfDone() {
    // Delivers at most once, and only after close and once every joined member has ended.
    if (!closed || pending > 0 || delivered) return;
    delivered = true;
    if (!completion) return;
    // The completion is moved out and cleared before being queued, so it cannot run twice.
    auto fn = std::move(completion);
    completion = nullptr;
    bool result = finished;
    AnimationEngine::shared().deliver([fn = std::move(fn), result] { fn(result); });
}

// --- Engine

// Clock seconds since 1970 keep about 0.2 microseconds of precision: an end that falls on the step's time
// counts.
constexpr double timeEpsilon = 1e-6;

AnimationEngine& AnimationEngine::shared() {
    // One engine for the process; uikitStateInUse is called on every access.
    static AnimationEngine engine;
    detail::uikitStateInUse();
    return engine;
}

void AnimationEngine::deliver(std::function<void()> fn) {
    // During a step, work is held until the step's bookkeeping is done; otherwise it is posted to
    // the main queue.
    if (inStep)
        stepDeliveries.push_back(std::move(fn));
    else
        dispatch::Queue::main()->async(std::move(fn));
}

void AnimationEngine::track(const LayerPtr& layer) {
    // Each layer is tracked only once.
    for (const auto& weak : animatedLayers)
        if (weak.lock() == layer) return;
    animatedLayers.push_back(layer);
}

bool AnimationEngine::active() {
    for (const auto& weak : animatedLayers) {
        auto layer = weak.lock();
        if (!layer) continue;
        // Animations kept after they end, because removal on completion is off, do not count as
        // active.
        for (const auto& running : layer->animations_)
            if (!running->ended) return true;
    }
    return false;
}

void AnimationEngine::ended(const std::shared_ptr<Layer::RunningAnimation>& running, bool finished) {
    auto animation = running->animation;
    if (auto delegate = animation->delegate()) {
        std::weak_ptr<AnimationDelegate> weak = delegate;
        deliver(ns::bindWeak(weak, &AnimationDelegate::animationDidStop, animation, finished));
    }
    if (running->group) running->group->animationEnded(finished);
}

void AnimationEngine::addRunning(Layer& layer, std::shared_ptr<Layer::RunningAnimation> running,
                                 bool reportStart) {
    auto& list = layer.animations_;
    // A layer holds one running animation per key. Adding with an existing key replaces the old
    // entry, which ends as not finished if it was still running, so its group reports false.
    auto same = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r->key == running->key; });
    if (same != list.end()) {
        auto replaced = *same;
        list.erase(same);
        if (!replaced->ended) ended(replaced, false);
    }
    list.push_back(running);
    // A layer that no shared_ptr owns is not tracked, so step never ends its animations.
    if (auto shared = std::static_pointer_cast<Layer>(layer.weak_from_this().lock())) track(shared);
    // Joining before anything can close the group keeps its completion from firing early.
    if (running->group) running->group->join();
    if (reportStart) {
        if (auto delegate = running->animation->delegate()) {
            std::weak_ptr<AnimationDelegate> weak = delegate;
            auto animation = running->animation;
            deliver(ns::bindWeak(weak, &AnimationDelegate::animationDidStart, animation));
        }
    }
}

void AnimationEngine::step(double now) {
    NS_ASSERT_MAIN_THREAD();
    // Set first, so everything delivered during the step waits in stepDeliveries.
    inStep = true;
    ++stepCount;
    // The implicit transaction ends with the pass's work; what it completes is delivered in this step.
    commitImplicitTransaction();
    std::vector<std::shared_ptr<Layer::RunningAnimation>> finishedNow;
    auto layers = animatedLayers;
    for (const auto& weak : layers) {
        auto layer = weak.lock();
        if (!layer) continue;
        auto& list = layer->animations_;
        for (auto it = list.begin(); it != list.end();) {
            auto running = *it;
            if (!running->ended &&
                now >= running->beginTime + running->animation->activeDuration() - timeEpsilon) {
                running->ended = true;
                finishedNow.push_back(running);
                // Animations that are not removed stay in the list, marked ended.
                if (running->animation->isRemovedOnCompletion()) {
                    it = list.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
    // Untracks layers that are gone or empty; a layer keeping only ended animations stays tracked.
    std::erase_if(animatedLayers, [](const auto& weak) {
        auto layer = weak.lock();
        return !layer || layer->animations_.empty();
    });
    // Ends are reported only after every list is updated, so groups and delegates see the settled
    // state.
    for (const auto& running : finishedNow) ended(running, true);
    // Completions may start or stop animations; what they ask for is delivered in this same step, after them.
    while (!stepDeliveries.empty()) {
        auto deliveries = std::move(stepDeliveries);
        stepDeliveries.clear();
        for (auto& fn : deliveries) fn();
    }
    inStep = false;
}

AnimationBlock* AnimationEngine::currentBlock() {
    // Null means changes apply without animation: no block is open, animations are disabled, or a
    // without-animation scope is active.
    if (blocks.empty() || !animationsEnabled || withoutAnimation > 0) return nullptr;
    return &blocks.back();
}

// Clears animations without ending them, so no delegate call or completion fires.
void AnimationEngine::reset() {
    for (const auto& weak : animatedLayers)
        if (auto layer = weak.lock()) layer->animations_.clear();
    animatedLayers.clear();
    blocks.clear();
    transactions.clear();
    animationsEnabled = true;
    withoutAnimation = 0;
    stepDeliveries.clear();
    inStep = false;
}

void AnimationEngine::commitBlock(AnimationBlock block) {
    auto group = std::make_shared<AnimationGroup>();
    // For legacy blocks, didStop runs only if a delegate was set and is still alive; willStart is
    // delivered at commit under the same check.
    if (block.legacy) {
        auto didStop = block.didStop;
        auto delegate = block.delegate;
        bool hasDelegate = block.hasDelegate;
        std::string id = block.animationID;
        void* context = block.context;
        group->completion = [didStop, delegate, hasDelegate, id, context](bool finished) {
            if (!didStop || !hasDelegate || delegate.expired()) return;
            didStop(id, finished, context);
        };
        if (block.willStart && hasDelegate) {
            auto willStart = block.willStart;
            deliver([willStart, delegate, id, context] {
                if (!delegate.expired()) willStart(id, context);
            });
        }
    } else {
        group->completion = std::move(block.completion);
    }
    double now = ns::currentClock().now();
    // A live transition layer with a positive duration gets one Transition under kCATransition, in
    // the same group.
    if (auto layer = block.transitionLayer.lock(); layer && block.duration > 0) {
        auto transition = Transition::animation();
        transition->setDuration(block.duration);
        auto running = std::make_shared<Layer::RunningAnimation>();
        running->key = kCATransition;
        running->animation = transition;
        running->beginTime = now + std::max(0.0, block.delay);
        running->timing = timingForOptions(block.options);
        running->group = group;
        // Option bit 2 lets touches through; bit 4 starts from the presentation value, bit 8
        // replaces the repeat count with HUGE_VALF_REPEAT, and bit 16 autoreverses.
        running->blocksInteraction = (block.options & 2) == 0;
        addRunning(*layer, running, false);
    }
    // A duration of 0 or less adds nothing, so the group closes empty and delivers true at once.
    if (block.duration > 0) {
        MediaTimingFunction timing = timingForOptions(block.options);
        bool fromCurrent = (block.options & 4) != 0;
        bool blocksInteraction = (block.options & 2) == 0;
        for (const auto& change : block.changes) {
            auto layer = change.layer.lock();
            if (!layer) continue;
            auto keyPath = detail::splitKeyPath(change.key);
            auto target = detail::readKeyPath(layer->model_, keyPath);
            // A key path that cannot be read on the model is skipped.
            if (!target) continue;
            auto running = std::make_shared<Layer::RunningAnimation>();
            auto animation = BasicAnimation::animationWithKeyPath(change.key);
            animation->setDuration(block.duration);
            animation->setRepeatCount((block.options & 8) ? HUGE_VALF_REPEAT : block.repeatCount);
            animation->setAutoreverses((block.options & 16) != 0 || block.autoreverses);
            // Delayed block animations show their starting value while they wait.
            animation->setFillMode(kCAFillModeBackwards);
            running->key = change.key;
            running->animation = animation;
            running->keyPath = keyPath;
            running->beginTime = now + std::max(0.0, block.delay);
            // The animation runs from the presentation or the old model value to the model's
            // current value.
            running->from = fromCurrent ? change.fromPresentation : change.fromModel;
            running->to = *target;
            running->timing = timing;
            running->group = group;
            running->blocksInteraction = blocksInteraction;
            addRunning(*layer, running, false);
        }
    }
    // Closing after every change has joined is what lets the completion fire once all of them have
    // ended.
    group->close();
}

// --- Transactions

namespace {
TransactionFrame* currentTransaction() {
    auto& frames = AnimationEngine::shared().transactions;
    return frames.empty() ? nullptr : &frames.back();
}
// Settings made outside begin / commit apply to the implicit transaction, which ends with the current pass.
TransactionFrame& currentOrImplicitTransaction() {
    auto& frames = AnimationEngine::shared().transactions;
    // A setter with no open frame creates an implicit one at the bottom of the stack.
    if (frames.empty()) {
        TransactionFrame frame;
        frame.implicit = true;
        frames.push_back(std::move(frame));
    }
    return frames.back();
}
}  // namespace

void AnimationEngine::commitImplicitTransaction() {
    // Frames above the implicit one are committed first, then the implicit one itself.
    while (!transactions.empty() && transactions.front().implicit) {
        // Explicit transactions left open above it are closed with it.
        while (transactions.size() > 1) Transaction::commit();
        Transaction::commit();
    }
}

void Transaction::begin() {
    NS_ASSERT_MAIN_THREAD();
    auto& frames = AnimationEngine::shared().transactions;
    TransactionFrame frame;
    // Disabled actions, duration and timing are inherited; the completion is not.
    if (!frames.empty()) {
        // A nested transaction starts with its parent's settings.
        frame.disableActions = frames.back().disableActions;
        frame.duration = frames.back().duration;
        frame.timing = frames.back().timing;
    }
    frames.push_back(std::move(frame));
}

void Transaction::commit() {
    NS_ASSERT_MAIN_THREAD();
    auto& frames = AnimationEngine::shared().transactions;
    // A commit with no open frame does nothing.
    if (frames.empty()) return;
    TransactionFrame frame = std::move(frames.back());
    frames.pop_back();
    if (frame.completion) {
        auto completion = std::move(frame.completion);
        // The frame's completion ignores the finished flag and runs once the frame's group is
        // done.
        frame.group->completion = [completion](bool) { completion(); };
    }
    frame.group->close();
}

bool Transaction::disableActions() {
    auto* frame = currentTransaction();
    // Getters read the top frame and never create one. With none open, they give false, 0.25 and
    // no timing function.
    return frame && frame->disableActions;
}

void Transaction::setDisableActions(bool disable) {
    currentOrImplicitTransaction().disableActions = disable;
}

double Transaction::animationDuration() {
    auto* frame = currentTransaction();
    return frame && frame->duration ? *frame->duration : 0.25;
}

void Transaction::setAnimationDuration(double seconds) {
    currentOrImplicitTransaction().duration = seconds;
}

std::optional<MediaTimingFunction> Transaction::animationTimingFunction() {
    auto* frame = currentTransaction();
    return frame ? frame->timing : std::nullopt;
}

void Transaction::setAnimationTimingFunction(std::optional<MediaTimingFunction> function) {
    currentOrImplicitTransaction().timing = std::move(function);
}

void Transaction::setCompletionBlock(std::function<void()> block) {
    currentOrImplicitTransaction().completion = std::move(block);
}

}  // namespace ui
