#pragma once
// A typed slot through which a library reaches something that a library above it in the building order makes
// (a screen, a widget, a manager, an answer). The lower library declares the hook; the higher library's
// register…() function installs it, and the app delegate calls those functions once at launch. A second
// install aborts with the hook's name; calling a hook nobody installed aborts in debug builds with its name
// and answers a default-made result in Release.
//
//   // Shell/ShellWidgets.h
//   ns::Hook<std::shared_ptr<ui::View>(const ui::Rect&)>& blurViewFactory();
//   // Widgets/WidgetsRegistration.cpp
//   ShellWidgets::blurViewFactory().install([](const ui::Rect& frame) { return HXBlurView::create(frame); });
//
// Installed at launch, read from any thread. Tests install what they need and the test support clears every
// hook after each test.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace ns {

namespace detail {
[[noreturn]] void hookInstalledTwice(const char* name);
[[noreturn]] void hookMissing(const char* name);
// Adds the hook's clearing to the resets the test support runs after each test (once per hook).
void addHookReset(const char* name, std::function<void()> reset);
}  // namespace detail

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    explicit Hook(const char* name) : name_(name) {}
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    const char* name() const { return name_; }

    void install(Function function) {
        std::lock_guard lock(mutex_);
        if (function_) detail::hookInstalledTwice(name_);
        function_ = std::make_shared<const Function>(std::move(function));
        if (!resetAdded_) {
            resetAdded_ = true;
            detail::addHookReset(name_, [this] { clear(); });
        }
    }

    // Installs in place of whatever is installed: for tests, which swap stand-ins in.
    void replace(Function function) {
        clear();
        install(std::move(function));
    }

    bool installed() const {
        std::lock_guard lock(mutex_);
        return function_ != nullptr;
    }

    R operator()(Args... args) const {
        std::shared_ptr<const Function> function;
        {
            std::lock_guard lock(mutex_);
            function = function_;
        }
        if (!function) {
#ifdef DQ_DEBUG_CHECKS
            detail::hookMissing(name_);
#else
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
#endif
        }
        return (*function)(std::forward<Args>(args)...);
    }

    // Forgets the installed function (the test support, between tests).
    void clear() {
        std::lock_guard lock(mutex_);
        function_.reset();
    }

private:
    const char* name_;
    // Installs happen at launch on main while the hook is read from any thread; tests clear and install again
    // between cases while a previous case's queue may still read it.
    mutable std::mutex mutex_;
    std::shared_ptr<const Function> function_;
    bool resetAdded_ = false;
};

}  // namespace ns
