/*
 * Builds one tab button. setUp gives the title a 9-point bold font, centres it and stops the image
 * dimming on highlight. setSelected puts the selected or normal image on all three states and the
 * matching title colour on the normal state. customSize reports the normal image's size to the
 * bar, and titleRectForContentRect places the title under the image.
 */
#include "Shell/HXTabBarItem.h"

#include <cmath>

#include "Render/Font.h"
#include "Render/StringDrawing.h"

namespace {

ui::FontPtr titleFont() {
    return ui::Font::fontWithName("HelveticaNeue-Bold", 9);
}

}  // namespace

HXTabBarItem::HXTabBarItem() : HXTabBarItem(ui::Rect{}) {}

HXTabBarItem::HXTabBarItem(const ui::Rect& frame) : ui::Button(frame, ui::UIButtonTypeCustom) {
    setUp();
}

void HXTabBarItem::setUp() {
    showTitle_ = true;
    setAdjustsImageWhenHighlighted(false);
    auto label = titleLabel();
    label->setFont(titleFont());
    label->setTextAlignment(ui::NSTextAlignmentCenter);
}

void HXTabBarItem::setSelected(bool selected) {
    ui::Button::setSelected(selected);
    // The same image goes on the normal, highlighted and selected states, so a finger going down
    // shows nothing different.
    const ui::ImagePtr& shown = selected ? selectedImage_ : image_;
    for (unsigned long state :
         {ui::UIControlStateNormal, ui::UIControlStateHighlighted, ui::UIControlStateSelected})
        ui::Button::setImage(shown, state);
    ui::Button::setTitleColor(selected ? selectedTitleColor_ : titleColor_, ui::UIControlStateNormal);
}

void HXTabBarItem::setImage(ui::ImagePtr image) {
    image_ = std::move(image);
    ui::Button::setImage(image_, ui::UIControlStateNormal);
}

void HXTabBarItem::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    ui::Button::setTitle(title_, ui::UIControlStateNormal);
}

void HXTabBarItem::setTitleColor(std::optional<ui::Color> color) {
    titleColor_ = std::move(color);
    ui::Button::setTitleColor(titleColor_, ui::UIControlStateNormal);
}

void HXTabBarItem::setShowTitle(bool showTitle) {
    if (showTitle == showTitle_) return;
    showTitle_ = showTitle;
    setNeedsLayout();
}

ui::Size HXTabBarItem::customSize() const {
    return image_ ? image_->size() : ui::Size{};
}

ui::Rect HXTabBarItem::titleRectForContentRect(const ui::Rect& contentRect) const {
    if (!showTitle_) return ui::Rect{};
    if (!image_) return contentRect;
    // Example: an image 30 high and a title 11 high give (0, 30.5, w, 11). RectIntegral widens
    // that to (0, 30, w, 12).
    double height = title_ ? ui::sizeWithFont(*title_, titleFont()).height : 0;
    return ui::RectIntegral(ui::Rect{0, image_->size().height + 0.5, contentRect.size.width, height});
}
