#pragma once
// ui::NavigationBar: a stack of navigation items, the top one shown. The content area is the bar's bottom 44
// points (a 64-point bar reaches under the status bar): layoutSubviews puts the top item's left view 5 points
// from the left edge, its right view 5 points from the right, its title view (or title) centred on the bar,
// each centred vertically in the content area. Subclasses call the base and then re-place what they like.
// Main thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Render/Font.h"
#include "Render/Image.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/BarView.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/View.h"

namespace ui {

class Button;
class NavigationBar;

// All optional; absent answers are YES. Held weakly.
class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;
    virtual bool navigationBarShouldPushItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) {
        return true;
    }
    virtual void navigationBarDidPushItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) {}
    virtual bool navigationBarShouldPopItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) { return true; }
    virtual void navigationBarDidPopItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) {}
};

// The look of a bar's title text.
struct TitleTextAttributes {
    FontPtr font;
    std::optional<Color> textColor;
    std::optional<Color> shadowColor;
    Size shadowOffset;
};

class NavigationBar : public BarView {
public:
    static constexpr double kContentHeight = 44;
    static constexpr double kItemMargin = 5;

    // What bars made from now on start with, unless set on them (the appearance proxy).
    struct Appearance : TintAppearance {
        std::map<long, ImagePtr> backgroundImages;  // by bar metrics
        std::optional<ImagePtr> shadowImage;
        std::optional<TitleTextAttributes> titleTextAttributes;
        void setBackgroundImage(ImagePtr image, long metrics) {
            backgroundImages[metrics] = std::move(image);
        }
        void setShadowImage(ImagePtr image) { shadowImage = std::move(image); }
        void setTitleTextAttributes(TitleTextAttributes attributes) {
            titleTextAttributes = std::move(attributes);
        }
    };
    static Appearance& appearance();
    // The phone's "conforms to UIAppearance" question: NO here, so the app takes its drawing path.
    static bool conformsToAppearanceProtocol() { return false; }

    NavigationBar();
    explicit NavigationBar(const Rect& frame);
    std::string className() const override { return "UINavigationBar"; }

    // --- The item stack
    const std::vector<NavigationItemPtr>& items() const { return items_; }
    void setItems(std::vector<NavigationItemPtr> items, bool animated = false);
    void pushNavigationItem(const NavigationItemPtr& item, bool animated = false);
    // The item taken off; none when the delegate refused or only... nothing was there.
    NavigationItemPtr popNavigationItemAnimated(bool animated = false);
    NavigationItemPtr topItem() const { return items_.empty() ? nullptr : items_.back(); }
    NavigationItemPtr backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2]; }
    std::shared_ptr<NavigationBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationBarDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Look (style, translucency and tints: BarView)
    void setBarStyle(long style) override;
    void setBackgroundImage(ImagePtr image, long barMetrics);
    ImagePtr backgroundImageForBarMetrics(long barMetrics) const;
    // An image without pixels hides the hairline under the bar.
    const ImagePtr& shadowImage() const { return shadowImage_; }
    void setShadowImage(ImagePtr image);
    const std::optional<TitleTextAttributes>& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes attributes);

    // The bottom 44 points of the bounds.
    Rect contentRect() const;

    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    Size sizeThatFits(const Size& size) const override;

private:
    void watchItems();
    void placeItems();
    void adopt(const ViewPtr& view);
    std::shared_ptr<Button> makeBackButton(const NavigationItem& back);

    std::vector<NavigationItemPtr> items_;
    std::weak_ptr<NavigationBarDelegate> delegate_;
    std::map<long, ImagePtr> backgroundImages_;
    ImagePtr shadowImage_;
    bool shadowImageSet_ = false;
    std::optional<TitleTextAttributes> titleTextAttributes_;
    LabelPtr titleLabel_;
    std::shared_ptr<Button> backButton_;
    std::vector<ViewPtr> placed_;  // the item views this bar put in, to take out again
};

namespace detail {
// An item's title, title view, bar button items or back button changed: the bars showing it lay out again.
void navigationItemChanged(const NavigationItem& item);
}  // namespace detail

}  // namespace ui
