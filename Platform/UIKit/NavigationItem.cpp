/*
 * Each setter that changes what a bar shows stores the new value and then calls changed, which
 * hands the item to detail::navigationItemChanged so bars showing it lay out again.
 */
#include "UIKit/NavigationItem.h"

#include "UIKit/NavigationBar.h"

namespace ui {

void NavigationItem::changed() {
    detail::navigationItemChanged(*this);
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item, bool /*animated*/) {
    leftItem_ = std::move(item);
    changed();
}
void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item, bool /*animated*/) {
    rightItem_ = std::move(item);
    changed();
}
void NavigationItem::setHidesBackButton(bool hides, bool /*animated*/) {
    hidesBackButton_ = hides;
    changed();
}

}  // namespace ui
