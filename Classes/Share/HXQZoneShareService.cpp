/*
 * Gives the QQ card's path its QZone variant: the same hand-over, sent to QZone, with the
 * message's timeline title and summary in place of the QQ texts.
 */
#include "Share/HXQZoneShareService.h"

#include "Share/HXShareServiceType.h"

HXShareServiceInfoPtr HXQZoneShareService::serviceInfo() const {
    return HXShareServiceInfo::serviceInfoWithType(HXShareServiceTypeQZone, "QQ空间", "share_panel_qzone.png",
                                                   "share_panel_qzone_hl.png");
}

// Registers nothing, so loginObject stays null for this service.
void HXQZoneShareService::registerApplication() {}

int HXQZoneShareService::sendReq(const std::shared_ptr<kits::SendMessageToQQReq>& request) {
    return kits::QQApiInterface::SendReqToQZone(request);
}

// A null message gives an empty title here and no description below.
std::string HXQZoneShareService::titleWithShareData(const HXShareMessagePtr& message) const {
    return message ? message->timelineTitle() : std::string();
}

std::optional<std::string> HXQZoneShareService::descriptionWithShareData(
    const HXShareMessagePtr& message) const {
    return message ? message->timelineSummary() : std::nullopt;
}
