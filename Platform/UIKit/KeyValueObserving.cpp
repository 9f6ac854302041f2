/*
 * Keeps a list of observer registrations, each owned through a shared pointer so that a report in
 * progress can see whether one was removed. Registrations made with a weak pointer are dropped
 * lazily, the first time a report finds their observer gone. Removal marks an entry before erasing
 * it, and didChangeValueForKey loops over a copy of the list. Callbacks can therefore add or
 * remove registrations without breaking the loop.
 */
#include "UIKit/KeyValueObserving.h"

#include <algorithm>

#include "Foundation/Check.h"
#include "Foundation/Thread.h"

namespace ui {

void KeyValueObservable::add(std::shared_ptr<Registration> registration) {
    NS_ASSERT_MAIN_THREAD();
    NS_DCHECK(isObservableKeyPath(registration->keyPath),
              "key-value observation: \"" + registration->keyPath + "\" is not observable here");
    // Stored before the initial report, so an observer that removes itself inside that first
    // callback finds its entry.
    registrations_.push_back(registration);
    if (registration->options & NSKeyValueObservingOptionInitial) {
        // The initial report never carries an old value; it carries the current value only when
        // NSKeyValueObservingOptionNew is set.
        ns::Dictionary change{{NSKeyValueChangeKindKey, NSKeyValueChangeSetting}};
        if (registration->options & NSKeyValueObservingOptionNew)
            change.set(NSKeyValueChangeNewKey, observedValue(registration->keyPath));
        registration->callback(registration->keyPath, change, registration->context);
    }
}

void KeyValueObservable::addObserver(const void* observer, const std::string& keyPath, unsigned options,
                                     void* context, Callback callback) {
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->keyPath = keyPath;
    registration->options = options;
    registration->context = context;
    registration->callback = std::move(callback);
    add(std::move(registration));
}

void KeyValueObservable::addObserver(std::weak_ptr<const void> observer, const std::string& keyPath,
                                     unsigned options, void* context, Callback callback) {
    auto registration = std::make_shared<Registration>();
    // The raw address is taken now so removeObserver can match it later. If the weak pointer has
    // already expired, it is null.
    registration->observer = observer.lock().get();
    registration->weakObserver = std::move(observer);
    registration->held = true;
    registration->keyPath = keyPath;
    registration->options = options;
    registration->context = context;
    registration->callback = std::move(callback);
    add(std::move(registration));
}

void KeyValueObservable::removeObserver(const void* observer, const std::string& keyPath) {
    // The most recent matching registration goes, as on the phone.
    for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it) {
        if ((*it)->observer == observer && (*it)->keyPath == keyPath) {
            (*it)->removed = true;
            // std::next(it).base() is the forward iterator to the element it refers to. Only the
            // newest match goes; an identical earlier registration stays.
            registrations_.erase(std::next(it).base());
            return;
        }
    }
}

void KeyValueObservable::removeObserver(const void* observer, const std::string& keyPath, void* context) {
    for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it) {
        if ((*it)->observer == observer && (*it)->keyPath == keyPath && (*it)->context == context) {
            (*it)->removed = true;
            registrations_.erase(std::next(it).base());
            return;
        }
    }
}

bool KeyValueObservable::hasObservers(const std::string& keyPath) const {
    return std::any_of(registrations_.begin(), registrations_.end(),
                       [&](const auto& r) { return r->keyPath == keyPath; });
}

void KeyValueObservable::didChangeValueForKey(const std::string& keyPath, const ns::Value& oldValue,
                                              const ns::Value& newValue) {
    // With no observers the method returns before the thread check, so an unobserved setter pays
    // only for this test.
    if (registrations_.empty()) return;
    NS_ASSERT_MAIN_THREAD();
    // A snapshot: observers added during the report wait for the next change; removed ones are skipped.
    auto snapshot = registrations_;
    for (const auto& registration : snapshot) {
        if (registration->removed || registration->keyPath != keyPath) continue;
        // Holding the observer for the length of the callback keeps it alive even if the callback
        // drops the last other reference.
        std::shared_ptr<const void> keepAlive;
        if (registration->held) {
            keepAlive = registration->weakObserver.lock();
            if (!keepAlive) {
                registration->removed = true;
                // Erased from the live list by pointer. The snapshot still holds the entry until
                // the loop ends.
                std::erase(registrations_, registration);
                continue;
            }
        }
        ns::Dictionary change{{NSKeyValueChangeKindKey, NSKeyValueChangeSetting}};
        if (registration->options & NSKeyValueObservingOptionNew)
            change.set(NSKeyValueChangeNewKey, newValue);
        if (registration->options & NSKeyValueObservingOptionOld)
            change.set(NSKeyValueChangeOldKey, oldValue);
        registration->callback(keyPath, change, registration->context);
    }
}

}  // namespace ui
