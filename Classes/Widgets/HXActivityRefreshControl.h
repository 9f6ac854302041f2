#pragma once
// HXActivityRefreshControl: a ring of blades left of the text lines that fills blade by blade as the band
// is uncovered, turns with the pull once full, and spins while refreshing. Main thread.

#include "Widgets/HXActivityIndicatorView.h"
#include "Widgets/HXRefreshControl.h"

struct HXRefreshControlActivityAttribute {
    double indicatorXCenterLeftPadding = 0;
    double indicatorYCenterBottomPadding = 0;
    double distanceForM_PI = 0;  // the pull beyond the trigger that turns the full ring half a turn
};

class HXActivityRefreshControl : public HXRefreshControl {
public:
    HXActivityRefreshControl() = default;
    std::string className() const override { return "HXActivityRefreshControl"; }

    const HXRefreshControlActivityAttribute& activityAttribute() const { return activityAttribute_; }
    const std::shared_ptr<HXActivityIndicatorView>& indicatorView() const { return indicatorView_; }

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
    HXRefreshControlActivityAttribute activityAttribute_;
    std::shared_ptr<HXActivityIndicatorView> indicatorView_;
};
