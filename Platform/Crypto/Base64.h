#pragma once
// Base64 with the standard alphabet (RFC 4648), padded, on one line. Any thread.

#include <optional>
#include <string>
#include <string_view>

#include "Crypto/Bytes.h"
#include "Foundation/Value.h"

namespace crypto {

std::string base64Encode(Bytes bytes);
inline std::string base64Encode(std::string_view text) {
    return base64Encode(bytesOf(text));
}

// Strict: the length must be a multiple of 4, "=" may only close the text (at most two), and any character
// outside the alphabet (white space and line breaks included) gives none.
std::optional<ns::Data> base64Decode(std::string_view text);

}  // namespace crypto
