#pragma once
// HXCustomRefreshControl: a band with a frame-picture view left of the text lines. Once any pull has reached
// the release point, every refresh plays the loading frames in that view. Main thread.

#include <vector>

#include "Render/Image.h"
#include "UIKit/ImageView.h"
#include "Widgets/HXArrowRefreshControl.h"
#include "Widgets/HXCustomRefreshView.h"
#include "Widgets/HXRefreshControl.h"

class HXCustomRefreshControl : public HXRefreshControl {
public:
    HXCustomRefreshControl() = default;
    std::string className() const override { return "HXCustomRefreshControl"; }

    const HXRefreshControlArrowAttribute& arrowAttribute() const { return arrowAttribute_; }
    const std::shared_ptr<HXCustomRefreshView>& customRefreshView() const { return customRefreshView_; }
    const std::shared_ptr<ui::ImageView>& indicatorView() const { return indicatorView_; }
    bool isDoAnimatin() const { return isDoAnimatin_; }
    const std::vector<ui::ImagePtr>& drawingImgs() const { return drawingImgs_; }
    const std::vector<ui::ImagePtr>& loadingImgs() const { return loadingImgs_; }

    // The frame pictures "60001.png" ... : drawing frames up to the first loading frame, then the loading
    // loop.
    static constexpr int kFirstDrawingFrame = 60001;
    static constexpr int kFirstLoadingFrame = 60045;
    static constexpr int kLastLoadingFrame = 60117;

protected:
    void initAttributes() override;
    void initViews() override;
    void reloadUIElements() override;
    void setRefreshingStatusWithForce(bool force) override;
    void setPullingReleaseStatusWithOffset(double offset) override;
    bool redrawsAtEveryPull() const override { return true; }

private:
    HXRefreshControlArrowAttribute arrowAttribute_;
    std::shared_ptr<HXCustomRefreshView> customRefreshView_;  // never made by the style itself
    std::shared_ptr<ui::ImageView> indicatorView_;
    bool isDoAnimatin_ = false;
    std::vector<ui::ImagePtr> drawingImgs_;
    std::vector<ui::ImagePtr> loadingImgs_;
};
