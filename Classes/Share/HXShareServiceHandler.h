#pragma once
// The hub every share service reports through: notifications on the default centre with a nil object and a
// userInfo of the notification's name, the service type and, when there is one, the payload. Screens observe
// these and never hold a service. Also the keychain items of a service. Main thread (debug builds check it
// where a notification is posted or a message shown): posting runs the observers on the calling thread.

#include <optional>
#include <string>

#include "Foundation/NotificationCenter.h"
#include "Foundation/Value.h"
#include "Share/HXShareServiceUserInfo.h"

inline constexpr const char* HXShareServiceDidLoginNotification = "HXShareServiceDidLoginNotification";
inline constexpr const char* HXShareServiceDidFailToLoginNotification =
    "HXShareServiceDidFailToLoginNotification";
inline constexpr const char* HXShareServiceDidCancelLoginNotification =
    "HXShareServiceDidCancelLoginNotification";
inline constexpr const char* HXShareServiceDidShareMessageNotification =
    "HXShareServiceDidShareMessageNotification";
inline constexpr const char* HXShareServiceDidFailToShareMessageNotification =
    "HXShareServiceDidFailToShareMessageNotification";
inline constexpr const char* HXShareServiceDidLoadUserInfoNotification =
    "HXShareServiceDidLoadUserInfoNotification";
inline constexpr const char* HXShareServiceDidFailToLoadUserInfoNotification =
    "HXShareServiceDidFailToLoadUserInfoNotification";
inline constexpr const char* HXShareServiceDidLogoutNotification = "HXShareServiceDidLogoutNotification";

inline constexpr const char* HXShareServiceNotificationNameKey = "HXShareServiceNotificationNameKey";
inline constexpr const char* HXShareServiceTypeKey = "HXShareServiceTypeKey";
inline constexpr const char* HXShareServiceUserInfoKey = "HXShareServiceUserInfoKey";
// The share-failure payload.
inline constexpr const char* HXShareServiceErrorDescriptionKey = "HXShareServiceErrorDescriptionKey";
inline constexpr const char* HXShareServiceRevokeKey = "HXShareServiceRevokeKey";

class HXShareServiceHandler {
public:
    // The text as a toast for 1.5 s; none shows nothing.
    static void showMessage(const std::optional<std::string>& message);

    // The payload may be missing (no payload entry), a dictionary or an HXShareServiceUserInfo.
    static void postNotificationName(const std::string& name, ns::NotificationObject object, int serviceType,
                                     const ns::Value& userInfo);
    static void postNotificationName(const std::string& name, int serviceType, const ns::Value& userInfo);
    static void postNotificationName(const std::string& name, int serviceType);
    static void postNotificationName(const std::string& name, ns::NotificationObject object, int serviceType,
                                     const HXShareServiceUserInfoPtr& shareServiceUserInfo);
    static void postNotificationName(const std::string& name, int serviceType,
                                     const HXShareServiceUserInfoPtr& shareServiceUserInfo);

    // 0 when the notification carries no type.
    static int serviceTypeForNotification(const ns::Notification& notification);
    static ns::Value userInfoForNotification(const ns::Notification& notification);
    static HXShareServiceUserInfoPtr shareServiceUserInfoForNotification(
        const ns::Notification& notification);
    static std::optional<std::string> nameForNotification(const ns::Notification& notification);
    static const ns::NotificationObject& objectForNotification(const ns::Notification& notification);

    // Keychain items of a service: the service name is
    // "HXShareKitKeychainServiceName_HXShareKitKeychainServiceID_<type>_<domain>", the account the key.
    static std::string serviceNameForServiceType(int serviceType, const std::string& domain);
    static std::optional<std::string> valueForKey(const std::string& key, int serviceType,
                                                  const std::string& domain);
    static bool storeValue(const std::optional<std::string>& value, const std::string& key, int serviceType,
                           const std::string& domain);
    static bool removeValueForKey(const std::string& key, int serviceType, const std::string& domain);
    // The user name alone, under the account "kHXShareServiceUserInfo_UserName".
    static HXShareServiceUserInfoPtr userInfoForServiceType(int serviceType, const std::string& domain);
    static bool storeUserInfo(const HXShareServiceUserInfoPtr& userInfo, int serviceType,
                              const std::string& domain);
    static bool removeUserInfoForServiceType(int serviceType, const std::string& domain);
};
