/*
 * A navigation bar that hides the platform hairline and places the tagged views after each layout
 * pass. It applies each style as a solid-colour background image. An optional image view draws a
 * custom hairline just below the bar's bottom edge, and that line is moved again on each layout.
 */
#include "Shell/HXNavigationBar.h"

#include "Utility/UIColorHelper.h"
#include "Utility/UIImageColor.h"
#include "Utility/UIImageStretch.h"

HXNavigationBar::HXNavigationBar(const ui::Rect& frame) : ui::NavigationBar(frame) {
    setShadowImage(std::make_shared<ui::Image>());
}

void HXNavigationBar::layoutSubviews() {
    // The base layout runs first so the tagged views' positions are set last and win.
    ui::NavigationBar::layoutSubviews();
    HXNavigationBarLayout::placeTaggedViews(*this);
    // The line is moved only while it is attached; before setCustomShadowImage there is nothing to
    // move.
    if (shadowImageView_ && shadowImageView_->superview()) {
        ui::Rect bounds = this->bounds();
        // y equals the height, so the line lies just outside the bar: on a 44-point bar it covers
        // 44 to 44.5.
        shadowImageView_->setFrame(ui::Rect{0, bounds.size.height, bounds.size.width, 0.5});
    }
}

void HXNavigationBar::useDefaultBlackBackgroundImage() {
    setBackgroundImage(UIImageColor::createImageWithColor(UIColorHelper::colorWithHexString("0x222120")),
                       ui::UIBarMetricsDefault);
}

void HXNavigationBar::useTranslucentBackgroundImage() {
    setBackgroundImage(UIImageColor::createImageWithColor(ui::Color(0, 0, 0, 0)), ui::UIBarMetricsDefault);
}

void HXNavigationBar::useBlackTranslucentBackgroundImage() {
    setBackgroundImage(
        UIImageColor::createImageWithColor(ui::Color::blackColor().colorWithAlphaComponent(0.8)),
        ui::UIBarMetricsDefault);
}

void HXNavigationBar::useCustomBackgroundImage() {}

void HXNavigationBar::setCustomShadowImage(const ui::ImagePtr& image) {
    auto stretched = UIImageStretch::stretchableImageByWidthCenter(image);
    // One image view is made and reused, so repeated calls replace the image instead of stacking
    // lines.
    if (!shadowImageView_)
        shadowImageView_ = std::make_shared<ui::ImageView>(stretched);
    else
        shadowImageView_->setImage(stretched);
    ui::Rect bounds = this->bounds();
    shadowImageView_->setFrame(ui::Rect{0, bounds.size.height, bounds.size.width, 0.5});
    if (!shadowImageView_->superview()) {
        // A flexible width and top margin keep the line across the bottom as the bar resizes
        // between layout passes.
        shadowImageView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth |
                                              ui::UIViewAutoresizingFlexibleTopMargin);
        addSubview(shadowImageView_);
    }
}
