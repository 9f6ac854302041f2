#pragma once
// NSArray(QVJSONSerialization): the platform's JSON writer on an array, guarded as the dictionary's form is.

#include <optional>
#include <string>

#include "Foundation/Error.h"
#include "Foundation/Value.h"

namespace NSArrayQVJSONSerialization {

std::optional<ns::Data> JSONDataWithOptions(const ns::Array& array, unsigned options,
                                            ns::Error* error = nullptr);
inline std::optional<ns::Data> JSONData(const ns::Array& array) {
    return JSONDataWithOptions(array, 0);
}
std::optional<std::string> JSONStringWithOptions(const ns::Array& array, unsigned options,
                                                 ns::Error* error = nullptr);
inline std::optional<std::string> JSONString(const ns::Array& array) {
    return JSONStringWithOptions(array, 0);
}

}  // namespace NSArrayQVJSONSerialization
