#pragma once
// The core's values from the settings document ("api" group), re-read whenever the settings change. Any
// thread. The cipher key is a secret shared with the server: it is read here and handed to the cipher, never
// logged.

#include <optional>
#include <string>

namespace CoreSettings {

// "api.baseURL": the API server's base address.
std::string apiBaseURL();
// "api.requestCipherKey": the 8-character DES key of the request envelope.
std::string requestCipherKey();
// "api.scramblerKey": the GUID-form text whose MD5 masks the XOR scrambler.
std::string scramblerKey();
// "api.deviceIdCheckText": the 8 lower-case letters the device id's check part is made with.
std::string deviceIdCheckText();
// "api.verifyCodeBaseURL": the SMS gateway's base address; none when the settings give none.
std::optional<std::string> verifyCodeBaseURL();

}  // namespace CoreSettings
