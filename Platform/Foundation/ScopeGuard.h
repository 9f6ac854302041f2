#pragma once
// Runs a clean-up when the scope ends, on every path out of it, unless dismissed.
//
//   makingCore = true;
//   ns::ScopeGuard done([] { makingCore = false; });

#include <utility>

namespace ns {

template <class Function>
class ScopeGuard {
public:
    explicit ScopeGuard(Function function) : function_(std::move(function)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard() {
        if (active_) function_();
    }
    // The clean-up will not run.
    void dismiss() { active_ = false; }

private:
    Function function_;
    bool active_ = true;
};

}  // namespace ns
