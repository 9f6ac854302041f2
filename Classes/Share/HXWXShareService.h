#pragma once
// The WeChat services' common base: registers the app id with the WeChat kit and receives the kit's callbacks
// for opened URLs. Not registered itself; the friends (2) and Moments (4) services derive from it.
// Main thread (debug builds check it).

#include <optional>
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
    // A web-page card for the service's scene; WeChat's answer is not reported.
    void shareMessage(const HXShareMessagePtr& message) override;

    // The card: the title cut to 236 and the description to 492 UTF-16 units (never inside a character),
    // the thumbnail of the message, the link as the page address.
    std::shared_ptr<kits::MediaMessage> newsMessageWithShareData(const HXShareMessagePtr& message) const;
    virtual std::string titleWithShareData(const HXShareMessagePtr& message) const;
    virtual std::optional<std::string> descriptionWithShareData(const HXShareMessagePtr& message) const;
    virtual int weixinScene() const { return kits::WXSceneSession; }
    static ui::ImagePtr defaultImage();

    static constexpr std::size_t kTitleLimit = 236;
    static constexpr std::size_t kDescriptionLimit = 492;

    // WeChat asking for a message, handing one to show, or answering a send: none of them needs anything from
    // the app.
    void onReq(const kits::BaseReq& request) override;
    void onResp(const kits::BaseResp& response) override;
};
