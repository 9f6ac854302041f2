#pragma once
// ui::WebView: a stand-in for a browser view. A page is fetched with the request's own header fields, read
// with libxml2's HTML parser and shown as its text, laid out at the view's width inside a real scroll view
// whose content size becomes max(bounds, page). No script runs. One navigation at a time: should-start (on a
// later pass than the call that asked), did-start, then did-finish or did-fail; each redirect asks
// should-start again. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Error.h"
#include "Net/URLRequest.h"
#include "UIKit/ScrollView.h"
#include "UIKit/WebDocument.h"

namespace ui {

class WebView;

enum WebViewNavigationType : long {
    UIWebViewNavigationTypeLinkClicked = 0,
    UIWebViewNavigationTypeFormSubmitted = 1,
    UIWebViewNavigationTypeBackForward = 2,
    UIWebViewNavigationTypeReload = 3,
    UIWebViewNavigationTypeFormResubmitted = 4,
    UIWebViewNavigationTypeOther = 5,
};

enum DataDetectorTypes : unsigned long {
    UIDataDetectorTypePhoneNumber = 1 << 0,
    UIDataDetectorTypeLink = 1 << 1,
    UIDataDetectorTypeAddress = 1 << 2,
    UIDataDetectorTypeCalendarEvent = 1 << 3,
    UIDataDetectorTypeNone = 0,
    UIDataDetectorTypeAll = ~0ul,
};

inline constexpr const char* WebKitErrorDomain = "WebKitErrorDomain";
// A redirect the delegate refused.
inline constexpr long WebKitErrorFrameLoadInterruptedByPolicyChange = 102;

// Every call optional. Held weakly.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // The full URL, fragment included. NO ends the navigation without another call.
    virtual bool webViewShouldStartLoadWithRequest(WebView& /*webView*/, const net::URLRequest& /*request*/,
                                                   long /*navigationType*/) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
    virtual void webViewDidFailLoadWithError(WebView& /*webView*/, const ns::Error& /*error*/) {}
};

class WebView : public View {
public:
    // Redirects followed for one navigation before it fails with "too many redirects".
    static constexpr int kMaximumRedirects = 10;

    WebView();
    explicit WebView(const Rect& frame);
    static std::shared_ptr<WebView> create(const Rect& frame = {}) {
        return std::make_shared<WebView>(frame);
    }
    ~WebView() override;
    std::string className() const override { return "UIWebView"; }

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The scroll view the page lies in: the web view's first subview.
    const ScrollViewPtr& scrollView();

    // --- Loading. A new load or stopLoading interrupts a running one, which fails with -999.
    void loadRequest(const net::URLRequest& request);
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    void reload();
    void stopLoading();
    bool isLoading() const { return loading_; }
    // The request of the page being loaded or shown.
    const std::optional<net::URLRequest>& request() const { return request_; }

    // --- History over finished pages
    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const {
        return historyIndex_ >= 0 && historyIndex_ + 1 < static_cast<long>(history_.size());
    }
    void goBack();
    void goForward();

    // No script runs: every script answers "".
    std::string stringByEvaluatingJavaScriptFromString(const std::string& /*script*/) { return {}; }

    // --- Stored only
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    unsigned long dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned long types) { dataDetectorTypes_ = types; }
    bool allowsInlineMediaPlayback() const { return allowsInlineMediaPlayback_; }
    void setAllowsInlineMediaPlayback(bool allows) { allowsInlineMediaPlayback_ = allows; }
    bool mediaPlaybackRequiresUserAction() const { return mediaPlaybackRequiresUserAction_; }
    void setMediaPlaybackRequiresUserAction(bool required) { mediaPlaybackRequiresUserAction_ = required; }

    // --- The page shown
    const WebDocument& document() const { return document_; }
    const std::string& pageTitle() const { return document_.title; }
    const std::string& pageText() const { return document_.text; }
    const std::vector<WebLink>& links() const { return document_.links; }
    // Follows the link as a tap would (navigation type link clicked). NO for no such link.
    bool tapLink(std::size_t index);
    bool tapLink(const std::string& text);

    void layoutSubviews() override;
    void didMoveToSuperview() override;

    struct Fetch;

private:
    struct Entry {
        net::URLRequest request;
        std::optional<std::string> html;  // a page loaded from a string
    };
    struct Navigation {
        std::uint64_t id = 0;
        Entry entry;
        long type = UIWebViewNavigationTypeOther;
        bool record = true;                 // a new page for the history
        std::optional<long> historyTarget;  // back / forward
        int redirects = 0;
        bool started = false;    // did-start was sent
        std::string currentURL;  // after redirects
        std::shared_ptr<Fetch> fetch;
    };

    void ensureSubviews();
    void navigate(Entry entry, long type, bool record, std::optional<long> historyTarget);
    void interrupt();
    void begin(std::uint64_t id);
    void fetch(const std::string& url);
    void fetchFinished(std::uint64_t fetchId, long status, const std::string& location,
                       const std::string& mimeType, const std::optional<std::string>& encoding,
                       const ns::Data& body, const std::optional<ns::Error>& error);
    void finish(std::uint64_t id, WebDocument document);
    void fail(std::uint64_t id, const ns::Error& error);
    bool isCurrent(std::uint64_t id) const { return navigation_ && navigation_->id == id; }
    void show(WebDocument document);
    void layoutPage(bool toTop);
    void later(std::function<void(WebView&)> task);

    std::weak_ptr<WebViewDelegate> delegate_;
    ScrollViewPtr scrollView_;
    ViewPtr documentView_;
    WebDocument document_;
    std::optional<net::URLRequest> request_;
    bool loading_ = false;
    std::optional<Navigation> navigation_;
    std::uint64_t nextId_ = 1;
    std::vector<Entry> history_;
    long historyIndex_ = -1;
    double laidOutWidth_ = -1;

    bool scalesPageToFit_ = false;
    unsigned long dataDetectorTypes_ = UIDataDetectorTypePhoneNumber;
    bool allowsInlineMediaPlayback_ = false;
    bool mediaPlaybackRequiresUserAction_ = true;
};

using WebViewPtr = std::shared_ptr<WebView>;

namespace testing {
// Follows a link of the page as a tap would; NO when there is none.
bool tapLink(WebView& webView, std::size_t index);
bool tapLink(WebView& webView, const std::string& text);
// The next load of any web view fails with this error once it has started.
void failNextLoad(const std::string& domain, long code);
}  // namespace testing

}  // namespace ui
