/*
 * Array helpers that silently drop missing values, append null placeholders, and check insert
 * positions.
 */
#include "Utility/NSMutableArraySafeExtensions.h"

#include <string>

#include "Foundation/Error.h"

namespace NSMutableArraySafeExtensions {

void safeAddObject(ns::Array& array, ns::Value value) {
    if (value.isMissing()) return;
    array.push_back(std::move(value));
}

void safeAddNilObject(ns::Array& array) {
    array.push_back(ns::Value::null());
}

void safeInsertObject(ns::Array& array, ns::Value value, std::size_t index) {
    if (value.isMissing()) return;
    // An index equal to the count appends. With 3 elements, index 3 is accepted, while index 4
    // throws "index 4 beyond bounds [0 .. 3]".
    if (index > array.size()) {
        throw ns::Exception(ns::NSRangeException, "index " + std::to_string(index) + " beyond bounds [0 .. " +
                                                      std::to_string(array.size()) + "]");
    }
    array.insert(array.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

}  // namespace NSMutableArraySafeExtensions
