/*
 * Finds a network interface's 6-byte hardware address in the list that getifaddrs returns. An
 * interface name is chosen by preference: a non-empty configured setting, then the asked-for name,
 * then the first non-loopback packet interface with a 6-byte address. That name is checked for
 * existence, and the address is copied from its AF_PACKET entry. The result holds either the bytes
 * or the step that failed, and the list is freed on every path once it exists.
 */
#include "Net/HardwareAddress.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "Foundation/Bundle.h"

namespace net {

HardwareAddress hardwareAddressOfInterface(std::string_view name) {
    HardwareAddress result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        // A failed getifaddrs returns before any list exists, so there is nothing to free here.
        result.failure = errno == ENOMEM ? HardwareAddressFailure::Buffer : HardwareAddressFailure::Size;
        return result;
    }
    const auto setting = ns::Bundle::main().settings()["platform"]["hardwareAddressInterface"].text();
    // The list has an entry per interface and address family; only the AF_PACKET entry carries a
    // sockaddr_ll with the link-layer address.
    auto packetEntry = [list](std::string_view interface) -> const sockaddr_ll* {
        for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_PACKET && interface == entry->ifa_name) {
                return reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            }
        }
        return nullptr;
    };
    auto exists = [list](std::string_view interface) {
        for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            if (interface == entry->ifa_name) {
                return true;
            }
        }
        return false;
    };

    std::optional<std::string> chosen;
    // A non-empty setting is used as given even if no interface has that name; the check below
    // then reports Interface instead of falling back.
    if (setting && !setting->empty()) {
        chosen = *setting;
    } else if (exists(name)) {
        chosen = std::string(name);
    } else {
        for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_PACKET &&
                !(entry->ifa_flags & IFF_LOOPBACK) &&
                reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr)->sll_halen == 6) {
                chosen = entry->ifa_name;
                break;
            }
        }
    }

    if (!chosen || !exists(*chosen)) {
        result.failure = HardwareAddressFailure::Interface;
    } else if (const sockaddr_ll* link = packetEntry(*chosen); !link || link->sll_halen != 6) {
        result.failure = HardwareAddressFailure::Read;
    } else {
        std::memcpy(result.bytes.data(), link->sll_addr, 6);
    }
    freeifaddrs(list);
    return result;
}

}  // namespace net
