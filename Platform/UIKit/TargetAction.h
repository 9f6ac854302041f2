#pragma once
// Target-action as the controls, recognisers and bar items keep it: a weakly held target, the selector's name
// (for removal and for the record) and the callable that runs it. A registration whose target has gone is
// skipped, never called; one made without a target always runs.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace ui {

template <class... Args>
struct TargetAction {
    std::weak_ptr<const void> target;
    std::string selector;
    std::function<void(Args...)> action;

    bool hasTarget() const {
        // A default weak pointer and one made from a live object differ in ownership even once that object
        // died.
        std::weak_ptr<const void> none;
        return target.owner_before(none) || none.owner_before(target);
    }
    bool targetGone() const { return hasTarget() && target.expired(); }
    bool isTarget(const void* candidate) const {
        auto locked = target.lock();
        return locked.get() == candidate;
    }
};

namespace detail {

// Calls a member function with as many of the arguments as it takes (all, the first one, or none), so an
// action method may be written as f(), f(sender) or f(sender, event).
template <class Object, class Method, class First, class... Rest>
void invokeAction(Object& object, Method method, First& first, Rest&... rest) {
    if constexpr (std::is_invocable_v<Method, Object&, First&, Rest&...>)
        std::invoke(method, object, first, rest...);
    else if constexpr (std::is_invocable_v<Method, Object&, First&>)
        std::invoke(method, object, first);
    else
        std::invoke(method, object);
}

// A callable that runs `method` on the target while it lives.
template <class... Args, class T, class Method>
std::function<void(Args...)> memberAction(const std::shared_ptr<T>& target, Method method) {
    std::weak_ptr<T> weak = target;
    return [weak, method](Args... args) {
        if (auto object = weak.lock()) invokeAction(*object, method, args...);
    };
}

}  // namespace detail
}  // namespace ui
