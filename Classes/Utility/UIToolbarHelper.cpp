#include "Utility/UIToolbarHelper.h"

#include <algorithm>
#include <vector>

namespace UIToolbarHelper {

bool replaceButtonItem(ui::Toolbar& toolbar, const ui::BarButtonItemPtr& oldItem,
                       const ui::BarButtonItemPtr& newItem, bool animated) {
    // No new item would leave a hole where the old one was: the bar would drop it.
    if (!oldItem || !newItem) return false;
    std::vector<ui::BarButtonItemPtr> items = toolbar.items();
    const auto old = std::find(items.begin(), items.end(), oldItem);
    if (old == items.end() || std::find(items.begin(), items.end(), newItem) != items.end()) return false;
    *old = newItem;
    toolbar.setItems(std::move(items), animated);
    return true;
}

}  // namespace UIToolbarHelper
