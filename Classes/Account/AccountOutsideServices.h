#pragma once
// What the account screens need of the share services (Share, a library below this one): starting an outside
// login, whether a service is offered, which service a share notification speaks of, the id and token an
// outside login left, and the microblog token while its authorisation is valid. The app delegate installs
// the hook once at launch; without it, or with a member left empty, the service answers as if it were absent.
// Main thread.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Foundation/Hook.h"
#include "Foundation/NotificationCenter.h"

struct AccountOutsideServices {
    // The account id and access token of an outside login.
    using Account = std::pair<std::string, std::string>;

    std::function<void(int serviceType)> loginForServiceType;
    std::function<bool(int serviceType)> isAvailableForServiceType;
    std::function<int(const ns::Notification& notification)> serviceTypeForNotification;
    std::function<std::optional<Account>(int serviceType)> accountForServiceType;
    std::function<std::optional<std::string>()> validWeiboAccessToken;
    // The names of the share services' login notifications.
    std::string didLoginNotificationName;
    std::string didFailToLoginNotificationName;

    // Answers the services the app put together.
    static ns::Hook<AccountOutsideServices()>& provider();
    // The installed services, or none.
    static AccountOutsideServices current();
};
