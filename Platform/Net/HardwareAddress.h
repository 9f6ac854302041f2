#pragma once
// The hardware (MAC) address of a network interface. The app asks for the phone's "en0"; here the interface
// is the setting platform.hardwareAddressInterface when given, else one of that very name, else the host's
// first interface that is not loopback and has a 6-byte address.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

// The step that failed, in the order the app reports them.
enum class HardwareAddressFailure {
    None,
    Interface,  // no such interface
    Size,       // the interface list could not be asked for
    Buffer,     // no memory for the list
    Read,       // the interface has no 6-byte hardware address
};

struct HardwareAddress {
    std::array<std::uint8_t, 6> bytes{};
    HardwareAddressFailure failure = HardwareAddressFailure::None;
    bool ok() const { return failure == HardwareAddressFailure::None; }
};

HardwareAddress hardwareAddressOfInterface(std::string_view name);

}  // namespace net
