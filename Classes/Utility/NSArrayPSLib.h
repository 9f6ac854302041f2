#pragma once
// NSArray(NSArray_365Cocoa) and NSArray(PSLib): picking from lists. Header-only templates, so they serve any
// vector the app keeps (items, channels, values).

#include <optional>
#include <vector>

namespace NSArrayNSArray_365Cocoa {

// The element at index 0; none for an empty list.
template <class T>
std::optional<T> firstObject(const std::vector<T>& array) {
    if (array.empty()) return std::nullopt;
    return array.front();
}

}  // namespace NSArrayNSArray_365Cocoa

namespace NSArrayPSLib {

// The first element, in order, that the predicate accepts; none when no element does.
template <class T, class Predicate>
std::optional<T> objectUsingPredicate(const std::vector<T>& array, Predicate&& predicate) {
    for (const T& element : array) {
        if (predicate(element)) return element;
    }
    return std::nullopt;
}

template <class T>
bool isEmpty(const std::vector<T>& array) {
    return array.empty();
}

}  // namespace NSArrayPSLib
