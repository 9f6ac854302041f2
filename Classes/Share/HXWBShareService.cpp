#include "Share/HXWBShareService.h"

#include "Foundation/Thread.h"
#include "Share/HXShareSettings.h"

std::shared_ptr<HXWBShareService> HXWBShareService::service() {
    static const std::shared_ptr<HXWBShareService> instance(new HXWBShareService());
    return instance;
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

void HXWBShareService::didReceiveWeiboRequest(const kits::BaseRequest& /*request*/) {}
