/*
 * Flattens a parameter dictionary into name and value pairs by a recursive walk, then joins them
 * into query text. Each value's description is percent-encoded, keeping only the characters in
 * keptInValues.
 */
#include "Net/QueryString.h"

#include "Foundation/TextHelpers.h"

namespace net {
namespace {

constexpr std::string_view keptInValues = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._";

void appendPairs(const std::string& field, const ns::Value& value, std::vector<QueryStringPair>& pairs) {
    if (const ns::Dictionary* dictionary = value.dictionary()) {
        for (const auto& [key, nested] : *dictionary) {
            // A top-level key stands alone and deeper keys go in brackets: {"a":{"b":1}} gives the
            // pair "a[b]" with value 1.
            appendPairs(field.empty() ? key : field + "[" + key + "]", nested, pairs);
        }
    } else if (const ns::Array* array = value.array()) {
        for (const ns::Value& nested : *array) {
            // Each array item repeats the same name: {"a":[1,2]} gives two "a[]" pairs.
            appendPairs(field + "[]", nested, pairs);
        }
    } else if (!value.isMissing()) {
        pairs.push_back({field, value});
    }
}

}  // namespace

std::vector<QueryStringPair> queryStringPairsFromParameters(const ns::Value& parameters) {
    std::vector<QueryStringPair> pairs;
    if (parameters.dictionary()) {
        appendPairs("", parameters, pairs);
    }
    return pairs;
}

std::string percentEscapedQueryValue(std::string_view text) {
    return ns::percentEncode(text, keptInValues);
}

std::string queryStringFromParameters(const ns::Value& parameters) {
    std::string query;
    for (const QueryStringPair& pair : queryStringPairsFromParameters(parameters)) {
        if (!query.empty()) {
            query += '&';
        }
        query += pair.field;
        if (!pair.value.isNull()) {
            query += '=';
            query += percentEscapedQueryValue(pair.value.description());
        }
    }
    return query;
}

}  // namespace net
