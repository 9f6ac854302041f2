#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ns {

// A random (version 4) UUID.
class UUID {
public:
    UUID();
    // 36 characters, upper-case hexadecimal with hyphens: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string UUIDString() const;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace ns
