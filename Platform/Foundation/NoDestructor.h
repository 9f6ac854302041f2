#pragma once
// A process-wide object made on first use and never destroyed: other threads (queues, the network thread) may
// still reach it while the process exits, after the statics of the thread that calls exit are gone.
//
//   Registry& registry() {
//       static ns::NoDestructor<Registry> registry;
//       return *registry;
//   }

#include <new>
#include <utility>

namespace ns {

template <class T>
class NoDestructor {
public:
    template <class... Args>
    explicit NoDestructor(Args&&... args) {
        new (storage_) T(std::forward<Args>(args)...);
    }
    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;
    ~NoDestructor() = default;

    T& operator*() { return *get(); }
    const T& operator*() const { return *get(); }
    T* operator->() { return get(); }
    const T* operator->() const { return get(); }
    T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }
    const T* get() const { return std::launder(reinterpret_cast<const T*>(storage_)); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace ns
