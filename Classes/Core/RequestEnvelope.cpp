/*
 * Turns a request's fields into the enciphered "key" parameter, and turns such a key back into
 * fields, going through JSON text both ways.
 */
#include "Core/RequestEnvelope.h"

#include "Core/NSDictionaryQVJSONSerialization.h"
#include "Core/NSStringJSON.h"
#include "Core/NStringExtension.h"

namespace RequestEnvelope {

ns::Dictionary parametersWithFields(const ns::Dictionary& fields) {
    const std::string json = NSDictionaryQVJSONSerialization::JSONString(fields).value_or("");
    return ns::Dictionary{{kKeyParameter, NStringExtension::desEncryptString(json)}};
}

std::optional<ns::Dictionary> fieldsOfKey(std::string_view key) {
    const auto json = NStringExtension::decryptWithText(key);
    // A failed decipher and an empty plain text both give none before any JSON parse is tried.
    if (!json || json->empty()) return std::nullopt;
    const auto value = NSStringJSON::objectFromJSONString(*json);
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

}  // namespace RequestEnvelope
