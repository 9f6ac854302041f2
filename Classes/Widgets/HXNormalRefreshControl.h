#pragma once
// HXNormalRefreshControl: the plain band, a gray spinner left of the centred text lines, running while
// refreshing. The factory makes it for any style number it does not know. Main thread.

#include "UIKit/ActivityIndicatorView.h"
#include "Widgets/HXRefreshControl.h"

struct HXRefreshControlNormalAttribute {
    double indicatorXCenterLeftPadding = 0;
    double indicatorYCenterBottomPadding = 0;
};

class HXNormalRefreshControl : public HXRefreshControl {
public:
    HXNormalRefreshControl() = default;
    std::string className() const override { return "HXNormalRefreshControl"; }

    const HXRefreshControlNormalAttribute& normalAttribute() const { return normalAttribute_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }

protected:
    void initAttributes() override;
    void initViews() override;
    void setNormalStatusWithForce(bool force) override;
    void setRefreshingStatusWithForce(bool force) override;

private:
    HXRefreshControlNormalAttribute normalAttribute_;
    std::shared_ptr<ui::ActivityIndicatorView> indicatorView_;
};
