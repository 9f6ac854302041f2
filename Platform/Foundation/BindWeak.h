#pragma once
// A callback that calls a method on an object while the object lives and does nothing once it has gone, so a
// timer, a posted task, a control's action or an observation never keeps its owner alive:
//
//   timer_ = ns::Timer::timer(30, false, ns::bindWeak(self, &Request::timeoutFired));
//   button->addTarget(weak, "tap", ns::bindWeak(weak, &Screen::tapButtonAtIndex, index));
//
// The callback takes whatever its caller passes: after the bound arguments, the method gets the call's
// arguments when it takes them (a notification, an error) and none when it does not (a control's sender and
// event, the firing timer).

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ns {

template <class T, class Method, class... Bound>
auto bindWeak(std::weak_ptr<T> object, Method method, Bound... bound) {
    return [object = std::move(object), method, ... bound = std::move(bound)](auto&&... call) {
        const std::shared_ptr<T> self = object.lock();
        if (!self) return;
        if constexpr (std::is_invocable_v<Method, T*, const Bound&..., decltype(call)...>) {
            std::invoke(method, self.get(), bound..., std::forward<decltype(call)>(call)...);
        } else {
            std::invoke(method, self.get(), bound...);
        }
    };
}

template <class T, class Method, class... Bound>
auto bindWeak(const std::shared_ptr<T>& object, Method method, Bound... bound) {
    return bindWeak(std::weak_ptr<T>(object), method, std::move(bound)...);
}

}  // namespace ns
