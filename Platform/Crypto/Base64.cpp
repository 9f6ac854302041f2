/*
 * Encodes bytes as padded standard Base64 and decodes it strictly. Both directions use one
 * 64-character alphabet, and decoding uses a 256-entry reverse table built from it at compile
 * time.
 */
#include "Crypto/Base64.h"

#include <array>

namespace crypto {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet maps to -1, which is how the decoder rejects "=", spaces and
// line breaks in the body.
constexpr std::array<int, 256> decodingTable() {
    std::array<int, 256> table{};
    for (int& v : table) {
        v = -1;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = i;
    }
    return table;
}

constexpr std::array<int, 256> sextets = decodingTable();

}  // namespace

std::string base64Encode(Bytes bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits read as four 6-bit indices: "Man" is 0x4D616E, giving 19, 22,
        // 5, 46, that is "TWFu".
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text.push_back(alphabet[(group >> 18) & 63]);
        text.push_back(alphabet[(group >> 12) & 63]);
        text.push_back(alphabet[(group >> 6) & 63]);
        text.push_back(alphabet[group & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // A tail of one byte gives two characters and "==" ("M" gives "TQ=="), and a tail of two
        // bytes gives three characters and "=".
        const std::uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text.push_back(alphabet[(group >> 18) & 63]);
        text.push_back(alphabet[(group >> 12) & 63]);
        text.push_back(rest == 2 ? alphabet[(group >> 6) & 63] : '=');
        text.push_back('=');
    }
    return text;
}

std::optional<ns::Data> base64Decode(std::string_view text) {
    // Empty text passes this check and decodes to no bytes.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    ns::Data data;
    data.reserve(text.size() / 4 * 3);
    const std::size_t body = text.size() - padding;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int sextet = 0;
        // Padding positions add zero bits so the last group still completes on a multiple of four.
        if (i < body) {
            sextet = sextets[static_cast<unsigned char>(text[i])];
            if (sextet < 0) {
                return std::nullopt;  // also an "=" before the end
            }
        }
        group = (group << 6) | static_cast<std::uint32_t>(sextet);
        if (i % 4 == 3) {
            data.push_back(static_cast<std::uint8_t>(group >> 16));
            data.push_back(static_cast<std::uint8_t>(group >> 8));
            data.push_back(static_cast<std::uint8_t>(group));
            group = 0;
        }
    }
    // Each "=" stands for one surplus byte: "TQ==" decodes to three bytes and keeps one.
    data.resize(data.size() - padding);
    return data;
}

}  // namespace crypto
