#pragma once
// Internal: the running animations of every layer, the stacks of animation blocks and transactions, and the
// step the main run loop calls.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/Animation.h"
#include "UIKit/AnimationValue.h"
#include "UIKit/Layer.h"

namespace ui {

// Counts the animations of one block, legacy block or transaction, and calls its completion once, with
// finished NO if any of them was interrupted, after the owner closed it.
struct AnimationGroup {
    int pending = 0;
    bool finished = true;
    bool closed = false;
    bool delivered = false;
    std::function<void(bool finished)> completion;

    void join() { ++pending; }
    void animationEnded(bool finishedNaturally);
    void close();

private:
    void deliverIfDone();
};

struct Layer::RunningAnimation {
    std::string key;
    AnimationPtr animation;                 // the layer's own copy
    detail::KeyPath keyPath;                // empty property for transitions
    double beginTime = 0;                   // clock seconds
    std::optional<detail::AnimValue> from;  // none: the value shown when it started (resolved at add)
    std::optional<detail::AnimValue> to;    // none: the model value
    std::optional<detail::AnimValue> by;
    MediaTimingFunction timing;
    std::shared_ptr<AnimationGroup> group;
    bool blocksInteraction = false;
    bool ended = false;  // past its end, kept because removedOnCompletion is NO
};

struct Layer::PendingChange {
    std::string key;
    std::optional<detail::AnimValue> model;         // before the change
    std::optional<detail::AnimValue> presentation;  // shown before the change
};

// An open animation block (block or legacy form).
struct AnimationBlock {
    double duration = 0.2;
    double delay = 0;
    unsigned long options = 0;
    double repeatCount = 0;
    bool autoreverses = false;
    bool legacy = false;
    std::string animationID;
    void* context = nullptr;
    std::weak_ptr<const void> delegate;
    bool hasDelegate = false;
    std::function<void(const std::string&, bool, void*)> didStop;
    std::function<void(const std::string&, void*)> willStart;
    std::function<void(bool)> completion;
    std::weak_ptr<Layer> transitionLayer;  // legacy setAnimationTransition
    // The changes made inside, in order; the first change of a (layer, key) keeps its starting values.
    struct Change {
        std::weak_ptr<Layer> layer;
        std::string key;
        detail::AnimValue fromModel;
        detail::AnimValue fromPresentation;
    };
    std::vector<Change> changes;
};

struct TransactionFrame {
    bool implicit = false;
    bool disableActions = false;
    std::optional<double> duration;
    std::optional<MediaTimingFunction> timing;
    std::function<void()> completion;
    std::shared_ptr<AnimationGroup> group = std::make_shared<AnimationGroup>();
};

struct AnimationEngine {
    static AnimationEngine& shared();

    std::vector<std::weak_ptr<Layer>> animatedLayers;
    std::vector<AnimationBlock> blocks;
    std::vector<TransactionFrame> transactions;
    bool animationsEnabled = true;
    int withoutAnimation = 0;
    unsigned long stepCount = 0;
    bool inStep = false;
    std::vector<std::function<void()>> stepDeliveries;
    unsigned long nextKey = 1;

    // Runs fn on main on a later pass (inside a step: at the end of the step, after the call that asked).
    void deliver(std::function<void()> fn);
    void step(double now);
    bool active();
    void track(const LayerPtr& layer);
    void reset();
    // Ends the implicit transaction at the end of a pass.
    void commitImplicitTransaction();

    // A block is open and animations are enabled.
    AnimationBlock* currentBlock();
    // Turns a closed block's changes into animations and closes its group.
    void commitBlock(AnimationBlock block);
    // Adds a running animation (already resolved) to a layer, replacing a same-key one.
    void addRunning(Layer& layer, std::shared_ptr<Layer::RunningAnimation> running, bool reportStart);
    // Ends one: the delegate and group hear it (on a later pass when not in a step).
    void ended(const std::shared_ptr<Layer::RunningAnimation>& running, bool finished);
};

MediaTimingFunction timingForOptions(unsigned long options);

}  // namespace ui
