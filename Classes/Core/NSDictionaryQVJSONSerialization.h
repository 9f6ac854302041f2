#pragma once
// NSDictionary(QVJSONSerialization): the platform's JSON writer, guarded. A value
// JSON cannot hold gives none, and, when `error` is given, an error whose domain is the writer's exception
// name, code 0 and the reason under NSLocalizedFailureReasonErrorKey. Options: 1 pretty printed. Any thread.

#include <optional>
#include <string>

#include "Foundation/Error.h"
#include "Foundation/Value.h"

namespace NSDictionaryQVJSONSerialization {

std::optional<ns::Data> JSONDataWithOptions(const ns::Dictionary& dictionary, unsigned options,
                                            ns::Error* error = nullptr);
inline std::optional<ns::Data> JSONData(const ns::Dictionary& dictionary) {
    return JSONDataWithOptions(dictionary, 0);
}
std::optional<std::string> JSONStringWithOptions(const ns::Dictionary& dictionary, unsigned options,
                                                 ns::Error* error = nullptr);
// The request envelope's JSON text: compact, UTF-8 unescaped, members in dictionary order.
inline std::optional<std::string> JSONString(const ns::Dictionary& dictionary) {
    return JSONStringWithOptions(dictionary, 0);
}

}  // namespace NSDictionaryQVJSONSerialization

namespace QVJSONSerialization {
// The guarded writer both collection forms share.
std::optional<std::string> JSONStringOfValue(const ns::Value& value, unsigned options, ns::Error* error);
}  // namespace QVJSONSerialization
