/*
 * Adds a gray spinner to the base band; it runs while refreshing and is stopped, and so hidden,
 * when back to normal.
 */
#include "Widgets/HXNormalRefreshControl.h"

void HXNormalRefreshControl::initAttributes() {
    HXRefreshControl::initAttributes();
    normalAttribute_.indicatorXCenterLeftPadding = 60;
    // This runs after the base, so contentInsetTop is already derived: with an inset of 60, the
    // spinner centre sits 30 above the lower edge, mid-way in the open band.
    normalAttribute_.indicatorYCenterBottomPadding = attribute_.contentInsetTop / 2;
}

void HXNormalRefreshControl::initViews() {
    HXRefreshControl::initViews();
    indicatorView_ = std::make_shared<ui::ActivityIndicatorView>(ui::UIActivityIndicatorViewStyleGray);
    indicatorView_->setHidesWhenStopped(true);
    indicatorView_->stopAnimating();
    indicatorView_->setCenter({normalAttribute_.indicatorXCenterLeftPadding,
                               bounds().size.height - normalAttribute_.indicatorYCenterBottomPadding});
    addSubview(indicatorView_);
    // The labels keep the platform's default text colour: this style does not reload the base colours.
}

void HXNormalRefreshControl::setNormalStatusWithForce(bool /*force*/) {
    indicatorView_->stopAnimating();
}

void HXNormalRefreshControl::setRefreshingStatusWithForce(bool /*force*/) {
    indicatorView_->startAnimating();
}
