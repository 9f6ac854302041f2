#pragma once
// UIToolbar(Helper): swapping one bar item for another in place. Main thread.

#include "UIKit/BarButtonItem.h"
#include "UIKit/Toolbar.h"

namespace UIToolbarHelper {

// When the toolbar shows `oldItem` and not yet `newItem`, puts `newItem` in its place and answers YES;
// otherwise (a missing new item included) changes nothing and answers NO.
bool replaceButtonItem(ui::Toolbar& toolbar, const ui::BarButtonItemPtr& oldItem,
                       const ui::BarButtonItemPtr& newItem, bool animated = false);

}  // namespace UIToolbarHelper
