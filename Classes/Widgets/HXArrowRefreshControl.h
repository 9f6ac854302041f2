#pragma once
// HXArrowRefreshControl: the band the lists use. An arrow left of the two text lines turns upside down once
// a pull would refresh; while refreshing a gray spinner takes its place. Main thread.

#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/Layer.h"
#include "Widgets/HXRefreshControl.h"

// The centre of the arrow and the spinner, from the control's left and lower edges.
struct HXRefreshControlArrowAttribute {
    double indicatorXCenterLeftPadding = 0;
    double indicatorYCenterBottomPadding = 0;
};

class HXArrowRefreshControl : public HXRefreshControl {
public:
    HXArrowRefreshControl() = default;
    std::string className() const override { return "HXArrowRefreshControl"; }

    void setArrowWithImageName(const std::string& imageName) override;

    const HXRefreshControlArrowAttribute& arrowAttribute() const { return arrowAttribute_; }
    const ui::LayerPtr& indicatorLayer() const { return indicatorLayer_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }

protected:
    void initAttributes() override;
    void initViews() override;
    void reloadUIElements() override;
    void setNormalStatusWithForce(bool force) override;
    void setRefreshingStatusWithForce(bool force) override;
    void setPullingDownStatusWithOffset(double offset) override;
    void setPullingReleaseStatusWithOffset(double offset) override;
    void setPullingNoneStatusWithOffset(double offset) override;

private:
    ui::LayerPtr makeArrowLayer(const std::string& imageName, double y) const;
    void turnArrow(const ui::Transform3D& transform);

    HXRefreshControlArrowAttribute arrowAttribute_;
    ui::LayerPtr indicatorLayer_;
    std::shared_ptr<ui::ActivityIndicatorView> indicatorView_;
};
