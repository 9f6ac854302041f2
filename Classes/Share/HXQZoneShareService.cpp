#include "Share/HXQZoneShareService.h"

HXShareServiceInfoPtr HXQZoneShareService::serviceInfo() const {
    return HXShareServiceInfo::serviceInfoWithType(HXShareServiceTypeQZone, "QQ空间", "share_panel_qzone.png",
                                                   "share_panel_qzone_hl.png");
}

void HXQZoneShareService::registerApplication() {}
