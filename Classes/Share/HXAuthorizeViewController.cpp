/*
 * Builds the authorisation screen in steps. initWithTitle stores the title and the first address.
 * viewDidLoad makes the web view under the navigation bar, along with the bar's cancel button and
 * spinner, and viewWillAppear starts the load. Web view callbacks drive the spinner and pass each
 * request to the delegate. releaseWebView stops loading and detaches the screen from the web view
 * on cancel, on unload and on destruction.
 */
#include "Share/HXAuthorizeViewController.h"

#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/NavigationController.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"

namespace {

// Side of the square that holds the spinner in the right bar slot; the spinner is centred at half
// of it, 22 by 22.
constexpr double kSpinnerBox = 44;

}  // namespace

std::shared_ptr<HXAuthorizeViewController> HXAuthorizeViewController::initWithTitle(
    std::string title, std::string authorizeURL) {
    // Made through a shared pointer because viewDidLoad and initNavigation call shared_from_this.
    auto screen = std::make_shared<HXAuthorizeViewController>();
    screen->navigationTitle_ = std::move(title);
    screen->authorizeURL_ = std::move(authorizeURL);
    return screen;
}

HXAuthorizeViewController::~HXAuthorizeViewController() {
    releaseWebView();
}

void HXAuthorizeViewController::releaseWebView() {
    // Before viewDidLoad, or after viewDidUnload, there is no web view to stop.
    if (!webView_) return;
    webView_->stopLoading();
    webView_->setDelegate({});
}

void HXAuthorizeViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorHelper::colorWithHexString("0xffffff"));
    initNavigation();
    const ui::Size screen = ui::Screen::mainScreen().bounds().size;
    const double bar = navigationBarHeight();
    // The web view fills the screen below the bar: with a 568-point screen and a 64-point bar it
    // sits at y 64 and is 504 high.
    webView_ = std::make_shared<ui::WebView>(ui::Rect{0, bar, screen.width, screen.height - bar});
    webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(
        std::static_pointer_cast<HXAuthorizeViewController>(shared_from_this())));
    view()->addSubview(webView_);
}

void HXAuthorizeViewController::initNavigation() {
    if (auto navigation = navigationController()) navigation->setToolbarHidden(true, false);
    HXSetNavigationTitle(navigationTitle_, *this);
    auto self = std::static_pointer_cast<HXAuthorizeViewController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::leftBarButtonItemWithTitle(
        "取消", UIBarButtonItemHelpers::Target(self, "cancelAuthorize",
                                               &HXAuthorizeViewController::cancelAuthorize)));
    auto box = ui::View::create({0, 0, kSpinnerBox, kSpinnerBox});
    indicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::UIActivityIndicatorViewStyleGray);
    indicator_->setHidesWhenStopped(true);
    indicator_->setCenter({kSpinnerBox / 2, kSpinnerBox / 2});
    box->addSubview(indicator_);
    // Spinning from the start, since the first page begins loading once the screen appears.
    indicator_->startAnimating();
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(box));
}

void HXAuthorizeViewController::viewWillAppear(bool animated) {
    HXViewController::viewWillAppear(animated);
    if (!webView_) return;
    // Never from the cache: an old authorisation page would carry an old session.
    webView_->loadRequest(
        net::URLRequest(authorizeURL_, net::NSURLRequestReloadIgnoringLocalCacheData, kLoadTimeout));
}

void HXAuthorizeViewController::viewDidUnload() {
    releaseWebView();
    webView_.reset();
    HXViewController::viewDidUnload();
}

bool HXAuthorizeViewController::webViewShouldStartLoadWithRequest(ui::WebView& webView,
                                                                  const net::URLRequest& request,
                                                                  long /*navigationType*/) {
    // With no delegate, or with one already released, every page is refused.
    auto decider = delegate();
    const bool allowed =
        decider && decider->authorizeViewControllerShouldStartLoadWithRequest(*this, request);
    // A refused page ends the screen's interest in the web view: nothing later reaches it.
    if (!allowed) webView.setDelegate({});
    return allowed;
}

void HXAuthorizeViewController::webViewDidStartLoad(ui::WebView& /*webView*/) {
    if (indicator_) indicator_->startAnimating();
}

void HXAuthorizeViewController::webViewDidFinishLoad(ui::WebView& /*webView*/) {
    if (indicator_) indicator_->stopAnimating();
}

void HXAuthorizeViewController::cancelAuthorize() {
    if (auto listener = delegate()) listener->authorizeViewControllerDidCancelAuthorize(*this);
    // The delegate hears of the cancel while the web view is still attached; loading stops only
    // after that, and then the screen is dismissed.
    releaseWebView();
    dismissViewControllerAnimated(true);
}
