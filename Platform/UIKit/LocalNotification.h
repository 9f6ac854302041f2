#pragma once
// A local notification the app schedules; delivered back to the delegate by the host or a test.

#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"

namespace ui {

class LocalNotification : public ns::Object {
public:
    std::string className() const override { return "UILocalNotification"; }

    std::optional<ns::Date> fireDate;
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    long applicationIconBadgeNumber = 0;
    long repeatInterval = 0;
    ns::Dictionary userInfo;
};

using LocalNotificationPtr = std::shared_ptr<LocalNotification>;

inline constexpr const char* UILocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

}  // namespace ui
