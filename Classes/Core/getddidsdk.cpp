#include "Core/getddidsdk.h"

#include <mutex>

#include "Core/CoreSettings.h"
#include "Core/NStringExtension.h"
#include "Crypto/Digest.h"
#include "Foundation/Bundle.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/UUID.h"
#include "Foundation/UserDefaults.h"
#include "Foundation/Value.h"

namespace {

ns::Value platformSetting(std::string_view key) { return ns::Bundle::main().settings()["platform"][key]; }

std::string systemVersion() { return platformSetting("systemVersion").text().value_or(""); }

// The device's identifiers come from the settings' platform group. Where a machine's settings give none, one is
// made once and kept in the user defaults, so the server keeps seeing the same device across launches.
std::string deviceIdentifier(std::string_view settingKey, const std::string& defaultsKey) {
    if (auto text = platformSetting(settingKey).text(); text && !text->empty()) return *text;
    static std::mutex lock;
    std::lock_guard guard(lock);
    ns::UserDefaults& defaults = ns::UserDefaults::standard();
    if (auto kept = defaults.stringForKey(defaultsKey); kept && !kept->empty()) return *kept;
    const std::string made = ns::UUID().UUIDString();
    defaults.setObject(ns::Value(made), defaultsKey);
    defaults.synchronize();
    return made;
}

}  // namespace

std::string getddidsdk::getUniqueStrByUUID() {
    return deviceIdentifier("advertisingIdentifier", "DQPlatformAdvertisingIdentifier");
}

std::string getddidsdk::getUniqueStrBySharedId() {
    return deviceIdentifier("sharedIdentifier", "DQPlatformSharedIdentifier");
}

std::string getddidsdk::md5(std::string_view text) { return crypto::md5Hex(text.substr(0, text.find('\0'))); }

std::string getddidsdk::getTime() {
    // Made on first use and kept; it follows the device zone current at each use.
    static const ns::DateFormatter formatter("YYYYMMdd");
    return formatter.stringFromDate(ns::Date::now());
}

bool getddidsdk::CanUseSharedId() { return ns::leadingInteger(systemVersion()) < 7; }

std::string getddidsdk::Did() { return md5(CanUseSharedId() ? getUniqueStrBySharedId() : getUniqueStrByUUID()); }

std::string getddidsdk::Checkid() { return md5(Did() + getTime() + CoreSettings::deviceIdCheckText()); }

std::string getddidsdk::DeviceId() {
    const std::string did = Did();
    const std::string check = md5(did + getTime() + CoreSettings::deviceIdCheckText());
    return did + check.substr(24);
}

std::string getddidsdk::oldDeviceId() { return CanUseSharedId() ? getUniqueStrBySharedId() : DeviceId(); }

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
