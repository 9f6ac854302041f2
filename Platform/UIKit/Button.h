#pragma once
// ui::Button: per-state title, title colour, title shadow colour, image and background image (a state without
// its own falls back to normal), shown through a title label and an image view laid out side by side: image
// then title, aligned as a group, the title getting only the room the image leaves. Main thread.

#include <map>
#include <optional>
#include <string>

#include "Render/Image.h"
#include "UIKit/Control.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"

namespace ui {

enum ButtonType : long {
    UIButtonTypeCustom = 0,
    UIButtonTypeSystem = 1,
    UIButtonTypeRoundedRect = 1,
    UIButtonTypeDetailDisclosure = 2,
    UIButtonTypeInfoLight = 3,
    UIButtonTypeInfoDark = 4,
    UIButtonTypeContactAdd = 5,
};

class Button : public Control {
public:
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    Button();
    explicit Button(const Rect& frame, ButtonType type = UIButtonTypeCustom);
    std::string className() const override { return "UIButton"; }

    ButtonType buttonType() const { return type_; }

    // --- Per-state looks; none removes the state's own value.
    void setTitle(std::optional<std::string> title, unsigned long state);
    void setTitleColor(std::optional<Color> color, unsigned long state);
    void setTitleShadowColor(std::optional<Color> color, unsigned long state);
    void setImage(ImagePtr image, unsigned long state);
    void setBackgroundImage(ImagePtr image, unsigned long state);
    std::optional<std::string> titleForState(unsigned long state) const;
    std::optional<Color> titleColorForState(unsigned long state) const;
    std::optional<Color> titleShadowColorForState(unsigned long state) const;
    ImagePtr imageForState(unsigned long state) const;
    ImagePtr backgroundImageForState(unsigned long state) const;

    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::optional<Color> currentTitleColor() const;
    ImagePtr currentImage() const { return imageForState(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Made on first use; a subview only while it has something to show.
    LabelPtr titleLabel();
    ImageViewPtr imageView();

    EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(EdgeInsets insets);
    EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(EdgeInsets insets);
    EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets);
    // YES: a pressed button without its own highlighted image darkens the image it shows.
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    // YES: a disabled button without its own disabled image shows it fainter.
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts);
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool shows) { showsTouchWhenHighlighted_ = shows; }
    bool reversesTitleShadowWhenHighlighted() const { return reversesTitleShadowWhenHighlighted_; }
    void setReversesTitleShadowWhenHighlighted(bool reverses) {
        reversesTitleShadowWhenHighlighted_ = reverses;
    }

    // --- Geometry, in the button's coordinates.
    virtual Rect backgroundRectForBounds(const Rect& bounds) const { return bounds; }
    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;

    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    // The content (image and title side by side) plus the content insets.
    Size sizeThatFits(const Size& size) const override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

protected:
    void stateDidChange() override;

private:
    struct Placement {
        Rect image;
        Rect title;
    };
    // Image and title for a content rectangle, the alignment rules applied.
    Placement placeContent(const Rect& contentRect) const;
    Size titleTextSize() const;
    // The label and image view follow the current state now; their frames wait for the layout.
    void updateContent();

    template <class T>
    static std::optional<T> lookup(const std::map<unsigned long, T>& table, unsigned long state);

    ButtonType type_ = UIButtonTypeCustom;
    std::map<unsigned long, std::string> titles_;
    std::map<unsigned long, Color> titleColors_;
    std::map<unsigned long, Color> titleShadowColors_;
    std::map<unsigned long, ImagePtr> images_;
    std::map<unsigned long, ImagePtr> backgroundImages_;
    LabelPtr titleLabel_;
    ImageViewPtr imageView_;
    EdgeInsets contentEdgeInsets_;
    EdgeInsets imageEdgeInsets_;
    EdgeInsets titleEdgeInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouchWhenHighlighted_ = false;
    bool reversesTitleShadowWhenHighlighted_ = false;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace ui
