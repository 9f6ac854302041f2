/*
 * Builds the bottom tab bar and keeps its selection. The constructor lays down either a plain
 * background colour or a blur view, then a half-point line along the top. setItems places one
 * button per item from left to right and wires each button's touch-down to didClickTabBarItem,
 * which shows that item selected and reports its index to the delegate. The selected item is held
 * weakly, and its index is looked up again in items_ on each call. Each of the three decoration
 * setters makes its image view on first use, restyles it on later calls and removes it when given
 * no image.
 */
#include "Shell/HXTabBar.h"

#include <algorithm>

#include "Shell/ShellWidgets.h"
#include "UIKit/Control.h"
#include "UIKit/Device.h"
#include "Utility/UIColorHelper.h"
#include "Utility/UIDeviceHelpers.h"
#include "Utility/UIImageStretch.h"

namespace {

constexpr long kBarColor = 0xF9F8F9;
constexpr long kTopLineColor = 0xB2B2B2;
// The layout selects this item every time, so the second tab is the one shown at start.
constexpr std::size_t kInitiallySelectedItem = 1;

}  // namespace

// The reserve only sets capacity; any number of items can be laid out.
HXTabBar::HXTabBar(const ui::Rect& frame) : ui::View(frame) {
    buttonItems_.reserve(5);
    // The blur view goes in before the top line, so the line is drawn over it.
    if (!UIDeviceHelpers::hx_shouldEnableTabBarBlurEffect(ui::Device::currentDevice())) {
        setBackgroundColor(UIColorHelper::colorWithHex(kBarColor));
    } else {
        addSubview(ShellWidgets::blurViewWithFrame(bounds(), UIColorHelper::colorWithHex(kBarColor)));
    }
    // The line's width comes from the frame given at construction.
    auto topLine = ui::View::create(ui::Rect{0, 0, frame.size.width, 0.5});
    topLine->setBackgroundColor(UIColorHelper::colorWithHex(kTopLineColor));
    addSubview(topLine);
}

void HXTabBar::setItems(const std::vector<HXTabBarItemPtr>& items, bool animated) {
    // Without animation this goes straight to the one-argument setItems. Otherwise that same call
    // runs inside a view animation that still lets touches through, with an empty completion.
    if (!animated) {
        setItems(items);
        return;
    }
    ui::View::animate(
        0.25, 0, ui::UIViewAnimationOptionLayoutSubviews | ui::UIViewAnimationOptionAllowUserInteraction,
        [&] { setItems(items); }, [](bool) {});
}

void HXTabBar::setItems(const std::vector<HXTabBarItemPtr>& items) {
    // The lists are equal only when they hold the same item pointers in the same order.
    if (items == items_) return;
    items_ = items;
    initTabBarItems();
}

void HXTabBar::initTabBarItems() {
    // The old selection is shown unselected before its button leaves the bar.
    setSelectedItem(nullptr, false);
    for (const auto& button : buttonItems_) button->removeFromSuperview();
    buttonItems_.clear();

    // An empty list leaves no buttons and no selection.
    if (items_.empty()) return;
    double x = 0;
    // Example: 320 points and 4 items give 80 each. If the second item has a 100-wide image, the
    // buttons start at 0, 80, 180 and 260, and the row ends at 340.
    double share = bounds().size.width / double(items_.size());
    double height = bounds().size.height;
    std::weak_ptr<HXTabBar> weakSelf = sharedAs<HXTabBar>();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        double width = share;
        if (item->customSize().width > 1.0) width = item->customSize().width;
        item->setFrame(ui::Rect{x, 0, width, height});
        std::weak_ptr<HXTabBarItem> weakItem = item;
        // The action holds the bar and the item weakly, so neither is kept alive by the button.
        // The action fires on touch-down, not on touch-up.
        item->addTarget(
            std::weak_ptr<const void>(weakSelf), "didClickTabBarItem:",
            [weakSelf, weakItem](ui::Control&, ui::Event*) {
                auto self = weakSelf.lock();
                auto touched = weakItem.lock();
                if (self && touched) self->didClickTabBarItem(touched);
            },
            ui::UIControlEventTouchDown);
        addSubview(item);
        buttonItems_.push_back(item);
        x += width;
        // With only one item, index 1 is never reached, so the bar starts with nothing selected.
        if (i == kInitiallySelectedItem) setSelectedItem(item, false);
    }
}

