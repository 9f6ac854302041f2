#pragma once
// The notification centre. Any thread: a post runs its observers synchronously on the posting thread.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/TaskQueue.h"
#include "Foundation/Value.h"

namespace ns {

// A notification's object: compared by identity. One posted as a shared_ptr can be read back as that same
// type (objectAs<T>() answers none for any other type) and is kept alive while a post to main waits.
class NotificationObject {
public:
    NotificationObject() = default;
    NotificationObject(std::nullptr_t) {}
    template <class T>
    NotificationObject(std::shared_ptr<T> object) : identity_(object.get()), holder_(std::move(object)) {}
    // Identity only: the object is neither kept nor readable.
    template <class T>
    NotificationObject(T* object) : identity_(object) {}

    const void* identity() const { return identity_; }
    explicit operator bool() const { return identity_ != nullptr; }
    template <class T>
    std::shared_ptr<T> objectAs() const {
        auto* held = std::any_cast<std::shared_ptr<T>>(&holder_);
        return held ? *held : nullptr;
    }

private:
    const void* identity_ = nullptr;
    std::any holder_;
};

struct Notification {
    std::string name;
    NotificationObject object;
    Dictionary userInfo;
};

class NotificationObservation;

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    // Names one registration. A default token names none.
    struct ObserverToken {
        std::uint64_t id = 0;
        explicit operator bool() const { return id != 0; }
    };

    static NotificationCenter& defaultCenter();
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The way an object observes: fn runs for every post of `name` (empty: any name) whose object is `object`
    // (nullptr: any object) until the observation it answers goes, so an object keeps its observations as
    // members and none outlives it. With a queue, fn runs on that queue as for addObserverForName.
    [[nodiscard]] NotificationObservation observe(std::string name, const void* object, Handler fn,
                                                  std::shared_ptr<TaskQueue> queue = nullptr);

    // Calls fn for every post of `name` (empty: any name) whose object is `object` (nullptr: any object).
    // The observer is held weakly: once it is gone its registration is skipped and dropped.
    ObserverToken addObserver(std::weak_ptr<const void> observer, std::string name, const void* object,
                              Handler fn);
    // The same for an observer identified by address only; it must remove itself before it goes.
    ObserverToken addObserver(const void* observer, std::string name, const void* object, Handler fn);
    // An observer with no owner: the centre keeps fn until removeObserver(token). With a queue, fn runs on
    // that queue (inline when the posting thread already runs on it, else handed over asynchronously).
    ObserverToken addObserverForName(std::string name, const void* object, std::shared_ptr<TaskQueue> queue,
                                     Handler fn);

    // Removals: once they return, the removed observers are not called again by any post, on any thread.
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name, const void* object);
    void removeObserver(ObserverToken token);

    // Runs every matching observer, in registration order, before returning. Observers added during the post
    // are not called by it; observers may post.
    void post(const std::string& name, NotificationObject object = {}, Dictionary userInfo = {});
    // On main: post at once. Elsewhere: posted on main later; posts from one thread arrive in the order made.
    void postOnMain(const std::string& name, NotificationObject object = {}, Dictionary userInfo = {});

private:
    struct Registration;
    ObserverToken add(std::shared_ptr<Registration> registration);
    void removeWhere(const std::function<bool(const Registration&)>& matches);

    std::mutex mutex_;  // guards the list only; never held while an observer runs
    std::uint64_t nextId_ = 1;
    std::vector<std::shared_ptr<Registration>> registrations_;
};

// One observation of a notification centre, ended when this goes or on reset(); once either returns, its
// handler is not called again. Move-only.
class NotificationObservation {
public:
    NotificationObservation() = default;
    NotificationObservation(NotificationCenter& center, NotificationCenter::ObserverToken token)
        : center_(token ? &center : nullptr), token_(token) {}
    NotificationObservation(NotificationObservation&& other) noexcept
        : center_(std::exchange(other.center_, nullptr)), token_(std::exchange(other.token_, {})) {}
    NotificationObservation& operator=(NotificationObservation&& other) noexcept {
        if (this != &other) {
            reset();
            center_ = std::exchange(other.center_, nullptr);
            token_ = std::exchange(other.token_, {});
        }
        return *this;
    }
    NotificationObservation(const NotificationObservation&) = delete;
    NotificationObservation& operator=(const NotificationObservation&) = delete;
    ~NotificationObservation() { reset(); }

    void reset() {
        if (center_) center_->removeObserver(std::exchange(token_, {}));
        center_ = nullptr;
    }
    explicit operator bool() const { return center_ != nullptr; }

private:
    NotificationCenter* center_ = nullptr;
    NotificationCenter::ObserverToken token_;
};

}  // namespace ns
