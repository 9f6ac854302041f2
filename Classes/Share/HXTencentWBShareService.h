#pragma once
// Tencent Weibo (type 32): posts a status with a picture address through the kit's engine and logs an
// account in through the app's own authorisation screen. Never registered by the app, so never on the share
// board; the share edit screen reaches it through the engine, which keeps one instance. Every outcome is
// posted as the share notifications of type 32. Main thread (debug builds check it).
//
// The engine's login and its answers to the authorisation screen are the app's own, done here for the
// engine this service owns: the screen is recognised as having reached the redirect only when its scheme,
// host and path are the settings' redirect address and the fragment brings back the state sent with the
// request; only then does the fragment go to the kit.

#include <memory>
#include <optional>
#include <string>

#include "Kits/TCWBEngine.h"
#include "Share/HXAuthorizeViewController.h"
#include "Share/HXShareService.h"

class HXTencentWBShareService : public HXShareService,
                                public HXShareServiceLogin,
                                public HXShareServiceLogout,
                                public HXShareServiceIsValid,
                                public HXShareServiceSetRootViewController,
                                public HXShareServiceLoadUserInfo,
                                public HXAuthorizeViewControllerDelegate {
public:
    static std::shared_ptr<HXTencentWBShareService> service() {
        return std::make_shared<HXTencentWBShareService>();
    }
    HXTencentWBShareService();

    HXShareServiceInfoPtr serviceInfo() const override;
    void shareMessage(const HXShareMessagePtr& message) override;
    void login() override;
    // Posts the logout notice first, then answers the kit.
    bool logout() override;
    bool isValid() override;
    void setRootViewController(const std::shared_ptr<ui::ViewController>& controller) override;
    void loadUserInfo() override;

    void loginDidSucceed();
    // None: the user cancelled.
    void loginDidFailWithError(const std::optional<ns::Error>& error);
    void postDidSucceed(const ns::Value& result);
    // Code 202 revokes the authorisation (the edit screen then logs in again).
    void postDidFailWithError(const ns::Error& error);

    // The authorisation page's address for the engine: the settings' endpoint with the app key, the redirect
    // address and the state of this login.
    std::string authorizeURL() const;

    // HXAuthorizeViewControllerDelegate
    bool authorizeViewControllerShouldStartLoadWithRequest(HXAuthorizeViewController& controller,
                                                           const net::URLRequest& request) override;
    void authorizeViewControllerDidFailWithError(HXAuthorizeViewController& controller,
                                                 const ns::Error& error) override;
    void authorizeViewControllerDidCancelAuthorize(HXAuthorizeViewController& controller) override;

    kits::TCWBEngine& weiboEngine() { return *weiboEngine_; }
    // The state of the login under way; empty when none is.
    const std::string& loginState() const { return loginState_; }

    static constexpr long kRevokedErrorCode = 202;

private:
    std::shared_ptr<HXTencentWBShareService> self();
    bool isRedirect(const std::string& url) const;

    std::unique_ptr<kits::TCWBEngine> weiboEngine_;
    std::string loginState_;
};
