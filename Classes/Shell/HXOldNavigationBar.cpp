/*
 * The older navigation bar keeps its style as its own view tag. Each style method sets the bar
 * style, translucency, a clear background and that tag, then asks for a redraw. drawRect maps the
 * tag to a colour and fills the bar with it. The custom hairline sits inside the bottom edge and
 * is moved again on each layout.
 */
#include "Shell/HXOldNavigationBar.h"

#include <optional>

#include "Utility/UIColorHelper.h"
#include "Utility/UIImageColor.h"
#include "Utility/UIImageStretch.h"

namespace {

// Maps each style tag to its fill colour; the custom style is a near-white of 249, 248, 249 out of
// 255.
std::optional<ui::Color> styleColor(long tag) {
    switch (tag) {
        case kHXOldNavigationBarCustomTag:
            return ui::Color(249 / 255.0, 248 / 255.0, 249 / 255.0, 1);
        case kHXOldNavigationBarBlackTranslucentTag:
            return ui::Color::blackColor().colorWithAlphaComponent(0.8);
        case kHXOldNavigationBarTranslucentTag:
            return ui::Color::clearColor();
        case kHXOldNavigationBarDefaultBlackTag:
            return UIColorHelper::colorWithHexString("0x222120");
        default:
            return std::nullopt;
    }
}

}  // namespace

HXOldNavigationBar::HXOldNavigationBar(const ui::Rect& frame) : ui::NavigationBar(frame) {
    setShadowImage(std::make_shared<ui::Image>());
}

void HXOldNavigationBar::layoutSubviews() {
    ui::NavigationBar::layoutSubviews();
    HXNavigationBarLayout::placeTaggedViews(*this);
    if (shadowImageView_ && shadowImageView_->superview()) {
        ui::Rect bounds = this->bounds();
        shadowImageView_->setFrame(ui::Rect{0, bounds.size.height - 0.5, bounds.size.width, 0.5});
    }
}

void HXOldNavigationBar::drawRect(const ui::Rect& /*rect*/) {
    // The background is cleared on each draw so only the painted colour shows.
    setBackgroundColor(ui::Color::clearColor());
    auto color = styleColor(tag());
    if (!color) return;
    // The fill uses the frame's size placed at the origin, so it covers the whole bar.
    ui::Rect frame = this->frame();
    UIImageColor::createImageWithColor(*color)->drawInRect(
        ui::Rect{0, 0, frame.size.width, frame.size.height});
}

void HXOldNavigationBar::applyStyle(long barStyle, bool translucent, long tag) {
    setBarStyle(barStyle);
    setTranslucent(translucent);
    setBackgroundColor(ui::Color::clearColor());
    // The tag is set before the redraw request so the next drawRect paints the new style.
    setTag(tag);
    setNeedsDisplay();
}

void HXOldNavigationBar::useDefaultBlackBackgroundImage() {
    // Default black and black translucent share bar style and translucency; only their painted
    // colour differs.
    applyStyle(ui::UIBarStyleBlackTranslucent, true, kHXOldNavigationBarDefaultBlackTag);
}

void HXOldNavigationBar::useTranslucentBackgroundImage() {
    applyStyle(ui::UIBarStyleBlack, false, kHXOldNavigationBarTranslucentTag);
}

void HXOldNavigationBar::useBlackTranslucentBackgroundImage() {
    applyStyle(ui::UIBarStyleBlackTranslucent, true, kHXOldNavigationBarBlackTranslucentTag);
}

void HXOldNavigationBar::useCustomBackgroundImage() {
    // The custom style paints its near-white colour, unlike the newer bar, whose custom style
    // paints nothing.
    applyStyle(ui::UIBarStyleBlack, false, kHXOldNavigationBarCustomTag);
}

void HXOldNavigationBar::setCustomShadowImage(const ui::ImagePtr& image) {
    auto stretched = UIImageStretch::stretchableImageByWidthCenter(image);
    if (!shadowImageView_)
        shadowImageView_ = std::make_shared<ui::ImageView>(stretched);
    else
        shadowImageView_->setImage(stretched);
    ui::Rect bounds = this->bounds();
    // y is height − 0.5, so the line lies inside the bar's bottom edge, unlike the newer bar's.
    shadowImageView_->setFrame(ui::Rect{0, bounds.size.height - 0.5, bounds.size.width, 0.5});
    if (!shadowImageView_->superview()) {
        shadowImageView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth |
                                              ui::UIViewAutoresizingFlexibleTopMargin);
        addSubview(shadowImageView_);
    }
}
