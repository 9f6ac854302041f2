/*
 * Delivers named notifications to registered handlers, inline on the posting thread or on an
 * observer's task queue. Each registration is shared between the centre's list and any post in
 * flight, and its removed flag, set under the mutex, is what a post checks right before each call,
 * so a removal that has returned is honoured even by a post that began earlier. Handlers run
 * outside the mutex, so they may add, remove or post again.
 */
#include "Foundation/NotificationCenter.h"

#include "Foundation/Error.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"

namespace ns {

struct NotificationCenter::Registration {
    std::uint64_t id = 0;
    const void* observer = nullptr;       // identity, for removal; none for block observers
    std::weak_ptr<const void> weakOwner;  // set when the observer is held weakly
    // Tells a weak registration apart from the others, since an empty weakOwner alone cannot show
    // whether an owner expired.
    bool heldWeakly = false;
    std::string name;              // empty: any
    const void* object = nullptr;  // none: any
    std::shared_ptr<TaskQueue> queue;
    std::shared_ptr<Handler> handler;
    bool removed = false;  // under the centre's mutex

    // An empty name or null object is a wildcard: a registration for "" and object A matches any
    // name posted with A, and one for "x" and null matches "x" from any sender.
    bool matches(const std::string& postedName, const void* postedObject) const {
        return (name.empty() || name == postedName) && (!object || object == postedObject);
    }
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers on other threads may still post while the process exits.
    static ns::NoDestructor<NotificationCenter> center;
    return *center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter::ObserverToken NotificationCenter::add(std::shared_ptr<Registration> registration) {
    std::lock_guard lock(mutex_);
    // Ids are handed out under the mutex, so concurrent registrations never share a token.
    registration->id = nextId_++;
    registrations_.push_back(registration);
    return ObserverToken{registration->id};
}

NotificationObservation NotificationCenter::observe(std::string name, const void* object, Handler fn,
                                                    std::shared_ptr<TaskQueue> queue) {
    return NotificationObservation(
        *this, addObserverForName(std::move(name), object, std::move(queue), std::move(fn)));
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(std::weak_ptr<const void> observer,
                                                                  std::string name, const void* object,
                                                                  Handler fn) {
    // Locked once to take the observer's address for removal by pointer; an expired observer or
    // empty handler gets a default token and no registration.
    auto owner = observer.lock();
    if (!owner || !fn) return {};
    auto registration = std::make_shared<Registration>();
    registration->observer = owner.get();
    registration->weakOwner = std::move(observer);
    registration->heldWeakly = true;
    registration->name = std::move(name);
    registration->object = object;
    registration->handler = std::make_shared<Handler>(std::move(fn));
    return add(std::move(registration));
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const void* observer, std::string name,
                                                                  const void* object, Handler fn) {
    // Held by address only: nothing tracks the observer's lifetime, so it stays registered until
    // removed.
    if (!observer || !fn) return {};
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->name = std::move(name);
    registration->object = object;
    registration->handler = std::make_shared<Handler>(std::move(fn));
    return add(std::move(registration));
}

NotificationCenter::ObserverToken NotificationCenter::addObserverForName(std::string name, const void* object,
                                                                         std::shared_ptr<TaskQueue> queue,
                                                                         Handler fn) {
    // No observer address is stored, so only the returned token can remove this registration.
    if (!fn) return {};
    auto registration = std::make_shared<Registration>();
    registration->name = std::move(name);
    registration->object = object;
    registration->queue = std::move(queue);
    registration->handler = std::make_shared<Handler>(std::move(fn));
    return add(std::move(registration));
}

void NotificationCenter::removeWhere(const std::function<bool(const Registration&)>& matches) {
    // Declared before the lock, so the handlers are destroyed after the unlock: their captures' destructors
    // may use the centre.
    std::vector<std::shared_ptr<Handler>> released;
    std::lock_guard lock(mutex_);
    // Marking removed before erasing lets posts that already copied the registration skip it.
    std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
        if (!matches(*registration)) return false;
        registration->removed = true;
        released.push_back(std::move(registration->handler));
        return true;
    });
}

void NotificationCenter::removeObserver(const void* observer) {
    if (!observer) return;
    removeWhere([&](const Registration& r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object) {
    if (!observer) return;
    removeWhere([&](const Registration& r) {
        // An empty name or null object widens the match, as in matches.
        return r.observer == observer && (name.empty() || r.name == name) && (!object || r.object == object);
    });
}

void NotificationCenter::removeObserver(ObserverToken token) {
    if (!token) return;
    removeWhere([&](const Registration& r) { return r.id == token.id; });
}

void NotificationCenter::post(const std::string& name, NotificationObject object, Dictionary userInfo) {
    // Taken once: registrations made while observers run are not in it, so they miss this post.
    std::vector<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& registration : registrations_) {
            if (registration->matches(name, object.identity())) targets.push_back(registration);
        }
    }
    if (targets.empty()) return;

    // Built once and shared, so every queued delivery reads the same notification.
    auto note =
        std::make_shared<const Notification>(Notification{name, std::move(object), std::move(userInfo)});
    for (const auto& registration : targets) {
        std::shared_ptr<Handler> handler;
        std::shared_ptr<const void> owner;  // keeps a weakly held observer alive while it runs
        bool ownerGone = false;
        {
            // Checked just before the call: a removal that returned earlier, on any thread, is seen here.
            std::lock_guard lock(mutex_);
            if (registration->removed) continue;
            if (registration->heldWeakly) {
                owner = registration->weakOwner.lock();
                ownerGone = !owner;
            }
            if (!ownerGone) handler = registration->handler;
        }
        // An observer that has gone is dropped from the list here rather than called.
        if (ownerGone) {
            std::uint64_t id = registration->id;
            removeWhere([id](const Registration& r) { return r.id == id; });
            continue;
        }
        // Runs inline when no queue was given or the post already runs on that queue; otherwise
        // the call is queued and the removed flag is checked again when it runs there.
        if (registration->queue && !registration->queue->isCurrent()) {
            registration->queue->async([this, registration, handler, note] {
                {
                    std::lock_guard lock(mutex_);
                    if (registration->removed) return;
                }
                runGuarded("a notification observer", [&] { (*handler)(*note); });
            });
            continue;
        }
        runGuarded("a notification observer", [&] { (*handler)(*note); });
    }
}

void NotificationCenter::postOnMain(const std::string& name, NotificationObject object, Dictionary userInfo) {
    // On main the post runs at once; elsewhere the arguments are copied into a task for the main
    // run loop.
    if (isMainThread()) {
        post(name, std::move(object), std::move(userInfo));
        return;
    }
    // The main queue is FIFO, so posts from one thread arrive in the order they were made.
    RunLoop::main().post([this, name, object = std::move(object), userInfo = std::move(userInfo)] {
        post(name, object, userInfo);
    });
}

}  // namespace ns
