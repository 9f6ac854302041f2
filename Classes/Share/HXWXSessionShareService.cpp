/*
 * Gives the friends service its panel entry, its installed-app check, and the session title and
 * summary that the base's card builder reads through the virtual hooks. A null message gives an
 * empty title and no description.
 */
#include "Share/HXWXSessionShareService.h"

HXShareServiceInfoPtr HXWXSessionShareService::serviceInfo() const {
    return HXShareServiceInfo::serviceInfoWithType(HXShareServiceTypeWXSession, "微信好友",
                                                   "share_panel_wechat_session.png",
                                                   "share_panel_wechat_session_hl.png");
}

bool HXWXSessionShareService::isAvailable() const {
    return kits::WXApi::isWXAppInstalled();
}

std::string HXWXSessionShareService::titleWithShareData(const HXShareMessagePtr& message) const {
    return message ? message->sessionTitle() : std::string();
}

std::optional<std::string> HXWXSessionShareService::descriptionWithShareData(
    const HXShareMessagePtr& message) const {
    return message ? message->sessionSummary() : std::nullopt;
}
