#include "Content/NewsSimpleBrowserController.h"

#include "Content/NewsPageParts.h"
#include "Foundation/Object.h"
#include "Shell/HXSetNavigationTitle.h"

void NewsSimpleBrowserController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    NewsPageParts::addBackButton(*this);
    HXSetNavigationTitle(navTitle_.value_or(""), *this);
    webView_ = NewsPageParts::addWebView(*this, mainPageUrl_);
}

void NewsSimpleBrowserController::slideNavigationControllerWillPopViewController(
    HXSlideNavigationController& /*container*/, HXViewController& /*screen*/) {
    if (coverView_) coverView_->removeFromSuperview();
    coverView_ = nullptr;
}
