#pragma once
// The scroll views' side of the scroll-to-top rule (HXGlobalUIStateManager), and the content insets a screen
// gave its scroll view when it built it. Main thread (debug builds check it).

#include "UIKit/ScrollView.h"

namespace UIScrollViewScrollsTopManage {

// Claims (YES) or gives up (NO) the status-bar tap for the scroll view.
void setHx_scrollsToTop(ui::ScrollView& scrollView, bool scrollsToTop);
bool hx_scrollsToTop(const ui::ScrollView& scrollView);
// Content and indicator insets (top, 0, bottom, 0), kept as the view's initial insets.
void hx_setInitialInsetsOfTop(ui::ScrollView& scrollView, double top, double bottom);
// Zero for a view that never had them set.
ui::EdgeInsets hx_initialContentInsets(const ui::ScrollView& scrollView);
void setHx_initialContentInsets(ui::ScrollView& scrollView, const ui::EdgeInsets& insets);

}  // namespace UIScrollViewScrollsTopManage
