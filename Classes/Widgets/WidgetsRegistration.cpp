/*
 * Installs the concrete widget makers into the shell's and model's hook points, so code that sees
 * only those hooks builds these widgets. It also routes the cache manager's memory-clearing
 * request to the shared image cache.
 */
#include "Widgets/WidgetsRegistration.h"

#include "Model/CacheManager.h"
#include "Model/HXImageScrollViewDelegate.h"
#include "Shell/ShellWidgets.h"
#include "UIKit/ImageCache.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "Widgets/HXAlphaButton.h"
#include "Widgets/HXBlurView.h"
#include "Widgets/HXImageScrollView.h"
#include "Widgets/TipHandler.h"

void registerWidgets() {
    ShellWidgets::alphaButtonMaker().install([] { return std::make_shared<HXAlphaButton>(); });
    ShellWidgets::blurViewMaker().install([] { return std::make_shared<HXBlurView>(); });
    ShellWidgets::activityIndicatorCoverViewMaker().install(
        [] { return std::make_shared<HXActivityIndicatorCoverView>(); });
    ShellWidgets::dataErrorTip().install([] { TipHandler::showDataErrorTextOnly(); });
    HXImageScrolling::maker().install([] { return std::make_shared<HXImageScrollView>(); });
    // Only the memory side of the shared image cache is cleared here.
    CacheManager::imageMemoryCacheClearer().install([] { ui::ImageCache::sharedImageCache().clearMemory(); });
}
