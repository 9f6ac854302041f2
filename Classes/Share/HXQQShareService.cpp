#include "Share/HXQQShareService.h"

#include "Foundation/Thread.h"
#include "Share/HXShareSettings.h"

HXShareServiceInfoPtr HXQQShareService::serviceInfo() const {
    return HXShareServiceInfo::serviceInfoWithType(HXShareServiceTypeQQ, "QQ", "share_panel_qq.png",
                                                   "share_panel_qq_hl.png");
}

bool HXQQShareService::isAvailable() const {
    return kits::TencentOAuth::isInstalled() && kits::TencentOAuth::supportsSSOLogin();
}

void HXQQShareService::registerApplication() {
    HX_ASSERT_MAIN_THREAD();
    // The login object must not keep the service alive: the registry does.
    std::weak_ptr<kits::TencentSessionDelegate> receiver =
        std::dynamic_pointer_cast<HXQQShareService>(weak_from_this().lock());
    loginObject_ = kits::TencentOAuth::create(HXShareSettings::qqAppId(), receiver);
}

bool HXQQShareService::handleOpenURL(const std::string& url) {
    HX_ASSERT_MAIN_THREAD();
    return kits::TencentOAuth::handleOpenURL(url);
}
