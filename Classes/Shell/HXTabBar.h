#pragma once
// HXTabBar: the tab bar along the bottom of the main view. A plain view (not the platform's tab bar) with a
// light background, a hairline along its top edge and one HXTabBarItem per tab from left to right. A touch
// that goes down on an item selects it at once and tells the delegate, which decides whether that is a change
// of tab or a second touch on the shown one. Main thread.

#include <memory>
#include <vector>

#include "Render/Image.h"
#include "Shell/HXTabBarItem.h"
#include "UIKit/ImageView.h"
#include "UIKit/View.h"

class HXTabBar;

// The platform's "not found" index, which the bar and the tab container use for "no selection".
inline constexpr unsigned long HXNotFound = 0x7FFFFFFF;

class HXTabBarDelegate {
public:
    virtual ~HXTabBarDelegate() = default;
    // tabBar:didSelectItemAtIndex:tabBarItem: — the touched item is already shown selected.
    virtual void tabBar(HXTabBar& /*tabBar*/, unsigned long /*didSelectItemAtIndex*/,
                        const HXTabBarItemPtr& /*tabBarItem*/) {}
};

class HXTabBar : public ui::View {
public:
    explicit HXTabBar(const ui::Rect& frame);
    std::string className() const override { return "HXTabBar"; }

    std::shared_ptr<HXTabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXTabBarDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::vector<HXTabBarItemPtr>& items() const { return items_; }
    // Animated: inside a 0.25 s view animation. The tab container passes NO.
    void setItems(const std::vector<HXTabBarItemPtr>& items, bool animated);
    // A list holding the same items in the same order changes nothing; any other is laid out anew, which
    // unselects everything and selects the item at index 1.
    void setItems(const std::vector<HXTabBarItemPtr>& items);
    // Lays the buttons out from the left: equal shares of the width, or an item's image width when that is
    // wider than one point.
    void initTabBarItems();

    HXTabBarItemPtr selectedItem() const { return selectedItem_.lock(); }
    // A plain store; nothing on screen changes.
    void setSelectedItem(const HXTabBarItemPtr& item) { selectedItem_ = item; }
    // Shows `item` selected and the previous one not (the flag is not used).
    void setSelectedItem(const HXTabBarItemPtr& item, bool animated);
    // The touch-down action of every item.
    void didClickTabBarItem(const HXTabBarItemPtr& item);
    // The index of the selected item in items(), HXNotFound without one.
    unsigned long selectedIndex() const;
    void setSelectedIndex(unsigned long index);

    const std::vector<HXTabBarItemPtr>& buttonItems() const { return buttonItems_; }
    void setButtonItems(std::vector<HXTabBarItemPtr> items) { buttonItems_ = std::move(items); }
    bool animateSelection() const { return animateSelection_; }
    void setAnimateSelection(bool animate) { animateSelection_ = animate; }

    // Decorations nothing in the app sets: a background stretched about its centre, an image just above the
    // top edge, and an image under the item selected when it is set.
    const ui::ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ui::ImagePtr image);
    const ui::ImagePtr& shadowImage() const { return shadowImage_; }
    void setShadowImage(ui::ImagePtr image);
    const ui::ImagePtr& selectionIndicatorImage() const { return selectionIndicatorImage_; }
    void setSelectionIndicatorImage(ui::ImagePtr image);

private:
    ui::ImagePtr backgroundImage_;
    ui::ImagePtr selectionIndicatorImage_;
    ui::ImagePtr shadowImage_;
    std::vector<HXTabBarItemPtr> items_;
    std::weak_ptr<HXTabBarItem> selectedItem_;
    bool animateSelection_ = false;
    std::weak_ptr<HXTabBarDelegate> delegate_;
    ui::ImageViewPtr backgroundView_;
    ui::ImageViewPtr shadowView_;
    ui::ImageViewPtr selectionIndicatorView_;
    std::vector<HXTabBarItemPtr> buttonItems_;
};

using HXTabBarPtr = std::shared_ptr<HXTabBar>;
