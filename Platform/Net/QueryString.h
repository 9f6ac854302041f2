#pragma once
// The HTTP client's query text: one "name=value" pair per parameter, joined by "&", in dictionary order.
// Names are written as they are; values are percent-escaped (UTF-8, upper-case hex) for every character a URL
// may not hold and for these 30 as well: ? ! @ # $ ^ & % * + = , : ; ' " ` < > ( ) [ ] { } / \ | ~ and space,
// so only letters, digits, "-", "." and "_" stay as they are. A nested dictionary gives "name[key]" pairs, an
// array "name[]" pairs; a null value gives the name alone.

#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Value.h"

namespace net {

struct QueryStringPair {
    std::string field;
    ns::Value value;  // a scalar (or null)
};

// The pairs of a parameter dictionary (anything else gives none).
std::vector<QueryStringPair> queryStringPairsFromParameters(const ns::Value& parameters);
std::string queryStringFromParameters(const ns::Value& parameters);
// The value escaping alone.
std::string percentEscapedQueryValue(std::string_view text);

}  // namespace net
