#pragma once
// A process-wide object (a shared manager, a client, a one-shot flag): made on first use, never destroyed,
// and made afresh for the next test. Never destroyed, because other threads (queues, the network thread) may
// still reach it while the process exits, after the statics of the thread that calls exit are gone. The
// first use adds its reset to the test support's resets (ns::testing::addResetHook), which drop the object
// after each test so the next one makes it again; the app never runs them.
//
//   std::shared_ptr<HXHUD> HXHUD::sharedHUD() {
//       static ns::ProcessWide<std::shared_ptr<HXHUD>> hud("HXHUD::sharedHUD", [] {
//           return std::make_shared<HXHUD>();
//       });
//       return hud.get();
//   }
//
// Any thread; making runs under the object's own lock, so a maker must not ask for the object it makes.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Foundation/NoDestructor.h"
#include "Foundation/ResetHooks.h"

namespace ns {

template <class T>
inline constexpr bool kSharedPointer = false;
template <class T>
inline constexpr bool kSharedPointer<std::shared_ptr<T>> = true;

template <class T>
class ProcessWide {
public:
    using Maker = std::function<T()>;

    ProcessWide(const char* name, Maker make) : state_(name, std::move(make)) {}
    ProcessWide(const ProcessWide&) = delete;
    ProcessWide& operator=(const ProcessWide&) = delete;

    const char* name() const { return state_->name; }

    // The object, made on first use. A shared object is handed out as a copy of its pointer taken under the
    // lock, since a test's reset may drop the held pointer on main while another thread reads it; any other
    // kind as a reference that stays good until a test's reset.
    decltype(auto) get() {
        std::lock_guard lock(state_->mutex);
        if constexpr (kSharedPointer<T>)
            return T(heldLocked());
        else
            return heldLocked();
    }

    // The held value itself, for a slot that its one thread (main) sets in place; good until a test's reset.
    T& slot() {
        std::lock_guard lock(state_->mutex);
        return heldLocked();
    }

    // Forgets the object, so that the next use makes it again: the test support's reset, and what an
    // operation that starts the object over (a core's clean-up) calls. The object goes outside the lock, so
    // what it releases may use other process-wide objects.
    void reset() {
        std::optional<T> gone;
        {
            std::lock_guard lock(state_->mutex);
            gone.swap(state_->value);
        }
    }

private:
    // The held value, made now if there is none; the caller holds the lock.
    T& heldLocked() {
        if (!state_->value) {
            state_->value.emplace(state_->make());
            if (!state_->resetAdded) {
                state_->resetAdded = true;
                testing::addResetHook(state_->name, [this] { reset(); });
            }
        }
        return *state_->value;
    }

    struct State {
        State(const char* objectName, Maker maker) : name(objectName), make(std::move(maker)) {}
        const char* name;
        Maker make;
        std::mutex mutex;
        std::optional<T> value;
        bool resetAdded = false;
    };
    NoDestructor<State> state_;
};

}  // namespace ns
