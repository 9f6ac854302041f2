#include "Content/NewsBrowserController.h"

#include "Content/NewsPageParts.h"
#include "Foundation/Object.h"
#include "Shell/HXSetNavigationTitle.h"

void NewsBrowserController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    NewsPageParts::addBackButton(*this);
    const std::string title = currentAbstract_ ? currentAbstract_->title().value_or("") : "";
    HXSetNavigationTitle(title, *this);
    webView_ = NewsPageParts::addWebView(*this, mainPageUrl_);
}

void NewsBrowserController::slideNavigationControllerWillPopViewController(
    HXSlideNavigationController& /*container*/, HXViewController& /*screen*/) {
    if (coverView_) coverView_->removeFromSuperview();
    coverView_ = nullptr;
}
