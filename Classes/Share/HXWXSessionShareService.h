/*
 * Narrows the WeChat base to the friends scene by overriding the title and summary hooks;
 * service() makes a new instance on every call.
 */
#pragma once
// WeChat friends (type 2): offered when WeChat is installed.

#include "Share/HXWXShareService.h"

class HXWXSessionShareService : public HXWXShareService {
public:
    static std::shared_ptr<HXWXSessionShareService> service() {
        return std::make_shared<HXWXSessionShareService>();
    }

    HXShareServiceInfoPtr serviceInfo() const override;
    bool isAvailable() const override;
    std::string titleWithShareData(const HXShareMessagePtr& message) const override;
    std::optional<std::string> descriptionWithShareData(const HXShareMessagePtr& message) const override;
    int weixinScene() const override { return kits::WXSceneSession; }
};
