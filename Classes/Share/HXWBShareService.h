#pragma once
// The Sina Weibo service (type 1): one instance for the process, always offered, registered with the Sina
// Weibo kit's app key at launch, and the receiver of the kit's answers to opened URLs.

#include <memory>
#include <string>

#include "Foundation/Value.h"
#include "Kits/WeiboSDK.h"
#include "Share/HXShareService.h"

class HXWBShareService : public HXShareService,
                         public HXShareServiceRegisterApplication,
                         public HXShareServiceHandleOpenURL,
                         public kits::WeiboSDKDelegate {
public:
    // The one instance, made on the first call.
    static std::shared_ptr<HXWBShareService> service();

    HXShareServiceInfoPtr serviceInfo() const override;
    // Offered whether or not the Sina Weibo app is installed.
    bool isAvailable() const override;
    void registerApplication() override;
    bool handleOpenURL(const std::string& url) override;

    // The service answers no request from the Sina Weibo app.
    void didReceiveWeiboRequest(const kits::BaseRequest& request) override;

    // The pending messages; the share edit screen empties them when it goes away.
    const ns::Dictionary& messages() const { return messages_; }
    void clear() { messages_.clear(); }

private:
    HXWBShareService() = default;
    ns::Dictionary messages_;
};
