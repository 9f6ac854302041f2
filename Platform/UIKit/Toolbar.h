#pragma once
// ui::Toolbar: bar button items laid out left to right, 12 points in from either end and 10 apart; flexible
// spaces share what is left over, fixed spaces take their width. 44 points high. Main thread.

#include <map>
#include <optional>
#include <vector>

#include "Foundation/Hook.h"
#include "Render/Image.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/View.h"

namespace ui {

class Toolbar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kSideMargin = 12;
    static constexpr double kItemSpacing = 10;

    // What toolbars made from now on start with, unless set on them (the appearance proxy).
    struct Appearance {
        std::map<std::pair<long, long>, ImagePtr> backgroundImages;  // by (position, metrics)
        std::map<long, ImagePtr> shadowImages;                       // by position
        std::optional<Color> tintColor;
        std::optional<Color> barTintColor;
        void setBackgroundImage(ImagePtr image, long position, long metrics) {
            backgroundImages[{position, metrics}] = std::move(image);
        }
        void setShadowImage(ImagePtr image, long position) { shadowImages[position] = std::move(image); }
        void setTintColor(std::optional<Color> color) { tintColor = std::move(color); }
        void setBarTintColor(std::optional<Color> color) { barTintColor = std::move(color); }
    };
    static Appearance& appearance();
    // The phone's "conforms to UIAppearance" question: NO here, so the app takes its drawing path.
    static bool conformsToAppearanceProtocol() { return false; }
    // When installed, every toolbar draws its background with it instead of its own (the app's toolbar
    // drawing extension installs one at launch).
    static ns::Hook<void(Toolbar&, const Rect&)>& customDrawing();

    Toolbar();
    explicit Toolbar(const Rect& frame);
    std::string className() const override { return "UIToolbar"; }

    const std::vector<BarButtonItemPtr>& items() const { return items_; }
    void setItems(std::vector<BarButtonItemPtr> items, bool animated = false);

    long barStyle() const { return barStyle_; }
    void setBarStyle(long style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    void setTintColor(std::optional<Color> color) override;
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    // Looked up for the position, then for any position.
    void setBackgroundImage(ImagePtr image, long position, long metrics);
    ImagePtr backgroundImageForToolbarPosition(long position, long metrics) const;
    void setShadowImage(ImagePtr image, long position);
    ImagePtr shadowImageForToolbarPosition(long position) const;

    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    Size sizeThatFits(const Size& size) const override;

private:
    std::vector<BarButtonItemPtr> items_;
    std::vector<ViewPtr> placed_;
    long barStyle_ = UIBarStyleDefault;
    bool translucent_ = false;
    std::optional<Color> barTintColor_;
    std::map<std::pair<long, long>, ImagePtr> backgroundImages_;
    std::map<long, ImagePtr> shadowImages_;
};

}  // namespace ui
