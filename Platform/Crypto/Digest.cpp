/*
 * Computes MD5, SHA-256 and HMAC-SHA1 with nettle, each in one shot into a buffer of the
 * algorithm's digest size. It also offers an incremental SHA-256 and the lower-case hex encoder
 * that md5Hex uses.
 */
#include "Crypto/Digest.h"

#include <nettle/hmac.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>

namespace crypto {

ns::Data md5(Bytes bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), bytes.data());
    ns::Data digest(MD5_DIGEST_SIZE);
    md5_digest(&ctx, digest.size(), digest.data());
    return digest;
}

std::string md5Hex(Bytes bytes) {
    return hexString(md5(bytes));
}

// Only this file sees nettle's context type; the header names State alone.
struct SHA256Accumulator::State {
    sha256_ctx ctx;
};

SHA256Accumulator::SHA256Accumulator() : state_(std::make_unique<State>()) {
    sha256_init(&state_->ctx);
}

SHA256Accumulator::~SHA256Accumulator() = default;

void SHA256Accumulator::update(const std::uint8_t* bytes, std::size_t length) {
    sha256_update(&state_->ctx, length, bytes);
}

// Repeated calls with no update in between return the same bytes.
ns::Data SHA256Accumulator::digest() const {
    // nettle resets the context when it writes a digest, so the copy is what finishes.
    sha256_ctx copy = state_->ctx;
    ns::Data digest(SHA256_DIGEST_SIZE);
    sha256_digest(&copy, digest.size(), digest.data());
    return digest;
}

ns::Data sha256(Bytes bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), bytes.data());
    ns::Data digest(SHA256_DIGEST_SIZE);
    sha256_digest(&ctx, digest.size(), digest.data());
    return digest;
}

ns::Data hmacSHA1(Bytes key, Bytes message) {
    hmac_sha1_ctx ctx;
    hmac_sha1_set_key(&ctx, key.size(), key.data());
    hmac_sha1_update(&ctx, message.size(), message.data());
    ns::Data digest(SHA1_DIGEST_SIZE);
    hmac_sha1_digest(&ctx, digest.size(), digest.data());
    return digest;
}

std::string hexString(Bytes bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High nibble first: 0xAF gives "af", so the 16 MD5 bytes become 32 digits.
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0f]);
    }
    return text;
}

}  // namespace crypto
