#pragma once
// NSData(QVJSONDeserialization): the platform's JSON reader on bytes. Options are the reader's (1 mutable
// containers, 2 mutable leaves, 4 fragments allowed). Any thread.

#include <optional>

#include "Foundation/Error.h"
#include "Foundation/Value.h"

namespace NSDataQVJSONDeserialization {

std::optional<ns::Value> objectFromJSONStringWithOptions(const ns::Data& data, unsigned options,
                                                         ns::Error* error = nullptr);
inline std::optional<ns::Value> objectFromJSONData(const ns::Data& data) {
    return objectFromJSONStringWithOptions(data, 0);
}

}  // namespace NSDataQVJSONDeserialization
