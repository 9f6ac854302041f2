#pragma once
// Owners of C libraries' handles, so no path out of a function leaks a handle and none is freed twice.
//
// UniqueHandle: a unique_ptr that frees the handle with the library's own function.
//
//   ns::UniqueHandle<xmlDoc, xmlFreeDoc> document(htmlReadMemory(...));
//   ns::UniqueHandle<cairo_t, cairo_destroy> cr(cairo_create(surface));
//
// RefHandle: one reference to an object the library counts references to, for handles several owners keep;
// a copy takes a reference of its own, destruction drops one.
//
//   using Surface = ns::RefHandle<cairo_surface_t, cairo_surface_reference, cairo_surface_destroy>;
//   Surface made = Surface::adopt(cairo_image_surface_create(...));  // the reference creating gave
//   Surface kept = Surface::retain(borrowed);                         // a new reference

#include <memory>
#include <utility>

namespace ns {

template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* handle) const {
        if (handle) Free(handle);
    }
};

template <class T, auto Free>
using UniqueHandle = std::unique_ptr<T, FreeWith<Free>>;

template <class T, auto Reference, auto Release>
class RefHandle {
public:
    RefHandle() = default;

    // Takes over a reference the caller holds (one a create function returned).
    static RefHandle adopt(T* handle) { return RefHandle(handle); }
    // Takes a reference of its own to a borrowed handle.
    static RefHandle retain(T* handle) {
        if (handle) Reference(handle);
        return RefHandle(handle);
    }

    RefHandle(const RefHandle& other) : handle_(other.handle_) {
        if (handle_) Reference(handle_);
    }
    RefHandle(RefHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    RefHandle& operator=(RefHandle other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~RefHandle() { reset(); }

    T* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset() {
        if (T* handle = std::exchange(handle_, nullptr)) Release(handle);
    }

private:
    explicit RefHandle(T* handle) : handle_(handle) {}

    T* handle_ = nullptr;
};

}  // namespace ns
