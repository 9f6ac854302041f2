#pragma once
// Message digests and the keyed hash. Any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Crypto/Bytes.h"
#include "Foundation/Value.h"

namespace crypto {

ns::Data md5(Bytes bytes);  // 16 bytes
inline ns::Data md5(std::string_view text) {
    return md5(bytesOf(text));
}
// 32 lower-case hexadecimal digits.
std::string md5Hex(Bytes bytes);
inline std::string md5Hex(std::string_view text) {
    return md5Hex(bytesOf(text));
}

ns::Data sha256(Bytes bytes);  // 32 bytes
inline ns::Data sha256(std::string_view text) {
    return sha256(bytesOf(text));
}

// SHA-256 over bytes that arrive in pieces. One thread at a time.
class SHA256Accumulator {
public:
    SHA256Accumulator();
    ~SHA256Accumulator();
    SHA256Accumulator(const SHA256Accumulator&) = delete;
    SHA256Accumulator& operator=(const SHA256Accumulator&) = delete;
    void update(const std::uint8_t* bytes, std::size_t length);
    // The digest of everything so far (32 bytes); further updates go on from there.
    ns::Data digest() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

ns::Data hmacSHA1(Bytes key, Bytes message);  // 20 bytes
inline ns::Data hmacSHA1(std::string_view key, std::string_view message) {
    return hmacSHA1(bytesOf(key), bytesOf(message));
}

// Two lower-case hexadecimal digits per byte.
std::string hexString(Bytes bytes);

}  // namespace crypto
