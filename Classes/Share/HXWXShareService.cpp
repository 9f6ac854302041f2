#include "Share/HXWXShareService.h"

#include "Foundation/Thread.h"
#include "Share/HXShareSettings.h"

void HXWXShareService::registerApplication() {
    HX_ASSERT_MAIN_THREAD();
    kits::WXApi::registerApp(HXShareSettings::wechatAppId());
}

bool HXWXShareService::handleOpenURL(const std::string& url) {
    HX_ASSERT_MAIN_THREAD();
    return kits::WXApi::handleOpenURL(url, this);
}

void HXWXShareService::onReq(const kits::BaseReq& /*request*/) {}

void HXWXShareService::onResp(const kits::BaseResp& /*response*/) {}
