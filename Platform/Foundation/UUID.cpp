/*
 * Builds random version-4 UUIDs from 32-bit draws of random32() and prints them in the 8-4-4-4-12
 * upper-case hexadecimal form.
 */
#include "Foundation/UUID.h"

#include "Foundation/Random.h"

namespace ns {

UUID::UUID() {
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        std::uint32_t r = random32();
        for (std::size_t k = 0; k < 4; ++k) bytes_[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
    // Byte 6 carries the version nibble and byte 8 the variant bits, so the other 122 bits stay
    // random.
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

std::string UUID::UUIDString() const {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes_[i] >> 4];
        out += kHex[bytes_[i] & 0xF];
    }
    return out;
}

}  // namespace ns
