/*
 * Routes check and hook failures into abortWithMessage, with the place and the condition in the
 * text. It also keeps the process-wide reset callbacks that tests run between cases. Reset hooks
 * live in two lists under one mutex, and runResetHooks copies the callbacks out and calls them
 * with the lock released.
 */
#include "Foundation/Check.h"

#include <mutex>
#include <utility>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/Hook.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/ResetHooks.h"

namespace ns {

namespace detail {

void checkFailed(const char* condition, const char* file, int line, const std::string& message) {
    abortWithMessage(std::string(file) + ":" + std::to_string(line) + ": check failed: " + condition + ": " +
                     message);
}

void hookInstalledTwice(const char* name) {
    abortWithMessage(std::string("the hook ") + name + " is installed twice");
}

void hookMissing(const char* name) {
    abortWithMessage(std::string("the hook ") + name +
                     " is not installed: the library that provides it registers it at launch");
}

// Hook resets join the ordinary list, so they run after every run-first hook.
void addHookReset(const char* name, std::function<void()> reset) {
    testing::addResetHook(name, std::move(reset));
}

}  // namespace detail

namespace testing {

namespace {
struct Resets {
    std::mutex lock;
    std::vector<std::pair<std::string, std::function<void()>>> first;
    std::vector<std::pair<std::string, std::function<void()>>> entries;
};
Resets& resets() {
    static NoDestructor<Resets> resets;
    return *resets;
}
}  // namespace

void addResetHook(std::string name, std::function<void()> reset) {
    auto& r = resets();
    std::lock_guard guard(r.lock);
    r.entries.emplace_back(std::move(name), std::move(reset));
}

void addResetHookRunningFirst(std::string name, std::function<void()> reset) {
    auto& r = resets();
    std::lock_guard guard(r.lock);
    r.first.emplace_back(std::move(name), std::move(reset));
}

void runResetHooks() {
    std::vector<std::function<void()>> toRun;
    {
        auto& r = resets();
        std::lock_guard guard(r.lock);
        // All run-first hooks run, then the rest, each list newest first: with A then B added and
        // F added to run first, the order is F, B, A.
        for (const auto* group : {&r.first, &r.entries})
            for (auto entry = group->rbegin(); entry != group->rend(); ++entry)
                toRun.push_back(entry->second);
    }
    // Runs outside the lock, so a reset may register hooks; those run on the next call only.
    for (const auto& reset : toRun) reset();
}

}  // namespace testing

}  // namespace ns
