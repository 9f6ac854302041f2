#pragma once
// NSMutableArray(SafeExtensions): additions that skip nothing-values instead of failing.

#include <cstddef>

#include "Foundation/Value.h"

namespace NSMutableArraySafeExtensions {

// Appends the value unless it is missing (nil). Null is a value and is appended.
void safeAddObject(ns::Array& array, ns::Value value);
// Appends a null placeholder for a slot filled later.
void safeAddNilObject(ns::Array& array);
// Inserts the value at `index` unless it is missing. An index past the count is the caller's fault and throws
// ns::Exception NSRangeException, as the array's own check does.
void safeInsertObject(ns::Array& array, ns::Value value, std::size_t index);

}  // namespace NSMutableArraySafeExtensions
