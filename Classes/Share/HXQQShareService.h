#pragma once
// QQ (type 16): offered when QQ is installed and supports single sign-on; makes the QQ kit's login object at
// launch, with itself as the receiver of the login's outcome. QZone derives from it.

#include <memory>
#include <string>

#include "Kits/TencentOAuth.h"
#include "Share/HXShareService.h"

class HXQQShareService : public HXShareService,
                         public HXShareServiceRegisterApplication,
                         public HXShareServiceHandleOpenURL,
                         public kits::TencentSessionDelegate {
public:
    static std::shared_ptr<HXQQShareService> service() { return std::make_shared<HXQQShareService>(); }

    HXShareServiceInfoPtr serviceInfo() const override;
    bool isAvailable() const override;
    void registerApplication() override;
    // The kit's own handling (not the login object's).
    bool handleOpenURL(const std::string& url) override;

    // None until registerApplication made it.
    const std::shared_ptr<kits::TencentOAuth>& loginObject() const { return loginObject_; }

private:
    std::shared_ptr<kits::TencentOAuth> loginObject_;
};
