/*
 * Hosts one web page whose loading, cover and link handling are handed to a NewsWebPageLoader made
 * in viewDidLoad, so webView() and coverView() are empty until then. The init methods only store
 * the address, mode and level that viewDidLoad passes on. In microblog-page mode at level 0, the
 * loader's link hook pushes a new browser at level 1 for each tapped link. The static goBack
 * decides what back does from the mode, the level and the page's history, and falls back to
 * NewsWebPageClosing with the close method.
 */
#include "Content/NewsSimpleBrowserController.h"

#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/NavigationItem.h"
#include "Widgets/UIScrollViewScrollsTopManage.h"

void NewsSimpleBrowserController::initWithWeiboUrlString(const std::optional<std::string>& url, long level) {
    firstUrl_ = url;
    // Marks microblog-page mode. viewDidLoad and goBack read it together with the level, so a
    // level 1 page pops the stack instead of closing.
    shouldNotClose_ = true;
    level_ = level;
}

const std::shared_ptr<ui::WebView>& NewsSimpleBrowserController::webView() const {
    // A function-local empty pointer lets this return a reference before the loader exists;
    // callers test it before use.
    static const std::shared_ptr<ui::WebView> none;
    return pageLoader_ ? pageLoader_->webView() : none;
}

std::shared_ptr<HXActivityIndicatorCoverView> NewsSimpleBrowserController::coverView() const {
    return pageLoader_ ? pageLoader_->coverView() : nullptr;
}

void NewsSimpleBrowserController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle(navTitle_.value_or(""), *this);

    auto self = std::static_pointer_cast<NewsSimpleBrowserController>(shared_from_this());
    pageLoader_ = std::make_shared<NewsWebPageLoader>(*this, firstUrl_, NewsWebPageLoader::Options{});
    if (shouldNotClose_ && level_ == 0) {
        // Captured weakly because the loader, owned by this screen, stores the hook; a strong
        // capture would form a cycle.
        std::weak_ptr<NewsSimpleBrowserController> weak = self;
        pageLoader_->interceptLink = [weak](const net::URLRequest& request, long type) {
            auto screen = weak.lock();
            // When the screen is gone the hook returns false, so the web view loads the link
            // itself.
            return screen && openWeiboLink(*screen, request, type);
        };
    }
    // The hook is set before the web view exists, so every navigation the web view asks about
    // passes through it.
    pageLoader_->initWebview();
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backButtonPressed:", &NewsSimpleBrowserController::backButtonPressed}));
    // The cover is added after the web view so it lies on top. If the first load found no network,
    // initCoverView shows the retry at once.
    pageLoader_->initCoverView();
}

void NewsSimpleBrowserController::viewWillAppear(bool animated) {
    HXViewController::viewWillAppear(animated);
    if (webView()) UIScrollViewScrollsTopManage::setHx_scrollsToTop(*webView()->scrollView(), true);
}

void NewsSimpleBrowserController::viewWillDisappear(bool animated) {
    HXViewController::viewWillDisappear(animated);
    if (webView()) UIScrollViewScrollsTopManage::setHx_scrollsToTop(*webView()->scrollView(), false);
}

void NewsSimpleBrowserController::slideNavigationControllerWillPopViewController(
    HXSlideNavigationController& /*container*/, HXViewController& /*screen*/) {
    // Removes the cover from the view and drops it from the loader as the slide-pop begins.
    if (pageLoader_) pageLoader_->releaseCover();
}

void NewsSimpleBrowserController::backButtonPressed() {
    goBack(*this, webView(), shouldNotClose_, level_, closeMethod_);
}

void NewsSimpleBrowserController::closeButtonPressed() {
    NewsWebPageClosing::closeButtonPressed(*this, closeMethod_);
}

void NewsSimpleBrowserController::triggerRefresh() {
    if (pageLoader_) pageLoader_->triggerRefresh();
}

void NewsSimpleBrowserController::goBack(HXViewController& screen,
                                         const std::shared_ptr<ui::WebView>& webView, bool shouldNotClose,
                                         long level, long closeMethod) {
    // Checked before the page history, so a level 1 page pops even when its web view could go
    // back.
    if (shouldNotClose && level == 1) {
        UIViewControllerPushPop::popViewControllerAnimated(screen, true);
    } else if (webView && webView->canGoBack()) {
        webView->goBack();
    } else if (shouldNotClose) {
        // The drawer container would slide to the right; no screen of the app sits in one.
    } else {
        // Reached only outside microblog-page mode, once the web view is missing or has no
        // history.
        NewsWebPageClosing::closeButtonPressed(screen, closeMethod);
    }
}

bool NewsSimpleBrowserController::openWeiboLink(HXViewController& sender, const net::URLRequest& request,
                                                long navigationType) {
    // Only taps on links are taken; every other navigation type goes through unchanged.
    if (navigationType != ui::UIWebViewNavigationTypeLinkClicked) return false;
    // A "mailto:" anywhere in the address is left to the web view instead of opening a browser
    // screen.
    if (request.URL().find("mailto:") != std::string::npos) return false;
    auto page = std::make_shared<NewsSimpleBrowserController>();
    // Level 1 makes the new page's back pop it, and its links are not intercepted because
    // viewDidLoad installs the hook only at level 0.
    page->initWithWeiboUrlString(request.URL(), 1);
    UIViewControllerPushPop::pushViewController(sender, page, true);
    // True makes the loader cancel this load in the current web view.
    return true;
}
