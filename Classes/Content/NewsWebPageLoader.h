#pragma once
// The page loading of the web screens (the article and plain browsers, the essay reader): the web view under
// the screen's bar, a first load only when the network is reachable (the request carrying "X-User-Agent"),
// the loading cover while the page comes and its retry state when it cannot, a retry that stops the cover
// after 5 s whatever the page does, and app-store links handed to the system. The loader is the web view's
// delegate; its screen owns it and names itself as the cover's retry target. Main thread (debug builds check
// it).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UIKit/WebView.h"

class HXActivityIndicatorCoverView;
class HXViewController;

inline constexpr const char* kNewsWebPageUserAgentHeader = "X-User-Agent";
// A retried page that neither finishes nor fails leaves its cover after this long.
inline constexpr double kNewsWebPageRetryCoverTime = 5.0;

class NewsWebPageLoader : public ui::WebViewDelegate, public std::enable_shared_from_this<NewsWebPageLoader> {
public:
    struct Options {
        // An empty address loads "about:blank" without the header (the article browser); otherwise the
        // address is requested as it stands.
        bool blankForEmptyAddress = false;
        // Room left under the page (the article browser's footer).
        double bottomInset = 0;
    };

    NewsWebPageLoader(HXViewController& screen, std::optional<std::string> firstUrl, Options options);
    // Leaves the web view: it loses its delegate, loads "about:blank" and stops.
    ~NewsWebPageLoader() override;

    // initWebview: the web view over the screen's view, transparent until its page is in, then the first
    // load; its content starts under the bar.
    void initWebview();
    // initCoverView: the cover over the whole view, spinning at once.
    void initCoverView();
    // The screen is leaving its stack: the cover goes.
    void releaseCover();

    // webViewLoadRequest: the first load, or the retry state when the network is unreachable.
    void webViewLoadRequest();
    // The cover's retry: the first load again when it never started, else a reload when reachable.
    void triggerRefresh();
    void startRefresh();

    // The request "X-User-Agent" names the page's reader by: "<model>__news__<app version>__iOS__<system>".
    static std::string userAgent();
    // Whether the address is an app-store page (its host contains the settings' "web" "appStoreHost").
    static bool isAppStoreLink(const std::string& url);

    // A link the screen wants to take over (microblog-page mode): YES when it did, and the page stays.
    std::function<bool(const net::URLRequest& request, long navigationType)> interceptLink;
    // Told after each page has finished and the cover has gone (the essay reader places its player bar).
    std::function<void()> didFinishLoad;

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<HXActivityIndicatorCoverView>& coverView() const { return coverView_; }
    const std::optional<std::string>& firstUrl() const { return firstUrl_; }
    // The address the next load asks for (the essay reader follows its track to another essay's page).
    void setFirstUrl(std::optional<std::string> url) { firstUrl_ = std::move(url); }
    bool noRequest() const { return noRequest_; }

    // ui::WebViewDelegate
    bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const net::URLRequest& request,
                                           long navigationType) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ns::Error& error) override;

private:
    bool isReachable() const;
    void showRetry();

    HXViewController& screen_;
    std::optional<std::string> firstUrl_;
    Options options_;
    bool noRequest_ = false;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<HXActivityIndicatorCoverView> coverView_;
};

namespace NewsWebPageClosing {
// closeButtonPressed: 0 pops the screen, 2 takes the enclosing navigation controller's view off its
// superview, any other value dismisses the screen (popping it from a navigation controller of several).
void closeButtonPressed(HXViewController& screen, long closeMethod);
}  // namespace NewsWebPageClosing
