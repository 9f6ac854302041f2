#pragma once
// ui::Toolbar: bar button items laid out left to right, 12 points in from either end and 10 apart; flexible
// spaces share what is left over, fixed spaces take their width. 44 points high. Main thread.

#include <map>
#include <optional>
#include <vector>

#include "Foundation/Hook.h"
#include "Render/Image.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/BarView.h"
#include "UIKit/View.h"

namespace ui {

class Toolbar : public BarView {
public:
    static constexpr double kHeight = 44;
    static constexpr double kSideMargin = 12;
    static constexpr double kItemSpacing = 10;

    // What toolbars made from now on start with, unless set on them (the appearance proxy).
    struct Appearance : TintAppearance {
        std::map<std::pair<long, long>, ImagePtr> backgroundImages;  // by (position, metrics)
        std::map<long, ImagePtr> shadowImages;                       // by position
        void setBackgroundImage(ImagePtr image, long position, long metrics) {
            backgroundImages[{position, metrics}] = std::move(image);
        }
        void setShadowImage(ImagePtr image, long position) { shadowImages[position] = std::move(image); }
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
    std::map<std::pair<long, long>, ImagePtr> backgroundImages_;
    std::map<long, ImagePtr> shadowImages_;
};

}  // namespace ui
