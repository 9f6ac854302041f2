#pragma once
// Layer animations (basic, key-frame, transition), timing functions and transactions. Everything runs on the
// main run loop's clock; stepping happens in the run loop's animation step. Delegates hear animationDidStart
// and animationDidStop:finished: on main, on a later pass, exactly once per added animation.

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Render/Color.h"
#include "UIKit/Transform3D.h"

namespace ui {

class Animation;
using AnimationPtr = std::shared_ptr<Animation>;

inline constexpr const char* kCAMediaTimingFunctionLinear = "linear";
inline constexpr const char* kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr const char* kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr const char* kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr const char* kCAMediaTimingFunctionDefault = "default";

inline constexpr const char* kCAFillModeRemoved = "removed";
inline constexpr const char* kCAFillModeForwards = "forwards";
inline constexpr const char* kCAFillModeBackwards = "backwards";
inline constexpr const char* kCAFillModeBoth = "both";

inline constexpr const char* kCAAnimationLinear = "linear";
inline constexpr const char* kCAAnimationDiscrete = "discrete";
inline constexpr const char* kCAAnimationPaced = "paced";
inline constexpr const char* kCAAnimationCubic = "cubic";
inline constexpr const char* kCAAnimationCubicPaced = "cubicPaced";

inline constexpr const char* kCATransition = "transition";
inline constexpr const char* kCATransitionFade = "fade";
inline constexpr const char* kCATransitionMoveIn = "moveIn";
inline constexpr const char* kCATransitionPush = "push";
inline constexpr const char* kCATransitionReveal = "reveal";
inline constexpr const char* kCATransitionFromRight = "fromRight";
inline constexpr const char* kCATransitionFromLeft = "fromLeft";
inline constexpr const char* kCATransitionFromTop = "fromTop";
inline constexpr const char* kCATransitionFromBottom = "fromBottom";

// repeatCount for "for ever".
inline constexpr double HUGE_VALF_REPEAT = std::numeric_limits<double>::infinity();

// A cubic Bézier from (0, 0) to (1, 1) mapping time progress to value progress.
class MediaTimingFunction {
public:
    MediaTimingFunction() = default;  // linear
    MediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
        : c1x_(c1x), c1y_(c1y), c2x_(c2x), c2y_(c2y) {}
    // The named curves; an unknown name is linear.
    static MediaTimingFunction functionWithName(const std::string& name);
    double evaluate(double progress) const;

private:
    double c1x_ = 0, c1y_ = 0, c2x_ = 1, c2y_ = 1;
};

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(const AnimationPtr& /*animation*/) {}
    virtual void animationDidStop(const AnimationPtr& /*animation*/, bool /*finished*/) {}
};

class Animation : public ns::Object {
public:
    std::string className() const override { return "CAAnimation"; }
    // Layers keep a copy of what is added to them.
    virtual AnimationPtr copy() const { return std::make_shared<Animation>(*this); }

    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    // Seconds after it is added (the phone's beginTime relative to now; 0 = at once).
    double beginTime() const { return beginTime_; }
    void setBeginTime(double seconds) { beginTime_ = seconds; }
    const std::optional<MediaTimingFunction>& timingFunction() const { return timingFunction_; }
    void setTimingFunction(std::optional<MediaTimingFunction> function) {
        timingFunction_ = std::move(function);
    }
    double repeatCount() const { return repeatCount_; }  // HUGE_VALF_REPEAT: for ever
    void setRepeatCount(double count) { repeatCount_ = count; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    const std::string& fillMode() const { return fillMode_; }
    void setFillMode(std::string mode) { fillMode_ = std::move(mode); }
    std::shared_ptr<AnimationDelegate> delegate() const {
        return retainedDelegate_ ? retainedDelegate_ : delegate_.lock();
    }
    // Held weakly, as every delegate here; a gone one hears nothing.
    void setDelegate(std::weak_ptr<AnimationDelegate> delegate) {
        delegate_ = std::move(delegate);
        retainedDelegate_.reset();
    }
    // Held strongly until the animation goes, as the phone's animations hold theirs: for a delegate object
    // that nothing else keeps (a helper made just to hear the end).
    void setRetainedDelegate(std::shared_ptr<AnimationDelegate> delegate) {
        retainedDelegate_ = std::move(delegate);
        delegate_.reset();
    }

    // Values the app tags an animation with (setValue:forKey:).
    void setValue(const std::string& key, ns::Value value) { values_[key] = std::move(value); }
    ns::Value valueForKey(const std::string& key) const;

    // The length of one run, 0 meaning the default 0.25 s.
    double effectiveDuration() const { return duration_ > 0 ? duration_ : 0.25; }
    // Every repeat and reversal; infinite for ever.
    double activeDuration() const;
    // Progress (0-1, before the timing curve) at `elapsed` seconds since it began, with repeats and
    // reversals.
    double progressAt(double elapsed) const;

protected:
    double duration_ = 0;
    double beginTime_ = 0;
    std::optional<MediaTimingFunction> timingFunction_;
    double repeatCount_ = 0;
    bool autoreverses_ = false;
    bool removedOnCompletion_ = true;
    std::string fillMode_ = kCAFillModeRemoved;
    std::weak_ptr<AnimationDelegate> delegate_;
    std::shared_ptr<AnimationDelegate> retainedDelegate_;
    std::map<std::string, ns::Value> values_;
};

// An animation of one key path: "position", "opacity", "bounds", "transform", "transform.scale",
// "transform.rotation.z", "backgroundColor", "cornerRadius" ...
class PropertyAnimation : public Animation {
public:
    std::string className() const override { return "CAPropertyAnimation"; }
    AnimationPtr copy() const override { return std::make_shared<PropertyAnimation>(*this); }
    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
    bool isAdditive() const { return additive_; }
    void setAdditive(bool additive) { additive_ = additive; }

protected:
    std::string keyPath_;
    bool additive_ = false;
};

// From / to / by values as ns::Value: numbers, points, sizes, rects, affine transforms, or a Color wrapped by
// colorValue(). A missing from is the value shown when it starts; a missing to is the model value.
class BasicAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);
    std::string className() const override { return "CABasicAnimation"; }
    AnimationPtr copy() const override { return std::make_shared<BasicAnimation>(*this); }

    const ns::Value& fromValue() const { return from_; }
    void setFromValue(ns::Value value) { from_ = std::move(value); }
    const ns::Value& toValue() const { return to_; }
    void setToValue(ns::Value value) { to_ = std::move(value); }
    const ns::Value& byValue() const { return by_; }
    void setByValue(ns::Value value) { by_ = std::move(value); }

