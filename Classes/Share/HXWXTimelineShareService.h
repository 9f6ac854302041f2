#pragma once
// WeChat Moments (type 4): offered when WeChat is installed and supports the kit's interface. The friends
// service already registered the app id, so this one registers nothing.

#include "Share/HXWXShareService.h"

class HXWXTimelineShareService : public HXWXShareService {
public:
    static std::shared_ptr<HXWXTimelineShareService> service() {
        return std::make_shared<HXWXTimelineShareService>();
    }

    HXShareServiceInfoPtr serviceInfo() const override;
    bool isAvailable() const override;
    std::string titleWithShareData(const HXShareMessagePtr& message) const override;
    std::optional<std::string> descriptionWithShareData(const HXShareMessagePtr& message) const override;
    int weixinScene() const override { return kits::WXSceneTimeline; }
    void registerApplication() override;
};
