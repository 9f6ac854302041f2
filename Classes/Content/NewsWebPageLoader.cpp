/*
 * Owns the web view and activity cover of a screen that shows one page, and acts as the web view's
 * delegate. initWebview builds the view and issues the first request, then initCoverView lays the
 * cover on top. When the network is unreachable, the first load is skipped and noRequest_ is set,
 * and the cover offers a retry that calls triggerRefresh. Delegate callbacks send links to the
 * configured app-store host out of the app, let the interceptLink hook take links, reveal the page
 * on finish or failure, and show the retry on real failures. NewsWebPageClosing closes such a
 * screen by pop, by removing the navigation view, or by dismissal.
 */
#include "Content/NewsWebPageLoader.h"

#include "Core/CoreDunMar.h"
#include "Core/PlatformManager.h"
#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Bundle.h"
#include "Foundation/Thread.h"
#include "Foundation/URL.h"
#include "Net/Reachability.h"
#include "Shell/HXViewController.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/Application.h"
#include "UIKit/Device.h"
#include "UIKit/ImageView.h"
#include "UIKit/NavigationController.h"
#include "Widgets/HXActivityIndicatorCoverView.h"

namespace {

constexpr const char* kBlankPage = "about:blank";
constexpr unsigned long kFlexibleSize = 18;  // flexible width and height
// A load the web view gave up because a newer one (or a stop) took its place.
constexpr long kCancelledCode = -999;

// The page shadows of the old web views are image views among its subviews and its scroll view's.
void hideShadows(ui::WebView& webView) {
    for (const auto& subview : webView.subviews()) {
        if (dynamic_cast<ui::ImageView*>(subview.get())) subview->setHidden(true);
    }
    // The second pass reads the first subview; the early return covers a web view with no
    // subviews.
    if (webView.subviews().empty()) return;
    for (const auto& subview : webView.subviews().front()->subviews()) {
        if (dynamic_cast<ui::ImageView*>(subview.get())) subview->setHidden(true);
    }
}

}  // namespace

NewsWebPageLoader::NewsWebPageLoader(HXViewController& screen, std::optional<std::string> firstUrl,
                                     Options options)
    : screen_(screen), firstUrl_(std::move(firstUrl)), options_(options) {}

NewsWebPageLoader::~NewsWebPageLoader() {
    // There is nothing to tear down when initWebview never ran.
    if (!webView_) return;
    // The delegate is cleared first, so the blank load and the stop below do not call back into
    // this loader while it is destroyed.
    webView_->setDelegate({});
    // Replaces the shown page before the view goes.
    webView_->loadRequest(net::URLRequest(kBlankPage));
    if (webView_->isLoading()) webView_->stopLoading();
}

void NewsWebPageLoader::initWebview() {
    NS_ASSERT_MAIN_THREAD();
    // Sized to the screen view's current bounds; the flexible mask then follows size changes.
    webView_ = ui::WebView::create(screen_.view()->bounds());
    webView_->setAutoresizingMask(kFlexibleSize);
    webView_->setScalesPageToFit(true);
    webView_->setDataDetectorTypes(ui::UIDataDetectorTypePhoneNumber | ui::UIDataDetectorTypeLink);
    // The loader must be owned by a shared_ptr, otherwise this weak pointer is empty and no
    // delegate calls arrive.
    webView_->setDelegate(weak_from_this());
    hideShadows(*webView_);
    webView_->setBackgroundColor(ui::Color::whiteColor());
    // Kept transparent until the first finish or failure sets alpha to 1.
    webView_->setAlpha(0);
    // Issued before the cover exists. With no network it sets noRequest_, but showRetry does
    // nothing yet, so initCoverView repeats it.
    webViewLoadRequest();
    screen_.view()->addSubview(webView_);
    // The top inset is the bar height, so the page starts below the navigation bar; bottomInset
    // comes from the options.
    webView_->scrollView()->setContentInset({screen_.navigationBarHeight(), 0, options_.bottomInset, 0});
}

void NewsWebPageLoader::initCoverView() {
    NS_ASSERT_MAIN_THREAD();
    coverView_ = std::make_shared<HXActivityIndicatorCoverView>(screen_.view()->bounds());
    coverView_->setAutoresizingMask(kFlexibleSize);
    screen_.view()->addSubview(coverView_);
    coverView_->startAnimating();
    // The first load ran before the cover existed; when it found no network, the cover offers the retry
    // rather than spinning for a page that was never asked for.
    if (noRequest_) showRetry();
}

void NewsWebPageLoader::releaseCover() {
    NS_ASSERT_MAIN_THREAD();
    if (coverView_) coverView_->removeFromSuperview();
    coverView_ = nullptr;
}

bool NewsWebPageLoader::isReachable() const {
    auto core = CoreDunMar::sharedCore();
    auto reachability = core ? core->networkReachability() : nullptr;
    // A missing core or reachability object counts as reachable.
    return !reachability || reachability->currentReachabilityStatus() != net::NotReachable;
}

void NewsWebPageLoader::showRetry() {
    NS_ASSERT_MAIN_THREAD();
    // Without a cover there is nowhere to show the retry.
    if (!coverView_) return;
    std::weak_ptr<NewsWebPageLoader> weak = weak_from_this();
    // The retry reaches triggerRefresh through a weak loader, so tapping it after the loader is
    // gone does nothing.
    coverView_->stopAnimationWithRetryAction(ns::bindWeak(weak, &NewsWebPageLoader::triggerRefresh),
                                             screen_.weak_from_this());
}

