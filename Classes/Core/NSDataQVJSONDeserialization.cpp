/*
 * Passes the bytes, options and error slot straight to the platform reader; any failure and its
 * error come from that reader.
 */
#include "Core/NSDataQVJSONDeserialization.h"

#include "Foundation/JSONSerialization.h"

namespace NSDataQVJSONDeserialization {

std::optional<ns::Value> objectFromJSONStringWithOptions(const ns::Data& data, unsigned options,
                                                         ns::Error* error) {
    return ns::JSONSerialization::JSONObjectWithData(data, options, error);
}

}  // namespace NSDataQVJSONDeserialization
