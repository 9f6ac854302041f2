/*
 * Hands the text view straight to the platform reader with the caller's options and error slot; no
 * check or conversion happens here.
 */
#include "Core/NSStringJSON.h"

#include "Foundation/JSONSerialization.h"

namespace NSStringJSON {

std::optional<ns::Value> objectFromJSONStringWithOptions(std::string_view text, unsigned options,
                                                         ns::Error* error) {
    return ns::JSONSerialization::JSONObjectWithData(text, options, error);
}

}  // namespace NSStringJSON
