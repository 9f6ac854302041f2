#pragma once
// QZone (type 8): the QQ service's card sent to QZone. Offered under the same test as QQ; the QQ service made
// the kit's login object already, so this one registers nothing and keeps none (its inherited login does
// nothing).

#include "Share/HXQQShareService.h"

class HXQZoneShareService : public HXQQShareService {
public:
    static std::shared_ptr<HXQZoneShareService> service() { return std::make_shared<HXQZoneShareService>(); }

    HXShareServiceInfoPtr serviceInfo() const override;
    void registerApplication() override;
    int sendReq(const std::shared_ptr<kits::SendMessageToQQReq>& request) override;
    std::string titleWithShareData(const HXShareMessagePtr& message) const override;
    std::optional<std::string> descriptionWithShareData(const HXShareMessagePtr& message) const override;
};
