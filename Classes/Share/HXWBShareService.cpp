#include "Share/HXWBShareService.h"

#include <mutex>

#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXShareServiceType.h"
#include "Share/HXShareSettings.h"
#include "Share/HXShareViewController.h"
#include "Share/WeiboAPI.h"
#include "Share/WeiboManager.h"
#include "Widgets/HXFullMask.h"

std::shared_ptr<HXWBShareService> HXWBShareService::service() {
    static std::shared_ptr<HXWBShareService> instance;
    static std::once_flag once;
    std::call_once(once, [] {
        instance.reset(new HXWBShareService());
        instance->observeProfileNotifications();
    });
    return instance;
}

void HXWBShareService::observeProfileNotifications() {
    // The instance lives for the process, so these registrations are never removed.
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(static_cast<const void*>(this), WeiboManagerDidGetUserInfoFailed, nullptr,
                       [](const ns::Notification&) {
                           HXShareServiceHandler::postNotificationName(
                               HXShareServiceDidFailToLoadUserInfoNotification, HXShareServiceTypeWB);
                       });
    center.addObserver(static_cast<const void*>(this), WeiboManagerDidGetUserInfoSuccess, nullptr,
                       [this](const ns::Notification&) { postUserInfo(); });
}

HXShareServiceInfoPtr HXWBShareService::serviceInfo() const {
    return HXShareServiceInfo::serviceInfoWithType(HXShareServiceTypeWB, "新浪微博", "share_sina_weibo.png",
                                                   "share_panel_weibo_hl.png");
}

bool HXWBShareService::isAvailable() const {
    return true;
}

void HXWBShareService::registerApplication() {
    HX_ASSERT_MAIN_THREAD();
    kits::WeiboSDK::registerApp(HXShareSettings::sinaWeiboAppKey());
}

bool HXWBShareService::handleOpenURL(const std::string& url) {
    HX_ASSERT_MAIN_THREAD();
    return kits::WeiboSDK::handleOpenURL(url, this);
}

void HXWBShareService::login() {
    auto request = kits::AuthorizeRequest::request();
    request->redirectURI = HXShareSettings::sinaWeiboRedirectURI();
    request->scope = "email";
    kits::WeiboSDK::sendRequest(request);
}

bool HXWBShareService::logout() {
    WeiboManager::shareWeiboManager()->loginOut();
    return true;
}

bool HXWBShareService::isValid() {
    return WeiboManager::shareWeiboManager()->isAuthValid();
}

void HXWBShareService::loadUserInfo() {
    auto manager = WeiboManager::shareWeiboManager();
    if (!manager->hasUserInfo()) {
        manager->loadUserInfoFromInternet();
        return;
    }
    HXShareServiceHandler::postNotificationName(
        HXShareServiceDidLoadUserInfoNotification, HXShareServiceTypeWB,
        HXShareServiceUserInfo::userInfoWithName(manager->userScreenName(), manager->iconUrl()));
}

void HXWBShareService::postUserInfo() {
    auto manager = WeiboManager::shareWeiboManager();
    auto info = HXShareServiceUserInfo::userInfoWithName(manager->userScreenName(), manager->iconUrl());
    info->setDescription(manager->userDescription());
    HXShareServiceHandler::postNotificationName(HXShareServiceDidLoadUserInfoNotification,
                                                HXShareServiceTypeWB, info);
}

void HXWBShareService::shareMessage(const HXShareMessagePtr& message) {
    presentShareViewController(nullptr, message);
}

void HXWBShareService::presentShareViewController(const std::shared_ptr<ui::ViewController>& /*ignored*/,
                                                  const HXShareMessagePtr& message) {
    // The navigation stack presents when it is the window's root; either way that is the window's root.
    auto window = HXFullMask::keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return;
    root->presentViewController(HXShareViewController::initWithServiceType(HXShareServiceTypeWB, message),
                                true);
}

bool HXWBShareService::isGif(const std::string& url) {
    return ns::hasSuffix(ns::lowercaseString(url), ".gif");
}

std::optional<std::string> HXWBShareService::resizeImageUrl(const std::optional<std::string>& url) {
    if (!url || isGif(*url)) return std::nullopt;
    return url;
}

void HXWBShareService::shareMessageInApp(const HXShareMessagePtr& message) {
    auto manager = WeiboManager::shareWeiboManager();
    if (!message || !manager->isAuthValid()) return;
    manager->shareWeiboText(
        message->content(), resizeImageUrl(message->imageUrl()), message->image(),
        [](const ns::Value& /*result*/, const std::string& url) {
            if (!WeiboAPI::isShareApi(url)) return;
            HXShareServiceHandler::postNotificationName(HXShareServiceDidShareMessageNotification,
                                                        HXShareServiceTypeWB);
        },
        [](const std::optional<std::string>& errorText, const std::optional<ns::Error>& /*error*/,
           const std::string& url) {
            if (!WeiboAPI::isShareApi(url)) return;
            // The client reports an error object, never the revoking code 5, so a failure never revokes here.
            ns::Dictionary payload{{HXShareServiceRevokeKey, false},
                                   {HXShareServiceErrorDescriptionKey, errorText.value_or("")}};
            HXShareServiceHandler::postNotificationName(HXShareServiceDidFailToShareMessageNotification,
                                                        HXShareServiceTypeWB, ns::Value(std::move(payload)));
        });
}

void HXWBShareService::didReceiveWeiboRequest(const kits::BaseRequest& /*request*/) {}

void HXWBShareService::didReceiveWeiboResponse(const kits::BaseResponse& response) {
    const auto* authorize = dynamic_cast<const kits::AuthorizeResponse*>(&response);
    if (!authorize) return;
    switch (authorize->statusCode) {
        case kits::WeiboSDKResponseStatusCodeSuccess:
            WeiboManager::shareWeiboManager()->saveAccessToken(authorize->accessToken, authorize->userID,
                                                               authorize->expirationDate);
            HXShareServiceHandler::postNotificationName(HXShareServiceDidLoginNotification,
                                                        HXShareServiceTypeWB);
            break;
        case kits::WeiboSDKResponseStatusCodeAuthDeny:
            HXShareServiceHandler::postNotificationName(HXShareServiceDidFailToLoginNotification,
                                                        HXShareServiceTypeWB);
            break;
        case kits::WeiboSDKResponseStatusCodeUserCancel:
            HXShareServiceHandler::postNotificationName(HXShareServiceDidCancelLoginNotification,
                                                        HXShareServiceTypeWB);
            break;
        default:
            break;
    }
}