// Choosing the item already selected only reapplies its selected look. A null item clears the
// selection.
void HXTabBar::setSelectedItem(const HXTabBarItemPtr& item, bool /*animated*/) {
    auto current = selectedItem_.lock();
    if (current && current == item) {
        current->setSelected(true);
        return;
    }
    if (current) current->setSelected(false);
    if (item) item->setSelected(true);
    selectedItem_ = item;
}

void HXTabBar::didClickTabBarItem(const HXTabBarItemPtr& item) {
    setSelectedItem(item, true);
    if (auto delegate = delegate_.lock()) {
        auto found = std::find(items_.begin(), items_.end(), item);
        // An item not found in items_ is reported as HXNotFound.
        unsigned long index = found == items_.end() ? HXNotFound : (unsigned long)(found - items_.begin());
        delegate->tabBar(*this, index, item);
    }
}

unsigned long HXTabBar::selectedIndex() const {
    auto selected = selectedItem_.lock();
    if (!selected) return HXNotFound;
    auto found = std::find(items_.begin(), items_.end(), selected);
    return found == items_.end() ? HXNotFound : (unsigned long)(found - items_.begin());
}

void HXTabBar::setSelectedIndex(unsigned long index) {
    // An index out of range, or one already selected, is ignored. This path never tells the
    // delegate.
    if (index < items_.size() && index != selectedIndex()) setSelectedItem(items_[index], false);
}

void HXTabBar::setBackgroundImage(ui::ImagePtr image) {
    backgroundImage_ = std::move(image);
    if (!backgroundImage_) {
        if (backgroundView_) backgroundView_->removeFromSuperview();
        backgroundView_.reset();
        return;
    }
    if (!backgroundView_) {
        backgroundView_ = std::make_shared<ui::ImageView>(bounds());
        // Index 0 puts the background under every other subview, the blur view and the top line
        // included.
        insertSubview(backgroundView_, 0);
    }
    backgroundView_->setImage(UIImageStretch::stretchableImageByCenter(backgroundImage_));
}

void HXTabBar::setShadowImage(ui::ImagePtr image) {
    shadowImage_ = std::move(image);
    if (!shadowImage_) {
        if (shadowView_) shadowView_->removeFromSuperview();
        shadowView_.reset();
        return;
    }
    if (!shadowView_) {
        double height = shadowImage_->size().height;
        // The view sits just above the top edge, as high as the first image. Later images keep
        // that first frame.
        shadowView_ = std::make_shared<ui::ImageView>(ui::Rect{0, -height, bounds().size.width, height});
        addSubview(shadowView_);
    }
    shadowView_->setImage(UIImageStretch::stretchableImageByWidthCenter(shadowImage_));
}

void HXTabBar::setSelectionIndicatorImage(ui::ImagePtr image) {
    selectionIndicatorImage_ = std::move(image);
    if (!selectionIndicatorImage_) {
        if (selectionIndicatorView_) selectionIndicatorView_->removeFromSuperview();
        selectionIndicatorView_.reset();
        return;
    }
    if (!selectionIndicatorView_) {
        auto selected = selectedItem_.lock();
        // The frame is taken from the item selected when the view is made. The view goes just
        // above the background, or at the bottom without one.
        selectionIndicatorView_ = std::make_shared<ui::ImageView>(selected ? selected->frame() : ui::Rect{});
        if (backgroundView_)
            insertSubviewAbove(selectionIndicatorView_, backgroundView_);
        else
            insertSubview(selectionIndicatorView_, 0);
    }
    selectionIndicatorView_->setImage(UIImageStretch::stretchableImageByCenter(selectionIndicatorImage_));
}
