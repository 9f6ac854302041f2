/*
 * Posts a service's notifications and stores its keychain items. Every posting overload funnels
 * into the four-argument form taking an ns::Value. That form builds the userInfo dictionary of
 * name, type and optional payload. The read helpers take those same three keys back out of a
 * notification. The keychain helpers turn a type and domain into one service name and pass the key
 * as the account. Only the user name is stored for user info.
 */
#include "Share/HXShareServiceHandler.h"

#include "Foundation/Thread.h"
#include "Kits/Keychain.h"
#include "Widgets/TipHandler.h"

namespace {

// How long showMessage keeps its toast on screen.
constexpr double kShowMessageSeconds = 1.5;

}  // namespace

void HXShareServiceHandler::postNotificationName(const std::string& name, ns::NotificationObject object,
                                                 int serviceType, const ns::Value& userInfo) {
    NS_ASSERT_MAIN_THREAD();
    ns::Dictionary info{{HXShareServiceNotificationNameKey, name}, {HXShareServiceTypeKey, serviceType}};
    // A nil payload adds no entry, so userInfoForNotification then finds nothing under the payload
    // key.
    if (!userInfo.isNil()) info.set(HXShareServiceUserInfoKey, userInfo);
    ns::NotificationCenter::defaultCenter().post(name, std::move(object), std::move(info));
}

void HXShareServiceHandler::postNotificationName(const std::string& name, int serviceType,
                                                 const ns::Value& userInfo) {
    NS_ASSERT_MAIN_THREAD();
    // A null object is passed, which matches the nil object the screens expect.
    postNotificationName(name, nullptr, serviceType, userInfo);
}

void HXShareServiceHandler::postNotificationName(const std::string& name, int serviceType) {
    NS_ASSERT_MAIN_THREAD();
    postNotificationName(name, nullptr, serviceType, ns::Value());
}

void HXShareServiceHandler::postNotificationName(const std::string& name, ns::NotificationObject object,
                                                 int serviceType,
                                                 const HXShareServiceUserInfoPtr& shareServiceUserInfo) {
    NS_ASSERT_MAIN_THREAD();
    // A null user info becomes a nil value, so the notification goes out with no payload entry.
    postNotificationName(name, std::move(object), serviceType,
                         shareServiceUserInfo ? ns::Value(shareServiceUserInfo) : ns::Value());
}

void HXShareServiceHandler::postNotificationName(const std::string& name, int serviceType,
                                                 const HXShareServiceUserInfoPtr& shareServiceUserInfo) {
    NS_ASSERT_MAIN_THREAD();
    postNotificationName(name, nullptr, serviceType, shareServiceUserInfo);
}

int HXShareServiceHandler::serviceTypeForNotification(const ns::Notification& notification) {
    return notification.userInfo[HXShareServiceTypeKey].intValue();
}

ns::Value HXShareServiceHandler::userInfoForNotification(const ns::Notification& notification) {
    return notification.userInfo[HXShareServiceUserInfoKey];
}

HXShareServiceUserInfoPtr HXShareServiceHandler::shareServiceUserInfoForNotification(
    const ns::Notification& notification) {
    // Returns none when the payload is missing or is not an HXShareServiceUserInfo, such as a
    // dictionary.
    return notification.userInfo[HXShareServiceUserInfoKey].objectAs<HXShareServiceUserInfo>();
}

std::optional<std::string> HXShareServiceHandler::nameForNotification(const ns::Notification& notification) {
    return notification.userInfo[HXShareServiceNotificationNameKey].text();
}

const ns::NotificationObject& HXShareServiceHandler::objectForNotification(
    const ns::Notification& notification) {
    // The reference points into the notification and is valid only as long as the notification
    // lives.
    return notification.object;
}

std::string HXShareServiceHandler::serviceNameForServiceType(int serviceType, const std::string& domain) {
    // For example, type 3 and domain "token" give
    // "HXShareKitKeychainServiceName_HXShareKitKeychainServiceID_3_token". Each type-and-domain
    // pair therefore gets its own keychain service.
    return std::string("HXShareKitKeychainServiceName_HXShareKitKeychainServiceID_") +
           std::to_string(serviceType) + "_" + domain;
}

std::optional<std::string> HXShareServiceHandler::valueForKey(const std::string& key, int serviceType,
                                                              const std::string& domain) {
    return kits::Keychain::read(key, serviceNameForServiceType(serviceType, domain));
}

bool HXShareServiceHandler::storeValue(const std::optional<std::string>& value, const std::string& key,
                                       int serviceType, const std::string& domain) {
    return kits::Keychain::store(value, key, serviceNameForServiceType(serviceType, domain), true);
}

bool HXShareServiceHandler::removeValueForKey(const std::string& key, int serviceType,
                                              const std::string& domain) {
    return kits::Keychain::remove(key, serviceNameForServiceType(serviceType, domain));
}

HXShareServiceUserInfoPtr HXShareServiceHandler::userInfoForServiceType(int serviceType,
                                                                        const std::string& domain) {
    auto name = valueForKey(kHXShareServiceUserInfo_UserName, serviceType, domain);
    // Without a stored name there is no user info at all. When one exists, only the name comes
    // back.
    if (!name) return nullptr;
    return HXShareServiceUserInfo::userInfoWithName(name);
}

bool HXShareServiceHandler::storeUserInfo(const HXShareServiceUserInfoPtr& userInfo, int serviceType,
                                          const std::string& domain) {
    // Only the user name is written; a null user info passes no value to storeValue.
    return storeValue(userInfo ? userInfo->userName() : std::nullopt, kHXShareServiceUserInfo_UserName,
                      serviceType, domain);
}

bool HXShareServiceHandler::removeUserInfoForServiceType(int serviceType, const std::string& domain) {
    return removeValueForKey(kHXShareServiceUserInfo_UserName, serviceType, domain);
}

void HXShareServiceHandler::showMessage(const std::optional<std::string>& message) {
    NS_ASSERT_MAIN_THREAD();
    // Forwards the optional text as it is, for kShowMessageSeconds.
    TipHandler::showTipOnlyTextWithNsstring(message, kShowMessageSeconds);
}
