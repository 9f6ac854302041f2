#pragma once
// The owner of a C library's handle: a unique_ptr that frees the handle with the library's own function, so
// no path out of a function leaks it and no handle is freed twice.
//
//   ns::UniqueHandle<xmlDoc, xmlFreeDoc> document(htmlReadMemory(...));
//   ns::UniqueHandle<cairo_t, cairo_destroy> cr(cairo_create(surface));

#include <memory>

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

}  // namespace ns
