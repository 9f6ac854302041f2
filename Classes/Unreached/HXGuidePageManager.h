#pragma once
// HXGuidePageManager: shows each coach mark once per installation, over the whole screen in the host view.
// Three hints wait for another to be dismissed first: the more-channels hint for the swipe hint, the comment
// hint for the back hint, the font-size hint for the comment hint. Main thread (debug builds check it).

#include <memory>

#include "UIKit/View.h"

namespace HXGuidePageManager {

inline constexpr long kSlidePageTag = 1000;
inline constexpr long kMoreChannelTag = 1001;
inline constexpr long kPlayVideoTag = 1002;
inline constexpr long kFontSizeTag = 1003;
inline constexpr long kLastPageTag = 1004;
inline constexpr long kWatchCommentTag = 1005;

void rightOrLeftSlidePage(const ui::ViewPtr& view);
void clickforMoreChannel(const ui::ViewPtr& view);
void clickForPlayVideo(const ui::ViewPtr& view);
void upDataFontsize(const ui::ViewPtr& view);
void gobackLastPageView(const ui::ViewPtr& view);
void watchComment(const ui::ViewPtr& view);

}  // namespace HXGuidePageManager
