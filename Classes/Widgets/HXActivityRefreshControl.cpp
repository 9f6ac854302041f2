/*
 * Adds an HXActivityIndicatorView to the base control's views and maps the pull onto it. In all
 * three pulling states, the share of triggerOffset pulled sets how many blades show, and past the
 * trigger the full ring turns with the extra pull. Refreshing clears that turn and spins the ring;
 * the normal status stops the spin.
 */
#include "Widgets/HXActivityRefreshControl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRingSide = 40;

}  // namespace

void HXActivityRefreshControl::initAttributes() {
    HXRefreshControl::initAttributes();
    activityAttribute_.indicatorXCenterLeftPadding = 60;
    // The ring's centre sits 60 from the left and half the top inset above the control's lower
    // edge.
    activityAttribute_.indicatorYCenterBottomPadding = attribute_.contentInsetTop / 2;
    activityAttribute_.distanceForM_PI = 80;
}

void HXActivityRefreshControl::initViews() {
    HXRefreshControl::initViews();
    indicatorView_ = std::make_shared<HXActivityIndicatorView>(ui::Rect{0, 0, kRingSide, kRingSide});
    // The new ring shows no blades, since its display count starts at 0.
    indicatorView_->stopAnimating();
    indicatorView_->setCenter({activityAttribute_.indicatorXCenterLeftPadding,
                               bounds().size.height - activityAttribute_.indicatorYCenterBottomPadding});
    addSubview(indicatorView_);
    // The labels keep the platform's default text colour: this style does not reload the base colours.
}

void HXActivityRefreshControl::setPullingDownStatusWithOffset(double offset) {
    const int count = indicatorView_->indicatorCount();
    // With triggerOffset 60 and 12 blades, a pull of 25.7 floors to 25 and 25 / 60 · 12 = 5
    // blades; from 60 on all 12 show. Negative pulls give negative counts, which the ring clamps
    // to 0.
    const int shown = static_cast<int>(std::floor(std::floor(offset) / attribute_.triggerOffset * count));
    indicatorView_->setCurrentDisplayCount(shown, false);
    // Once full, the ring turns with the pull beyond the trigger; going back below it keeps the last turn.
    if (shown >= count) {
        const double beyond = std::max(offset - attribute_.triggerOffset, 0.0);
        indicatorView_->setTransform(
            ui::AffineTransformMakeRotation(beyond * std::numbers::pi / activityAttribute_.distanceForM_PI));
    }
}

void HXActivityRefreshControl::setPullingReleaseStatusWithOffset(double offset) {
    setPullingDownStatusWithOffset(offset);
}

void HXActivityRefreshControl::setPullingNoneStatusWithOffset(double offset) {
    setPullingDownStatusWithOffset(offset);
}

void HXActivityRefreshControl::setNormalStatusWithForce(bool /*force*/) {
    indicatorView_->stopAnimating();
}

void HXActivityRefreshControl::setRefreshingStatusWithForce(bool /*force*/) {
    // The pull's turn is cleared so the spin runs from the upright ring.
    indicatorView_->setTransform(ui::AffineTransformIdentity);
    indicatorView_->startAnimating();
}
