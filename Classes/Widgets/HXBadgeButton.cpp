/*
 * Keeps a badge image view in the button's top-right corner in step with the badge picture.
 * setBadgeImage stores a new picture, and placeBadge then creates, places or removes the view.
 */
#include "Widgets/HXBadgeButton.h"

#include <algorithm>

HXBadgeButton::HXBadgeButton(const ui::Rect& frame) : ui::Button(frame, ui::UIButtonTypeCustom) {}

void HXBadgeButton::setBadgeImage(const ui::ImagePtr& badgeImage) {
    if (badgeImage == badgeImage_) return;
    badgeImage_ = badgeImage;
    placeBadge();
    setNeedsLayout();
}

void HXBadgeButton::placeBadge() {
    if (!badgeImage_) {
        if (badgeImageView_) {
            badgeImageView_->removeFromSuperview();
            badgeImageView_ = nullptr;
        }
        return;
    }
    if (!badgeImageView_) {
        badgeImageView_ = std::make_shared<ui::ImageView>();
        addSubview(badgeImageView_);
    }
    badgeImageView_->setImage(badgeImage_);
    const ui::Size size = badgeImage_->size();
    // Clamped at the left edge: a 10-wide badge on a 40-wide button sits at x 23, and a 50-wide
    // one at 0.
    const double x = std::max(0.0, bounds().size.width - kBadgeRightInset - size.width);
    badgeImageView_->setFrame({x, bounds().origin.y + kBadgeTop, size.width, size.height});
}
