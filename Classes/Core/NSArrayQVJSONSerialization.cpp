/*
 * Writes an array as JSON through the guarded writer shared with the dictionary forms, so a
 * failure comes back as none with the error filled in rather than as a thrown exception.
 */
#include "Core/NSArrayQVJSONSerialization.h"

#include "Core/NSDictionaryQVJSONSerialization.h"

namespace NSArrayQVJSONSerialization {

std::optional<ns::Data> JSONDataWithOptions(const ns::Array& array, unsigned options, ns::Error* error) {
    auto text = QVJSONSerialization::JSONStringOfValue(ns::Value(array), options, error);
    if (!text) return std::nullopt;
    return ns::Data(text->begin(), text->end());
}

std::optional<std::string> JSONStringWithOptions(const ns::Array& array, unsigned options, ns::Error* error) {
    return QVJSONSerialization::JSONStringOfValue(ns::Value(array), options, error);
}

}  // namespace NSArrayQVJSONSerialization
