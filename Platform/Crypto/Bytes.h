#pragma once
// The byte views the crypto functions take: data as it is, or the UTF-8 bytes of a text.

#include <cstdint>
#include <span>
#include <string_view>

namespace crypto {

using Bytes = std::span<const std::uint8_t>;

inline Bytes bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace crypto
