/*
 * Gives the Moments service its panel entry, an availability check that also requires the kit's
 * interface support, and the timeline title and summary for the base's card. A null message yields
 * an empty title and no description, and registration is an empty override.
 */
#include "Share/HXWXTimelineShareService.h"

HXShareServiceInfoPtr HXWXTimelineShareService::serviceInfo() const {
    return HXShareServiceInfo::serviceInfoWithType(HXShareServiceTypeWXTimeline, "微信朋友圈",
                                                   "share_panel_wechat_timeline.png",
                                                   "share_panel_wechat_timeline_hl.png");
}

bool HXWXTimelineShareService::isAvailable() const {
    return kits::WXApi::isWXAppInstalled() && kits::WXApi::isWXAppSupportApi();
}

void HXWXTimelineShareService::registerApplication() {}

std::string HXWXTimelineShareService::titleWithShareData(const HXShareMessagePtr& message) const {
    return message ? message->timelineTitle() : std::string();
}

std::optional<std::string> HXWXTimelineShareService::descriptionWithShareData(
    const HXShareMessagePtr& message) const {
    return message ? message->timelineSummary() : std::nullopt;
}