private:
    ns::Value from_, to_, by_;
};

class KeyframeAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<KeyframeAnimation> animationWithKeyPath(std::string keyPath);
    std::string className() const override { return "CAKeyframeAnimation"; }
    AnimationPtr copy() const override { return std::make_shared<KeyframeAnimation>(*this); }

    const ns::Array& values() const { return values_; }
    void setValues(ns::Array values) { values_ = std::move(values); }
    // Fractions of the duration, one per value, ascending; empty: evenly spaced.
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> keyTimes) { keyTimes_ = std::move(keyTimes); }
    // One per segment; empty: linear segments (the animation's own timing function still applies overall).
    const std::vector<MediaTimingFunction>& timingFunctions() const { return timingFunctions_; }
    void setTimingFunctions(std::vector<MediaTimingFunction> functions) {
        timingFunctions_ = std::move(functions);
    }
    // linear (paced and cubic are drawn as linear) or discrete.
    const std::string& calculationMode() const { return calculationMode_; }
    void setCalculationMode(std::string mode) { calculationMode_ = std::move(mode); }

private:
    ns::Array values_;
    std::vector<double> keyTimes_;
    std::vector<MediaTimingFunction> timingFunctions_;
    std::string calculationMode_ = kCAAnimationLinear;
};

// A transition of a layer's whole look: fade, or push / move-in / reveal from a side.
class Transition : public Animation {
public:
    static std::shared_ptr<Transition> animation() { return std::make_shared<Transition>(); }
    std::string className() const override { return "CATransition"; }
    AnimationPtr copy() const override { return std::make_shared<Transition>(*this); }

    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }
    const std::string& subtype() const { return subtype_; }
    void setSubtype(std::string subtype) { subtype_ = std::move(subtype); }

private:
    std::string type_ = kCATransitionFade;
    std::string subtype_;
};

// A 3-D transform as an animation value (affine transforms go in ns::Value directly).
ns::Value transform3DValue(const Transform3D& transform);
std::optional<Transform3D> transform3DFromValue(const ns::Value& value);

// A colour as an animation value (from / to / key-frame values).
ns::Value colorValue(const Color& color);
// The colour such a value holds, if any.
std::optional<Color> colorFromValue(const ns::Value& value);

// Implicit animations of free-standing layers are grouped in transactions. Outside any explicit begin /
// commit, changes use the defaults: actions on, 0.25 s, the default curve.
class Transaction {
public:
    static void begin();
    static void commit();
    static void flush() {}
    static bool disableActions();
    static void setDisableActions(bool disable);
    static double animationDuration();
    static void setAnimationDuration(double seconds);
    static std::optional<MediaTimingFunction> animationTimingFunction();
    static void setAnimationTimingFunction(std::optional<MediaTimingFunction> function);
    // Runs once every animation added inside the transaction has stopped (on a later pass).
    static void setCompletionBlock(std::function<void()> block);
};

}  // namespace ui
