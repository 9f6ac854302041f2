#pragma once
// HXDropRefreshContorl: a grey drop with a small icon in it. Once the band is uncovered the drop stretches as
// the pull goes on, its upper circle shrinking and rising while a thin tail stays at the lower edge; a
// release 30 points further snaps it back to a circle that bounces while its icon spins. Main thread.

#include <optional>

#include "Render/BezierPath.h"
#include "UIKit/Layer.h"
#include "Widgets/HXRefreshControl.h"

struct HXRefreshControlDropAttribute {
    double radius = 0;
    double radiusOneCoefficient = 0;  // scale of the upper circle at full stretch
    double radiusTwoCoefficient = 0;  // scale of the lower circle at full stretch
    double shapeLayerHeight = 0;
    double shapeLayerWidth = 0;
    double paddingToTitleLabel = 0;
    double shapeLayerYCenterBottomPadding = 0;  // the drop's centre above the lower edge
    double offsetAdjust = 0;                    // extra stretch at full pull
    double addCurveThreshold = 0;               // centre distance above which the circles are joined
};

class HXDropRefreshContorl : public HXRefreshControl {
public:
    HXDropRefreshContorl() = default;
    std::string className() const override { return "HXDropRefreshContorl"; }

    void setBorderColor(const ui::Color& color) override;
    void setBorderWidth(double width) override;
    void setTintColor(const ui::Color& color) override;
    using HXRefreshControl::setTintColor;

    // The resting circle, made once.
    const ui::BezierPath& defaultPath();
    // The drop stretched for a pull distance, in the shape layer's coordinates; scales the icon as it goes.
    ui::BezierPath pathWithOffset(double offset);
    void addAnimationForBounce();
    void addAnimationForRotation();

    const HXRefreshControlDropAttribute& dropAttribute() const { return dropAttribute_; }
    const std::shared_ptr<ui::ShapeLayer>& shapeLayer() const { return shapeLayer_; }
    const ui::LayerPtr& indicatorLayer() const { return indicatorLayer_; }

    static constexpr const char* kBounceAnimationKey = "BounceAnimation";
    static constexpr const char* kRotateAnimationKey = "RotateAnimation";

protected:
    void initAttributes() override;
    void initViews() override;
    void setNormalStatusWithForce(bool force) override;
    void setRefreshingStatusWithForce(bool force) override;
    void setPullingDownStatusWithOffset(double offset) override;
    void setPullingReleaseStatusWithOffset(double offset) override;
    void setPullingNoneStatusWithOffset(double offset) override;
    bool redrawsAtEveryPull() const override { return true; }

private:
    double restingY() const;
    void rest();

    std::optional<ui::BezierPath> defaultPath_;
    HXRefreshControlDropAttribute dropAttribute_;
    ui::LayerPtr indicatorLayer_;
    std::shared_ptr<ui::ShapeLayer> shapeLayer_;
};
