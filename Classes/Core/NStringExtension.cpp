/*
 * String helpers for request data: DES in ECB mode with Base64 under the settings' cipher key, an
 * XOR scrambler keyed by the MD5 hex of the settings' scrambler key, MD5 hex digests, and URL
 * query building. The cipher and the scrambler read their keys from CoreSettings on every call, so
 * a changed setting applies from the next call.
 */
#include "Core/NStringExtension.h"

#include <array>

#include "Core/CoreSettings.h"
#include "Crypto/Base64.h"
#include "Crypto/DES.h"
#include "Crypto/Digest.h"
#include "Foundation/TextHelpers.h"
#include "Utility/NSStringExtension.h"

namespace {

// The DES key as the cipher reads it: the first 8 bytes of the key text, zeros after a shorter one.
std::array<std::uint8_t, crypto::DESKeySize> keyBytes(std::string_view key) {
    std::array<std::uint8_t, crypto::DESKeySize> bytes{};
    for (std::size_t i = 0; i < bytes.size() && i < key.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(key[i]);
    return bytes;
}

std::string_view upToNul(std::string_view text) {
    // Everything up to the first NUL byte, or the whole text when it has none; md5 and the
    // scrambler both stop there.
    return text.substr(0, text.find('\0'));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 marks a character that is not hexadecimal, which ends hexPiece's digit run.
    return -1;
}

// strtol-like base-16 read of a whole piece; a piece that is not hexadecimal reads as 0.
unsigned hexPiece(std::string_view piece) {
    unsigned long value = 0;
    std::size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
    // An optional 0x or 0X prefix is skipped, as strtol does in base 16.
    if (i + 1 < piece.size() && piece[i] == '0' && (piece[i + 1] == 'x' || piece[i + 1] == 'X')) i += 2;
    for (; i < piece.size(); ++i) {
        const int d = hexDigit(piece[i]);
        if (d < 0) break;
        // Kept to 32 bits, so a long piece keeps only its last eight digits: "123456789" reads as
        // 0x23456789.
        value = (value << 4 | static_cast<unsigned>(d)) & 0xFFFFFFFFul;
    }
    return static_cast<unsigned>(value);
}

}  // namespace

std::string NStringExtension::desEncryptString(std::string_view text) {
    // Same result as encryptWithText: the request cipher key, and an empty text in place of none.
    return encryptWithText(text);
}

std::string NStringExtension::encryptWithText(std::string_view text) {
    // value_or only matters for decrypting; the encrypt branch always returns a text.
    return encrypt(text, kEncrypt, CoreSettings::requestCipherKey()).value_or("");
}

std::optional<std::string> NStringExtension::decryptWithText(std::string_view base64) {
    return encrypt(base64, kDecrypt, CoreSettings::requestCipherKey());
}

std::optional<std::string> NStringExtension::encrypt(std::string_view text, int operation,
                                                     std::string_view key) {
    const auto k = keyBytes(key);
    const crypto::Bytes keySpan(k.data(), k.size());
    if (operation == kEncrypt)
        return crypto::base64Encode(crypto::desECBEncrypt(crypto::bytesOf(text), keySpan));
    const std::optional<ns::Data> cipher = crypto::base64Decode(text);
    // When decrypting, bad Base64, an empty cipher or bytes the DES step rejects all give an empty
    // text, while a plain text that is not UTF-8 gives none; callers tell these apart only by
    // has_value.
    if (!cipher || cipher->empty()) return std::string();
    const std::optional<ns::Data> plain = crypto::desECBDecrypt(*cipher, keySpan);
    if (!plain) return std::string();
    std::string out(plain->begin(), plain->end());
    if (!ns::isValidUTF8(out)) return std::nullopt;
    return out;
}

std::optional<ns::Data> NStringExtension::DESEncrypt(const ns::Data& data, std::string_view key) {
    const auto k = keyBytes(key);
    return crypto::desECBEncrypt(data, crypto::Bytes(k.data(), k.size()));
}

std::string NStringExtension::md5(std::string_view text) {
    return crypto::md5Hex(upToNul(text));
}

std::string NStringExtension::encrypt(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    // The mask is the MD5 hex of the scrambler key; byte i is XORed with mask character i % 32, so
    // the mask repeats every 32 bytes.
    const std::string mask = md5(CoreSettings::scramblerKey());
    const std::string_view bytes = upToNul(text);
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) ^ static_cast<unsigned char>(mask[i % 32]);
        if (i > 0) out += 'x';
        // Each value is written as lowercase hex without a leading zero, pieces joined by 'x': XOR
        // results 0x05 and 0x4e give "5x4e".
        if (v >= 16) out += kHex[v >> 4];
        out += kHex[v & 0xF];
    }
    return out;
}

std::string NStringExtension::unencrypt(std::string_view scrambled) {
    // The empty text scrambles to the empty text; reading "" as one piece would invent a byte.
    if (scrambled.empty()) return std::string();
    const std::string mask = md5(CoreSettings::scramblerKey());
    std::string out;
    std::size_t index = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = scrambled.find('x', start);
        const std::string_view piece =
            scrambled.substr(start, end == std::string_view::npos ? scrambled.npos : end - start);
        // Each piece reverses one byte: its hex value XOR the same mask character encrypt used; &
        // 0xFF drops higher bits from pieces longer than two digits.
        const unsigned v = (hexPiece(piece) ^ static_cast<unsigned char>(mask[index % 32])) & 0xFF;
        // A decoded zero byte ends the text; encrypt never emits one since it stops at the first
        // NUL, so only other input reaches this.
        if (v == 0) break;
        out += static_cast<char>(v);
        ++index;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::string NStringExtension::urlParametersStringFromDictionary(const ns::Dictionary& params) {
    std::string out;
    for (const auto& [key, value] : params) {
        if (!out.empty()) out += '&';
        out += urlEncoding(key);
        out += '=';
        // Values go in as their description text, and pairs follow the dictionary's iteration
        // order. Example: {q: "a b"} gives "q=a%20b".
        out += urlEncoding(value.description());
    }
    return out;
}

std::string NStringExtension::urlEncoding(std::string_view text) {
    // Everything outside the unreserved set is percent-encoded, & and = included, so keys and
    // values cannot break the pair structure.
    return ns::percentEncode(text, ns::kURLUnreservedCharacters);
}

std::string NStringExtension::getMacAddress() {
    return NSStringExtension::getMacAddress();
}
