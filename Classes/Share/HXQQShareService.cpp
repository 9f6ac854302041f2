/*
 * Connects the share engine to QQ. registerApplication creates the TencentOAuth login object, and
 * login asks it for the listed permissions. Its callbacks store the session in QQManager and post
 * a login notification. shareMessage builds a QQ news object from the message's title, summary,
 * link and icon, sends it, and turns an error code into an alert.
 */
#include "Share/HXQQShareService.h"

#include "Foundation/Thread.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXShareServiceType.h"
#include "Share/HXShareSettings.h"
#include "Share/QQManager.h"
#include "UIKit/AlertView.h"
#include "Utility/NSStringExtension.h"

HXShareServiceInfoPtr HXQQShareService::serviceInfo() const {
    return HXShareServiceInfo::serviceInfoWithType(HXShareServiceTypeQQ, "QQ", "share_panel_qq.png",
                                                   "share_panel_qq_hl.png");
}

bool HXQQShareService::isAvailable() const {
    // Both the QQ app and its single-sign-on login are required; otherwise shareMessage does
    // nothing.
    return kits::TencentOAuth::isInstalled() && kits::TencentOAuth::supportsSSOLogin();
}

void HXQQShareService::registerApplication() {
    NS_ASSERT_MAIN_THREAD();
    // The login object must not keep the service alive: the registry does.
    std::weak_ptr<kits::TencentSessionDelegate> receiver =
        std::dynamic_pointer_cast<HXQQShareService>(weak_from_this().lock());
    // Must run before login, which does nothing while there is no login object.
    loginObject_ = kits::TencentOAuth::create(HXShareSettings::qqAppId(), receiver);
}

bool HXQQShareService::handleOpenURL(const std::string& url) {
    NS_ASSERT_MAIN_THREAD();
    return kits::TencentOAuth::handleOpenURL(url);
}

const std::vector<std::string>& HXQQShareService::permissions() {
    // Built once and kept for the process; login passes the same list each time.
    static const std::vector<std::string> list{"get_simple_userinfo", "add_t", "add_pic_t"};
    return list;
}

void HXQQShareService::login() {
    NS_ASSERT_MAIN_THREAD();
    if (loginObject_) loginObject_->authorize(permissions());
}

std::string HXQQShareService::titleWithShareData(const HXShareMessagePtr& message) const {
    // A null message gives an empty title.
    return message ? message->sessionTitle() : std::string();
}

std::optional<std::string> HXQQShareService::descriptionWithShareData(
    const HXShareMessagePtr& message) const {
    return message ? message->sessionSummary() : std::nullopt;
}

int HXQQShareService::sendReq(const std::shared_ptr<kits::SendMessageToQQReq>& request) {
    return kits::QQApiInterface::sendReq(request);
}

void HXQQShareService::shareMessage(const HXShareMessagePtr& message) {
    NS_ASSERT_MAIN_THREAD();
    if (!isAvailable() || !message) return;
    const std::string title =
        NSStringExtension::subStringToCharacterNumber(titleWithShareData(message), kTitleWeight);
    const std::string description = NSStringExtension::subStringToCharacterNumber(
        descriptionWithShareData(message).value_or(""), kDescriptionWeight);
    // The preview stays empty when the message has no icon or the icon gives no PNG.
    ns::Data preview;
    if (auto icon = message->imageIcon())
        if (auto png = icon->PNGRepresentation()) preview = std::move(*png);
    // An absent link becomes an empty address.
    auto news = kits::QQApiNewsObject::objectWithURL(message->linkUrl().value_or(""), title, description,
                                                     std::move(preview));
    news->cflag = kNewsFlags;
    handleSendResult(sendReq(kits::SendMessageToQQReq::reqWithContent(news)));
}

std::optional<std::string> HXQQShareService::alertMessageForSendResult(int code) {
    switch (code) {
        case kits::EQQAPISENDFAILD:
            return "发送失败";
        case kits::EQQAPIQQNOTINSTALLED:
            return "未安装手Q";
        case kits::EQQAPIQQNOTSUPPORTAPI:
            return "API接口不支持";
        case kits::EQQAPIMESSAGETYPEINVALID:
        case kits::EQQAPIMESSAGECONTENTNULL:
        case kits::EQQAPIMESSAGECONTENTINVALID:
            // The three invalid-message codes share one text.
            return "发送参数错误";
        case kits::EQQAPIAPPNOTREGISTED:
            return "App未注册";
        default:
            // Any other code gives no message, so handleSendResult shows nothing.
            return std::nullopt;
    }
}

void HXQQShareService::handleSendResult(int code) {
    auto message = alertMessageForSendResult(code);
    if (!message) return;
    auto alert = std::make_shared<ui::AlertView>(std::string("Error"), message,
                                                 std::weak_ptr<ui::AlertViewDelegate>(), std::string("取消"));
    alert->show();
}

void HXQQShareService::tencentDidLogin() {
    NS_ASSERT_MAIN_THREAD();
    // A login callback without a login object, or with an empty token, counts as a failure.
    if (!loginObject_ || loginObject_->accessToken().empty()) {
        HXShareServiceHandler::postNotificationName(HXShareServiceDidFailToLoginNotification,
                                                    HXShareServiceTypeQQ);
        return;
    }
    // The session is stored before the notification so that listeners read the new token, id and
    // expiry.
    auto manager = QQManager::shareManager();
    manager->setOpenId(loginObject_->openId());
    manager->setAccessToken(loginObject_->accessToken());
    manager->setExpirationDate(loginObject_->expirationDate());
    HXShareServiceHandler::postNotificationName(HXShareServiceDidLoginNotification, HXShareServiceTypeQQ);
}

void HXQQShareService::tencentDidNotLogin(bool cancelled) {
    NS_ASSERT_MAIN_THREAD();
    // A cancelled login and a failed one post different notifications, both tagged as QQ.
    HXShareServiceHandler::postNotificationName(
        cancelled ? HXShareServiceDidCancelLoginNotification : HXShareServiceDidFailToLoginNotification,
        HXShareServiceTypeQQ);
}
