#include "Share/HXTencentWBShareService.h"

#include "Share/HXShareSettings.h"

HXTencentWBShareService::HXTencentWBShareService()
    : weiboEngine_(std::make_unique<kits::TCWBEngine>(HXShareSettings::tencentWeiboAppKey(),
                                                      HXShareSettings::tencentWeiboAppSecret(),
                                                      HXShareSettings::tencentWeiboRedirectURI())) {}

HXShareServiceInfoPtr HXTencentWBShareService::serviceInfo() const {
    return HXShareServiceInfo::serviceInfoWithType(HXShareServiceTypeTencentWB, "腾讯微博",
                                                   "share_panel_qweibo.png", "share_panel_qweibo_hl.png");
}
