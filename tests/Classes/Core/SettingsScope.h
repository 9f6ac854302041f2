#pragma once
// Lays a partial settings document over the bundle's for one test and takes it away afterwards.

#include "Foundation/Bundle.h"
#include "Foundation/JSONSerialization.h"

namespace core_testing {

class SettingsScope {
public:
    explicit SettingsScope(std::string_view json) {
        ns::Bundle::setSettingsOverride(ns::JSONSerialization::JSONObjectWithData(json));
    }
    ~SettingsScope() { ns::Bundle::setSettingsOverride(std::nullopt); }
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;
};

// The settings the core's tests run with: the server's cipher key and a fixed device.
inline constexpr std::string_view kTestSettings = R"({
    "api": {"requestCipherKey": "12345678", "scramblerKey": "6F9619FF-8B86-D011-B42D-00C04FC964FF",
            "deviceIdCheckText": "abcdefgh"},
    "platform": {"systemVersion": "7.0", "advertisingIdentifier": "1E2DFA89-496A-47FD-9941-DF1FC4E6484A",
                 "identifierForVendor": "0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9",
                 "timeZone": "Asia/Shanghai", "locale": "zh_CN", "firstWeekday": 2, "minimumDaysInFirstWeek": 4}
})";

}  // namespace core_testing
