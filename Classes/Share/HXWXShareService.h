#pragma once
// The WeChat services' common base: registers the app id with the WeChat kit and receives the kit's callbacks
// for opened URLs. Not registered itself; the friends (2) and Moments (4) services derive from it.

#include <string>

#include "Kits/WXApi.h"
#include "Share/HXShareService.h"

class HXWXShareService : public HXShareService,
                         public HXShareServiceRegisterApplication,
                         public HXShareServiceHandleOpenURL,
                         public kits::WXApiDelegate {
public:
    static std::shared_ptr<HXWXShareService> service() { return std::make_shared<HXWXShareService>(); }

    void registerApplication() override;
    bool handleOpenURL(const std::string& url) override;

    // WeChat asking for a message, handing one to show, or answering a send: none of them needs anything from
    // the app.
    void onReq(const kits::BaseReq& request) override;
    void onResp(const kits::BaseResp& response) override;
};
