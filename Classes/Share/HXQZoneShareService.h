#pragma once
// QZone (type 8): the QQ service's card sent to QZone. Offered under the same test as QQ; the QQ service made
// the kit's login object already, so this one registers nothing and keeps none.

#include "Share/HXQQShareService.h"

class HXQZoneShareService : public HXQQShareService {
public:
    static std::shared_ptr<HXQZoneShareService> service() { return std::make_shared<HXQZoneShareService>(); }

    HXShareServiceInfoPtr serviceInfo() const override;
    void registerApplication() override;
};
