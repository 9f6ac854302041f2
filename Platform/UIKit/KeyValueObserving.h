#pragma once
// Key-value observation for the few observable properties (a view's "frame", a scroll view's "contentOffset",
// "contentSize", "contentInset"). Main thread. Reports are synchronous, before the setter returns; observers
// may add, remove and change values from inside a report. Asking for a key path the class does not publish is
// a programming error and aborts in debug builds.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Value.h"

namespace ui {

inline constexpr const char* NSKeyValueChangeKindKey = "kind";
inline constexpr const char* NSKeyValueChangeNewKey = "new";
inline constexpr const char* NSKeyValueChangeOldKey = "old";
inline constexpr long NSKeyValueChangeSetting = 1;

enum KeyValueObservingOptions : unsigned {
    NSKeyValueObservingOptionNew = 1,
    NSKeyValueObservingOptionOld = 2,
    NSKeyValueObservingOptionInitial = 4,
    NSKeyValueObservingOptionPrior = 8,
};

class KeyValueObservable {
public:
    // observeValueForKeyPath:ofObject:change:context: as a callable. The change holds NSKeyValueChangeKindKey
    // and the new / old value when asked for.
    using Callback =
        std::function<void(const std::string& keyPath, const ns::Dictionary& change, void* context)>;

    virtual ~KeyValueObservable() = default;

    // The observer is an identity: it must remove itself before it goes.
    void addObserver(const void* observer, const std::string& keyPath, unsigned options, void* context,
                     Callback callback);
    // An observer held weakly: once it is gone its registration is skipped and dropped.
    void addObserver(std::weak_ptr<const void> observer, const std::string& keyPath, unsigned options,
                     void* context, Callback callback);
    // Unknown registrations are ignored.
    void removeObserver(const void* observer, const std::string& keyPath);
    void removeObserver(const void* observer, const std::string& keyPath, void* context);

    bool hasObservers(const std::string& keyPath) const;

protected:
    // The key paths this class publishes.
    virtual bool isObservableKeyPath(const std::string& keyPath) const = 0;
    // The current value, for initial reports.
    virtual ns::Value observedValue(const std::string& keyPath) const = 0;
    // Reports a change to every observer of keyPath, in registration order.
    void didChangeValueForKey(const std::string& keyPath, const ns::Value& oldValue,
                              const ns::Value& newValue);

private:
    struct Registration {
        const void* observer = nullptr;
        std::weak_ptr<const void> weakObserver;
        bool held = false;  // registered with a weak pointer
        std::string keyPath;
        unsigned options = 0;
        void* context = nullptr;
        Callback callback;
        bool removed = false;
    };
    void add(std::shared_ptr<Registration> registration);

    std::vector<std::shared_ptr<Registration>> registrations_;
};

}  // namespace ui
