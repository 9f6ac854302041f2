/*
 * Builds navigation bar items in two shapes. One is a container tagged with its side that holds an
 * alpha button tagged kHXBarButtonTag. The other is an alpha button that is itself the item's
 * view. Title and image helpers produce the first shape through titleItem and containerImageItem;
 * buttonItem and the share item produce the second. customButton later finds a container's button
 * again by its tag.
 */
#include "Shell/UIBarButtonItemHelpers.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Render/Font.h"
#include "Render/Image.h"
#include "Shell/HXNavigationBarStyles.h"
#include "Shell/ShellWidgets.h"
#include "UIKit/Device.h"
#include "UIKit/Label.h"
#include "Utility/UIColorHelper.h"

namespace UIBarButtonItemHelpers {

namespace {

// Hex colour for title text, passed to UIColorHelper::colorWithHex.
constexpr long kTitleColor = 0xF84C4B;
// Floor for image item widths, and the fixed width of the menu and user items.
constexpr double kMinimumImageItemWidth = 44;
constexpr double kButtonItemWidth = 46;

double barHeight() {
    // Tested on each call: a system at 7.0 or later gives 64, an earlier one 44.
    return ui::systemVersionAtLeast("7.0") ? 64 : 44;
}

void addAction(ui::Button& button, const Target& target) {
    // A Target without an action adds nothing, so the button shows but does not respond.
    if (!target.action) return;
    button.addTarget(target.target, target.selector, target.action, ui::UIControlEventTouchUpInside);
}

ui::ViewPtr containerView(const ui::Rect& frame, long tag, bool clear) {
    auto container = ui::View::create(frame);
    container->setTag(tag);
    // Only image containers get a clear background; title containers keep the view's default.
    if (clear) container->setBackgroundColor(ui::Color::clearColor());
    return container;
}

ui::BarButtonItemPtr titleItem(const std::string& title, const Target& target, long sideTag) {
    auto button = ShellWidgets::alphaButtonWithType(ui::UIButtonTypeCustom);
    // Set before the container is made, because the container copies this frame. The title item is
    // therefore always 54 by 44, whatever the bar height.
    button->setFrame(ui::Rect{0, 0, 54, 44});
    button->setTitle(title, ui::UIControlStateNormal);
    button->titleLabel()->setTextAlignment(ui::NSTextAlignmentCenter);
    button->titleLabel()->setFont(ui::Font::fontWithName("HelveticaNeue", 16));
    button->setTitleColor(UIColorHelper::colorWithHex(kTitleColor), ui::UIControlStateNormal);
    addAction(*button, target);
    // The tag lets customButton find this button inside its container.
    button->setTag(kHXBarButtonTag);
    auto container = containerView(button->frame(), sideTag, false);
    container->addSubview(button);
    return std::make_shared<ui::BarButtonItem>(container);
}

// A container of the given width holding a button over all of it with the image.
ui::BarButtonItemPtr containerImageItem(const ui::ImagePtr& image, double width, long sideTag, bool tagButton,
                                        const Target& target) {
    auto container = containerView(ui::Rect{0, 0, width, barHeight()}, sideTag, true);
    auto button = ShellWidgets::alphaButtonWithType(ui::UIButtonTypeCustom);
    // The button fills the container's bounds, so the whole item width is touchable.
    button->setFrame(container->bounds());
    button->setImage(image, ui::UIControlStateNormal);
    addAction(*button, target);
    if (tagButton) button->setTag(kHXBarButtonTag);
    container->addSubview(button);
    return std::make_shared<ui::BarButtonItem>(container);
}

ui::BarButtonItemPtr namedImageItem(const std::string& imageName, long sideTag, bool tagButton,
                                    const Target& target) {
    auto image = ui::Image::imageNamed(imageName);
    // The image's own width, but never under 44. A 30-point image gives 44 and a 60-point one
    // gives 60; a missing image gives 44 and a button with no picture.
    double width = image ? std::max(image->size().width, kMinimumImageItemWidth) : kMinimumImageItemWidth;
    return containerImageItem(image, width, sideTag, tagButton, target);
}

// A 46-point alpha button that is the item's view itself.
using StateImages = std::vector<std::pair<std::string, unsigned long>>;

ui::BarButtonItemPtr buttonItem(long sideTag, const Target& target, const StateImages& images) {
    auto button = ShellWidgets::alphaButtonWithFrame(ui::Rect{0, 0, kButtonItemWidth, barHeight()});
    // The side tag goes on the button itself, since there is no container.
    button->setTag(sideTag);
    // Each pair sets one image for one control state, such as normal plus highlighted for the
    // two-image helpers.
    for (const auto& [name, state] : images) button->setImage(ui::Image::imageNamed(name), state);
    addAction(*button, target);
    return std::make_shared<ui::BarButtonItem>(button);
}

}  // namespace

ui::BarButtonItemPtr rightBarButtonItemWithTitle(const std::string& title, const Target& target) {
    return titleItem(title, target, kHXNavigationRightItemTag);
}

ui::BarButtonItemPtr leftBarButtonItemWithTitle(const std::string& title, const Target& target) {
    return titleItem(title, target, kHXNavigationLeftItemTag);
}

ui::BarButtonItemPtr backBarButtonItemWithTarget(const Target& target) {
    // Both back items are left image items: the container carries the left side tag and the button
    // kHXBarButtonTag.
    return leftBarButtonItemWithImageName("navigationbar_back_icon", target);
}

ui::BarButtonItemPtr pictureBackBarButtonItemWithTarget(const Target& target) {
    return leftBarButtonItemWithImageName("navigationbar_pic_back_icon.png", target);
}

ui::BarButtonItemPtr leftBarButtonItemWithImageName(const std::string& imageName, const Target& target) {
    return namedImageItem(imageName, kHXNavigationLeftItemTag, true, target);
}

ui::BarButtonItemPtr rightBarButtonItemWithImageName(const std::string& imageName, const Target& target) {
    // Passes false, so this button does not carry kHXBarButtonTag and customButton cannot find it
    // by that tag.
    return namedImageItem(imageName, kHXNavigationRightItemTag, false, target);
}

ui::BarButtonItemPtr menuBarButtonItemWithTarget(const Target& target) {
    // A fixed 44-point width whatever the image's size, unlike the named-image items.
    return containerImageItem(ui::Image::imageNamed("navigationbar_menu_icon.png"), kMinimumImageItemWidth,
                              kHXNavigationLeftItemTag, true, target);
}

ui::BarButtonItemPtr userBarButtonItemWithTarget(const Target& target) {
    return containerImageItem(ui::Image::imageNamed("navigationbar_user_icon_default.png"),
                              kMinimumImageItemWidth, kHXNavigationRightItemTag, true, target);
}

ui::BarButtonItemPtr pictureShareBarButtonItemWithTarget(const Target& target) {
    // Built like buttonItem but with no tag set, so this item's view carries no side tag.
    auto button = ShellWidgets::alphaButtonWithType(ui::UIButtonTypeCustom);
    button->setFrame(ui::Rect{0, 0, kButtonItemWidth, barHeight()});
    button->setImage(ui::Image::imageNamed("navigationbar_pic_share_icon.png"), ui::UIControlStateNormal);
    addAction(*button, target);
    return std::make_shared<ui::BarButtonItem>(button);
}

ui::BarButtonItemPtr refreshBarButtonItemWithTarget(const Target& target) {
    return buttonItem(kHXNavigationRightItemTag, target,
                      {{"navigationbar_refresh_icon.png", ui::UIControlStateNormal}});
}

ui::BarButtonItemPtr leftBarButtonItemWithImageName(const std::string& imageName,
                                                    const std::string& highlightedImageName,
                                                    const Target& target) {
    return buttonItem(
        kHXNavigationLeftItemTag, target,
        {{imageName, ui::UIControlStateNormal}, {highlightedImageName, ui::UIControlStateHighlighted}});
}

ui::BarButtonItemPtr rightBarButtonItemWithImageName(const std::string& imageName,
                                                     const std::string& highlightedImageName,
                                                     const Target& target) {
    return buttonItem(
        kHXNavigationRightItemTag, target,
        {{imageName, ui::UIControlStateNormal}, {highlightedImageName, ui::UIControlStateHighlighted}});
}

ui::BarButtonItemPtr leftBarButtonItemWithImageName(const std::string& imageName, const Target& target,
                                                    bool /*applySkin*/) {
    return buttonItem(kHXNavigationLeftItemTag, target, {{imageName, ui::UIControlStateNormal}});
}

ui::BarButtonItemPtr rightBarButtonItemWithImageNameSelectedImageName(const std::string& imageName,
                                                                      const std::string& selectedImageName,
                                                                      const Target& target) {
    return buttonItem(
        kHXNavigationRightItemTag, target,
        {{imageName, ui::UIControlStateNormal}, {selectedImageName, ui::UIControlStateSelected}});
}

ui::ButtonPtr customButton(const ui::BarButtonItem& item) {
    auto view = item.customView();
    if (!view) return nullptr;
    // Null when nothing tagged kHXBarButtonTag is found under the custom view, or the found view
    // is not a button.
    return std::dynamic_pointer_cast<ui::Button>(view->viewWithTag(kHXBarButtonTag));
}

}  // namespace UIBarButtonItemHelpers
