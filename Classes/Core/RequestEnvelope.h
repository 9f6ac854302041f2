#pragma once
// The request envelope: a request's fields as one JSON object, enciphered
// (NStringExtension::desEncryptString) and sent as the single parameter "key". Any thread.
//
// The JSON text and the parameter carry what the user typed (names, passwords, feedback): neither is ever
// written to the console.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Value.h"

namespace RequestEnvelope {

inline constexpr const char* kKeyParameter = "key";

// { "key": Base64 of the cipher of the fields' JSON text }. Fields are upper-case names with text values; a
// value JSON cannot hold makes the text empty, and the request then carries the cipher of "".
ns::Dictionary parametersWithFields(const ns::Dictionary& fields);

// The fields back out of a "key" value (tests and diagnostics); none when it does not decipher to a JSON
// object.
std::optional<ns::Dictionary> fieldsOfKey(std::string_view key);

}  // namespace RequestEnvelope
