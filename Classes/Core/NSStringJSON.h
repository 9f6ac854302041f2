#pragma once
// NSString(JSON): the platform's JSON reader on a text. Options are
// the reader's (1 mutable containers, 2 mutable leaves, 4 fragments allowed). Any thread.

#include <optional>
#include <string_view>

#include "Foundation/Error.h"
#include "Foundation/Value.h"

namespace NSStringJSON {

// None on malformed JSON, with the reader's error in `error` when given.
std::optional<ns::Value> objectFromJSONStringWithOptions(std::string_view text, unsigned options,
                                                         ns::Error* error = nullptr);
inline std::optional<ns::Value> objectFromJSONString(std::string_view text) {
    return objectFromJSONStringWithOptions(text, 0);
}

}  // namespace NSStringJSON
