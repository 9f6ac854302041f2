#pragma once
// HXTabBarItem: one tab's button in the tab bar. It keeps a normal and a selected image and title colour and
// shows one set or the other by its selection alone, so it does not change while a finger is down on it.
// Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Render/Color.h"
#include "Render/Image.h"
#include "UIKit/Button.h"

class HXTabBarItem : public ui::Button {
public:
    HXTabBarItem();
    explicit HXTabBarItem(const ui::Rect& frame);
    std::string className() const override { return "HXTabBarItem"; }

    // The platform button's selection, then the images and title colour of the new state.
    void setSelected(bool selected) override;

    // These hold the value and put it on the button for the normal state.
    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image);
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const std::optional<ui::Color>& titleColor() const { return titleColor_; }
    void setTitleColor(std::optional<ui::Color> color);

    // These only hold the value; the selected ones show from the next setSelected. The highlighted ones are
    // never shown.
    const ui::ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ui::ImagePtr image) { highlightedImage_ = std::move(image); }
    const ui::ImagePtr& selectedImage() const { return selectedImage_; }
    void setSelectedImage(ui::ImagePtr image) { selectedImage_ = std::move(image); }
    const std::optional<ui::Color>& highlightedTitleColor() const { return highlightedTitleColor_; }
    void setHighlightedTitleColor(std::optional<ui::Color> color) {
        highlightedTitleColor_ = std::move(color);
    }
    const std::optional<ui::Color>& selectedTitleColor() const { return selectedTitleColor_; }
    void setSelectedTitleColor(std::optional<ui::Color> color) { selectedTitleColor_ = std::move(color); }

    // Whether the title gets a place; YES after creation.
    bool showTitle() const { return showTitle_; }
    void setShowTitle(bool showTitle);

    // The size of the normal image; zero without one. The bar makes an item with an image as wide as it.
    ui::Size customSize() const;

    // The title sits under the image, 0.5 points below it, as high as its text in the title font.
    ui::Rect titleRectForContentRect(const ui::Rect& contentRect) const override;

private:
    void setUp();

    ui::ImagePtr image_;
    ui::ImagePtr highlightedImage_;
    ui::ImagePtr selectedImage_;
    std::optional<std::string> title_;
    std::optional<ui::Color> titleColor_;
    std::optional<ui::Color> highlightedTitleColor_;
    std::optional<ui::Color> selectedTitleColor_;
    bool showTitle_ = true;
};

using HXTabBarItemPtr = std::shared_ptr<HXTabBarItem>;
