#pragma once
// Tencent Weibo (type 32). The app never registers it; the engine makes a fresh one, with a fresh kit engine,
// whenever a caller asks for type 32. The kit engine keeps the login in its own store.

#include <memory>

#include "Kits/TCWBEngine.h"
#include "Share/HXShareService.h"

class HXTencentWBShareService : public HXShareService {
public:
    static std::shared_ptr<HXTencentWBShareService> service() {
        return std::make_shared<HXTencentWBShareService>();
    }
    HXTencentWBShareService();

    HXShareServiceInfoPtr serviceInfo() const override;

    kits::TCWBEngine& weiboEngine() { return *weiboEngine_; }

private:
    std::unique_ptr<kits::TCWBEngine> weiboEngine_;
};
