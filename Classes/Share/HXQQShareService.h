#pragma once
// QQ (type 16): an item sent to a QQ chat as a news card through the QQ kit, and the way a QQ account logs in
// to the app. Offered when QQ is installed and supports single sign-on. The kit's immediate answer to a
// hand-over is shown as an alert when it is a refusal; nothing is posted for a share. A login's outcome is
// kept in QQManager and posted as the login notifications of type 16. Main thread (debug builds check it).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kits/QQApiInterface.h"
#include "Kits/TencentOAuth.h"
#include "Share/HXShareService.h"

class HXQQShareService : public HXShareService,
                         public HXShareServiceRegisterApplication,
                         public HXShareServiceHandleOpenURL,
                         public HXShareServiceLogin,
                         public kits::TencentSessionDelegate {
public:
    static std::shared_ptr<HXQQShareService> service() { return std::make_shared<HXQQShareService>(); }

    HXShareServiceInfoPtr serviceInfo() const override;
    bool isAvailable() const override;
    void registerApplication() override;
    // The kit's own handling (not the login object's).
    bool handleOpenURL(const std::string& url) override;
    // Asks the login object (none before registration: nothing happens) for the permissions below.
    void login() override;
    // Nothing when the service is not available; else the card is handed over and a refusal shown.
    void shareMessage(const HXShareMessagePtr& message) override;

    // Hands the request to a QQ chat; the kit's result code.
    virtual int sendReq(const std::shared_ptr<kits::SendMessageToQQReq>& request);
    // The alert for a refusing code; none for 0 and for codes the kit does not define.
    static std::optional<std::string> alertMessageForSendResult(int code);
    void handleSendResult(int code);
    virtual std::string titleWithShareData(const HXShareMessagePtr& message) const;
    virtual std::optional<std::string> descriptionWithShareData(const HXShareMessagePtr& message) const;

    // Login callbacks of the kit.
    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;

    static const std::vector<std::string>& permissions();
    // Weights by the byte rule: at most 60 Chinese characters of title, 256 of description.
    static constexpr int kTitleWeight = 120;
    static constexpr int kDescriptionWeight = 512;
    // The card may be shown in QQ chats only.
    static constexpr std::uint64_t kNewsFlags = 2;

    // None until registerApplication made it.
    const std::shared_ptr<kits::TencentOAuth>& loginObject() const { return loginObject_; }

private:
    std::shared_ptr<kits::TencentOAuth> loginObject_;
};
