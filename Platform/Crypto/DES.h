#pragma once
// Single DES in ECB mode with PKCS#7 padding: the request envelope's cipher. Any thread.

#include <optional>
#include <string_view>

#include "Crypto/Bytes.h"
#include "Foundation/Value.h"

namespace crypto {

inline constexpr std::size_t DESKeySize = 8;
inline constexpr std::size_t DESBlockSize = 8;

// The key is taken as raw bytes: the first 8, a shorter key completed with zero bytes. Parity bits are not
// adjusted and weak keys are accepted, so the key means what the server's copy of it means.
// Output: 8 * (n / 8 + 1) bytes for n input bytes (a whole padding block when n is a multiple of 8).
ns::Data desECBEncrypt(Bytes plain, Bytes key);
inline ns::Data desECBEncrypt(Bytes plain, std::string_view key) {
    return desECBEncrypt(plain, bytesOf(key));
}
inline ns::Data desECBEncrypt(std::string_view plain, std::string_view key) {
    return desECBEncrypt(bytesOf(plain), bytesOf(key));
}

// None when the length is not a positive multiple of 8 or the padding is not valid PKCS#7.
std::optional<ns::Data> desECBDecrypt(Bytes cipher, Bytes key);
inline std::optional<ns::Data> desECBDecrypt(Bytes cipher, std::string_view key) {
    return desECBDecrypt(cipher, bytesOf(key));
}

}  // namespace crypto