std::string NewsWebPageLoader::userAgent() {
    ui::Device& device = ui::Device::currentDevice();
    // Model M, app version V and system S give "M__news__V__iOS__S"; a missing app version leaves
    // that part empty.
    return device.model() + "__news__" + PlatformManager::currentAppVersion().value_or("") + "__iOS__" +
           device.systemVersion();
}

bool NewsWebPageLoader::isAppStoreLink(const std::string& url) {
    const std::string host = ns::Bundle::main().settings()["web"]["appStoreHost"].text().value_or("");
    // With no host configured, no link counts as an app-store link.
    if (host.empty()) return false;
    const std::optional<ns::URL> parsed = ns::URL::URLWithString(url);
    // A substring match on the host, so any host containing the configured text matches.
    return parsed && parsed->host() && parsed->host()->find(host) != std::string::npos;
}

void NewsWebPageLoader::webViewLoadRequest() {
    NS_ASSERT_MAIN_THREAD();
    if (!isReachable()) {
        noRequest_ = true;
        showRetry();
        return;
    }
    // Before initWebview no request is made and noRequest_ keeps its value.
    if (!webView_) return;
    // The blank page is used only when the options ask for it and the address is missing or empty;
    // otherwise even an empty address is requested with the user-agent header.
    const bool blank = options_.blankForEmptyAddress && (!firstUrl_ || firstUrl_->empty());
    if (blank) {
        webView_->loadRequest(net::URLRequest(kBlankPage));
    } else {
        net::URLRequest request(firstUrl_.value_or(""));
        request.setValue(userAgent(), kNewsWebPageUserAgentHeader);
        webView_->loadRequest(request);
    }
    // Cleared once a request is issued, so triggerRefresh reloads from then on instead of
    // requesting again.
    noRequest_ = false;
}

void NewsWebPageLoader::triggerRefresh() {
    NS_ASSERT_MAIN_THREAD();
    // A skipped first load is made now, instead of reloading a page that was never requested.
    if (noRequest_) {
        webViewLoadRequest();
    } else if (!isReachable()) {
        showRetry();
    } else {
        startRefresh();
    }
}

void NewsWebPageLoader::startRefresh() {
    NS_ASSERT_MAIN_THREAD();
    if (coverView_) coverView_->startAnimating();
    if (webView_) webView_->reload();
    std::weak_ptr<HXActivityIndicatorCoverView> cover = coverView_;
    // The cover stops after a fixed time even if no finish arrives; the weak reference skips this
    // if the cover was released meanwhile.
    dispatch::Queue::main()->after(kNewsWebPageRetryCoverTime,
                                   ns::bindWeak(cover, &HXActivityIndicatorCoverView::stopAnimating));
}

bool NewsWebPageLoader::webViewShouldStartLoadWithRequest(ui::WebView& /*webView*/,
                                                          const net::URLRequest& request,
                                                          long navigationType) {
    NS_ASSERT_MAIN_THREAD();
    // Checked before the hook, so app-store links leave the app even in microblog-page mode.
    if (isAppStoreLink(request.URL())) {
        ui::Application::sharedApplication().openURL(request.URL());
        return false;
    }
    // Returning false cancels the load in this web view when the hook has handled the link.
    if (interceptLink && interceptLink(request, navigationType)) return false;
    return true;
}

void NewsWebPageLoader::webViewDidFinishLoad(ui::WebView& webView) {
    NS_ASSERT_MAIN_THREAD();
    if (coverView_) coverView_->stopAnimating();
    // Reveals the page that initWebview hid.
    webView.setAlpha(1);
    if (didFinishLoad) didFinishLoad();
}

void NewsWebPageLoader::webViewDidFailLoadWithError(ui::WebView& webView, const ns::Error& error) {
    NS_ASSERT_MAIN_THREAD();
    // Set before the early returns, so cancelled loads still reveal the view.
    webView.setAlpha(1);
    if (error.code() == kCancelledCode) return;
    // A load interrupted by a policy change is not treated as a failure either.
    if (error.code() == ui::WebKitErrorFrameLoadInterruptedByPolicyChange &&
        error.domain() == ui::WebKitErrorDomain)
        return;
    showRetry();
}

namespace NewsWebPageClosing {

void closeButtonPressed(HXViewController& screen, long closeMethod) {
    // 0 is the default, so a screen that never set a method pops.
    if (closeMethod == 0) {
        UIViewControllerPushPop::popViewControllerAnimated(screen, true);
        return;
    }
    auto navigation = screen.navigationController();
    if (closeMethod == 2) {
        // Removing the navigation controller's view takes the whole stack off screen without
        // popping or dismissing.
        if (navigation && navigation->view()) navigation->view()->removeFromSuperview();
        return;
    }
    // Any other value pops when the stack holds more than this screen, showing the bar first; with
    // a stack of one the screen is dismissed instead.
    if (navigation && navigation->viewControllers().size() > 1) {
        navigation->setNavigationBarHidden(false, false);
        navigation->popViewControllerAnimated(true);
    } else {
        screen.dismissViewControllerAnimated(true);
    }
}

}  // namespace NewsWebPageClosing
