#include "Core/getddidsdk.h"

#include <mutex>

#include "Core/CoreSettings.h"
#include "Core/NStringExtension.h"
#include "Crypto/Digest.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/TextHelpers.h"
#include "UIKit/Device.h"

namespace {

// The device's own facts: the same system version and identifiers every other part of the app sees.
std::string systemVersion() {
    return ui::Device::currentDevice().systemVersion();
}

}  // namespace

std::string getddidsdk::getUniqueStrByUUID() {
    return ui::Device::currentDevice().advertisingIdentifier();
}

// The vendor identifier is the device's identifier shared between apps.
std::string getddidsdk::getUniqueStrBySharedId() {
    return ui::Device::currentDevice().identifierForVendor();
}

std::string getddidsdk::md5(std::string_view text) {
    return crypto::md5Hex(text.substr(0, text.find('\0')));
}

std::string getddidsdk::getTime() {
    // Made on first use and kept; it follows the device zone current at each use.
    static const ns::DateFormatter formatter("YYYYMMdd");
    return formatter.stringFromDate(ns::Date::now());
}

bool getddidsdk::CanUseSharedId() {
    return ns::leadingInteger(systemVersion()) < 7;
}

std::string getddidsdk::Did() {
    return md5(CanUseSharedId() ? getUniqueStrBySharedId() : getUniqueStrByUUID());
}

std::string getddidsdk::Checkid() {
    return md5(Did() + getTime() + CoreSettings::deviceIdCheckText());
}

std::string getddidsdk::DeviceId() {
    const std::string did = Did();
    const std::string check = md5(did + getTime() + CoreSettings::deviceIdCheckText());
    return did + check.substr(24);
}

std::string getddidsdk::oldDeviceId() {
    return CanUseSharedId() ? getUniqueStrBySharedId() : DeviceId();
}

std::string getddidsdk::adID() {
    static std::once_flag once;
    static std::string value;
    std::call_once(once, [] {
        std::string source;
        if (ns::compareVersions(systemVersion(), "7.0") != ns::NSOrderedAscending) {
            source = getUniqueStrByUUID();
        } else {
            source = NStringExtension::getMacAddress();
        }
        value = md5(source);
    });
    return value;
}
