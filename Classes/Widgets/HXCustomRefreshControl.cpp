/*
 * Sets up the frame-animation style. initAttributes places its indicator, initViews creates the
 * image view and loads both frame lists, and the release and refreshing overrides share
 * isDoAnimatin_ to decide whether the loading loop plays.
 */
#include "Widgets/HXCustomRefreshControl.h"

#include <string>

namespace {

constexpr double kFrameSide = 45;
// The frame view sits this much above the band's middle line.
constexpr double kFrameLift = 16;
// The loading loop plays at about 30 frames a second.
constexpr double kFramesPerSecond = 30;

void appendFrames(std::vector<ui::ImagePtr>& frames, int first, int last) {
    // Both ends of the range are included, and pictures that fail to load are skipped, so a list
    // can be shorter than its range or empty.
    for (int number = first; number <= last; ++number)
        if (ui::ImagePtr image = ui::Image::imageNamed(std::to_string(number) + ".png"))
            frames.push_back(image);
}

}  // namespace

void HXCustomRefreshControl::initAttributes() {
    HXRefreshControl::initAttributes();
    arrowAttribute_.indicatorXCenterLeftPadding = 60;
    arrowAttribute_.indicatorYCenterBottomPadding = attribute_.contentInsetTop / 2;
}

void HXCustomRefreshControl::initViews() {
    HXRefreshControl::initViews();
    // Here the padding is the view's left edge, and the 45-point square's top sits 16 points above
    // the band's middle line.
    indicatorView_ = std::make_shared<ui::ImageView>(
        ui::Rect{arrowAttribute_.indicatorXCenterLeftPadding,
                 bounds().size.height - attribute_.contentInsetTop / 2 - kFrameLift, kFrameSide, kFrameSide});
    indicatorView_->setBackgroundColor(ui::Color::clearColor());
    appendFrames(drawingImgs_, kFirstDrawingFrame, kFirstLoadingFrame);
    appendFrames(loadingImgs_, kFirstLoadingFrame, kLastLoadingFrame);
    addSubview(indicatorView_);
    reloadUIElements();
}

void HXCustomRefreshControl::reloadUIElements() {
    HXRefreshControl::reloadUIElements();
}

void HXCustomRefreshControl::setPullingReleaseStatusWithOffset(double /*offset*/) {
    isDoAnimatin_ = true;
}

void HXCustomRefreshControl::setRefreshingStatusWithForce(bool /*force*/) {
    // Until a release has set the flag, a refresh leaves the view untouched.
    if (!isDoAnimatin_) return;
    if (customRefreshView_) customRefreshView_->setHidden(true);
    indicatorView_->setHidden(false);
    // The view plays the loading loop while refreshing.
    indicatorView_->setAnimationImages(loadingImgs_);
    // All 73 loading frames at 30 a second last about 2.4 s; with none loaded, the duration is 0.
    indicatorView_->setAnimationDuration(static_cast<double>(loadingImgs_.size()) / kFramesPerSecond);
    indicatorView_->startAnimating();
}
