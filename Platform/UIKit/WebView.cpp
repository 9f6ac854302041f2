/*
 * Loads and shows pages for a web view on the main thread, tracking one Navigation at a time.
 * navigate interrupts any current navigation, which cancels its fetch and reports cancellation if
 * it had started, then schedules begin for a later main-queue pass. begin asks the delegate,
 * announces the start, and then fails with an injected error, parses inline HTML, finishes a blank
 * page, or starts a Fetch. Fetch gathers the reply on the network thread and posts it to
 * fetchFinished, which follows redirects one delegate-approved hop at a time or finishes with the
 * converted body. Every deferred step carries a navigation id and does nothing once that
 * navigation is no longer current.
 */
#include "UIKit/WebView.h"

#include <cmath>

#include "Dispatch/Queue.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"
#include "Foundation/URL.h"
#include "Net/NetworkThread.h"
#include "Net/URLConnection.h"
#include "Net/URLError.h"
#include "Render/Font.h"
#include "Render/GraphicsContext.h"
#include "Render/StringDrawing.h"

namespace ui {

namespace {

constexpr double kPageMargin = 8;
constexpr double kPageFontSize = 16;
// A dump shows the start of the page, enough to tell pages apart.
constexpr std::size_t kDumpTextLength = 40;

std::optional<ns::Error>& nextLoadFailure() {
    // One-shot failure set by testing::failNextLoad. Being static, it is shared by every web view
    // and consumed by the next begin that gets past the delegate.
    static std::optional<ns::Error> failure;
    return failure;
}

bool isRedirectStatus(long status) {
    // These statuses redirect only when a Location header is present, which fetchFinished checks.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string withoutFragment(const std::string& url) {
    // The fragment is cut from the URL sent, so the server never sees it.
    auto hash = url.find('#');
    return hash == std::string::npos ? url : url.substr(0, hash);
}

bool isBlank(const std::string& url) {
    // Empty or about: URLs, in any letter case, are never fetched.
    return url.empty() || ns::hasPrefix(ns::lowercaseString(url), "about:");
}

std::string resolvedLocation(const std::string& location, const std::string& base) {
    // A relative Location resolves against the current URL; if either fails to parse, the Location
    // is used as written.
    if (auto baseURL = ns::URL::URLWithString(base))
        if (auto url = ns::URL::URLWithString(location, *baseURL)) return url->absoluteString();
    return location;
}

// The page's text, drawn at the scroll view's width.
class WebDocumentView : public View {
public:
    // No background, so the scroll view shows behind the text.
    WebDocumentView() { setBackgroundColor(std::nullopt); }
    std::string className() const override { return "UIWebDocumentView"; }

    void setText(std::string text) {
        text_ = std::move(text);
        setNeedsDisplay();
    }
    const std::string& text() const { return text_; }
    static FontPtr font() { return Font::systemFontOfSize(kPageFontSize); }

    // The height the text takes at `width`, margins included; 0 for no text.
    double heightForWidth(double width) const {
        if (text_.empty()) return 0;
        // Text wraps at the width minus both margins, at least 1 point, and the height is rounded
        // up before the margins are added back. At width 320 the text wraps at 304 and 16 is
        // added.
        Size size = sizeWithFont(text_, font(), Size{std::max(1.0, width - 2 * kPageMargin), 0});
        return std::ceil(size.height) + 2 * kPageMargin;
    }

    void drawRect(const Rect&) override {
        if (text_.empty()) return;
        auto context = GraphicsGetCurrentContext();
        if (!context) return;
        context->setFillColor(Color::blackColor());
        Rect b = bounds();
        drawInRect(text_,
                   Rect(kPageMargin, kPageMargin, std::max(1.0, b.size.width - 2 * kPageMargin),
                        std::max(0.0, b.size.height - 2 * kPageMargin)),
                   font());
    }

    void dumpAttributes(ViewDumpAttributes& attributes) const override {
        View::dumpAttributes(attributes);
        if (text_.empty()) return;
        // Only the first line is shown, or the whole text when there is no newline. It is cut to
        // 40 UTF-16 units plus an ellipsis.
        std::string firstLine = text_.substr(0, text_.find('\n'));
        if (ns::utf16Length(firstLine) > kDumpTextLength)
            firstLine = ns::substringToIndex(firstLine, kDumpTextLength) + "…";
        attributes.text = firstLine;
    }

private:
    std::string text_;
};

}  // namespace

// One hop of a page load on the network thread; the outcome goes back to main.
struct WebView::Fetch : net::detail::TransferDelegate {
    // fetchFinished compares this id with the navigation's current fetch, so replies to cancelled
    // hops are ignored. The weak view lets a pending reply outlive the web view without keeping it
    // alive.
    std::uint64_t id = 0;
    std::weak_ptr<WebView> view;
    std::shared_ptr<net::detail::TransferHandle> handle;
    net::HTTPURLResponsePtr response;
    ns::Data body;

    void transferReceivedResponse(std::shared_ptr<const net::HTTPURLResponse> reply) override {
        response = std::move(reply);
    }
    void transferReceivedData(const std::uint8_t* bytes, std::size_t length) override {
        // Chunks build up across calls on the network thread until the transfer finishes.
        body.insert(body.end(), bytes, bytes + length);
    }
    void transferFinished(std::optional<ns::Error> error) override {
        // With no response, the status is 0, the location and MIME type are empty, and there is no
        // encoding.
        long status = response ? response->statusCode() : 0;
        std::string location = response ? response->valueForHTTPHeaderField("Location").value_or("") : "";
        std::string mimeType = response ? response->MIMEType() : "";
        std::optional<std::string> encoding = response ? response->textEncodingName() : std::nullopt;
        // The body moves into the closure. On main, a web view that no longer exists drops the
        // reply.
        dispatch::Queue::main()->async([view = view, id = id, status, location, mimeType, encoding,
                                        body = std::move(body), error = std::move(error)] {
            if (auto webView = view.lock())
                webView->fetchFinished(id, status, location, mimeType, encoding, body, error);
        });
    }
};

WebView::WebView() : WebView(Rect()) {}

WebView::WebView(const Rect& frame) : View(frame) {
    Rect b = bounds();
    scrollView_ = ScrollView::create(b);
    scrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    scrollView_->setAlwaysBounceVertical(true);
    // The content starts exactly as large as the view; layoutPage sets the real size once a page
    // is shown.
    scrollView_->setContentSize(b.size);
    documentView_ = std::make_shared<WebDocumentView>();
    scrollView_->addSubview(documentView_);
}

WebView::~WebView() {
    // An in-flight transfer is cancelled; the delegate is not told.
    if (navigation_ && navigation_->fetch && navigation_->fetch->handle) navigation_->fetch->handle->cancel();
}

void WebView::ensureSubviews() {
    // The scroll view is inserted only once the web view is owned by a shared_ptr, which is when
    // weak_from_this is no longer expired. Index 0 puts it behind any subviews added earlier.
    if (scrollView_->superview().get() == this || weak_from_this().expired()) return;
    insertSubview(scrollView_, 0);
    scrollView_->setFrame(bounds());
}

const ScrollViewPtr& WebView::scrollView() {
    ensureSubviews();
    return scrollView_;
}

void WebView::didMoveToSuperview() {
    ensureSubviews();
}

void WebView::later(std::function<void(WebView&)> task) {
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    // The task is skipped if the view is gone by the time the queue runs it.
    dispatch::Queue::main()->async([weak, task = std::move(task)] {
        if (auto self = weak.lock()) task(*self);
    });
}

// --- Navigations

void WebView::loadRequest(const net::URLRequest& request) {
    // Loads through the full navigation path, and a finished load adds a history entry.
    navigate(Entry{request, std::nullopt}, UIWebViewNavigationTypeOther, true, std::nullopt);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    // The HTML travels in the entry, so begin parses it instead of fetching. about:blank stands in
    // for a missing base.
    navigate(Entry{net::URLRequest(baseURL.empty() ? "about:blank" : baseURL), html},
             UIWebViewNavigationTypeOther, true, std::nullopt);
}

void WebView::reload() {
    // Re-runs the current history entry, or the last request when the index is out of range. It is
    // not recorded, so history stays as it is.
    if (historyIndex_ >= 0 && historyIndex_ < static_cast<long>(history_.size()))
        navigate(history_[static_cast<std::size_t>(historyIndex_)], UIWebViewNavigationTypeReload, false,
                 std::nullopt);
    else if (request_)
        navigate(Entry{*request_, std::nullopt}, UIWebViewNavigationTypeReload, false, std::nullopt);
}

void WebView::goBack() {
    if (!canGoBack()) return;
    // The history target makes finish move the index instead of appending an entry.
    navigate(history_[static_cast<std::size_t>(historyIndex_ - 1)], UIWebViewNavigationTypeBackForward, false,
             historyIndex_ - 1);
}

void WebView::goForward() {
    if (!canGoForward()) return;
    navigate(history_[static_cast<std::size_t>(historyIndex_ + 1)], UIWebViewNavigationTypeBackForward, false,
             historyIndex_ + 1);
}

void WebView::stopLoading() {
    interrupt();
}

bool WebView::tapLink(std::size_t index) {
    if (index >= document_.links.size()) return false;
    // The link's href is already resolved against the page. Link loads are recorded in history.
    navigate(Entry{net::URLRequest(document_.links[index].href), std::nullopt},
             UIWebViewNavigationTypeLinkClicked, true, std::nullopt);
    return true;
}

bool WebView::tapLink(const std::string& text) {
    // Taps the first link whose collapsed text matches exactly.
    for (std::size_t i = 0; i < document_.links.size(); ++i)
        if (document_.links[i].text == text) return tapLink(i);
    return false;
}

void WebView::navigate(Entry entry, long type, bool record, std::optional<long> historyTarget) {
    NS_ASSERT_MAIN_THREAD();
    // Interrupting first keeps only one navigation alive. Ids only grow, so any begin already
    // scheduled for an older navigation finds it no longer current.
    interrupt();
    Navigation navigation;
    navigation.id = nextId_++;
    navigation.currentURL = entry.request.URL();
    navigation.entry = std::move(entry);
    navigation.type = type;
    navigation.record = record;
    navigation.historyTarget = historyTarget;
    const std::uint64_t id = navigation.id;
    navigation_ = std::move(navigation);
    // Never inside the call that asked: the delegate hears of it on a later pass.
    later([id](WebView& self) { self.begin(id); });
}

void WebView::interrupt() {
    if (!navigation_) return;
    // The navigation is detached before cancelling, so callbacks see no current navigation.
    Navigation navigation = std::move(*navigation_);
    navigation_.reset();
    if (navigation.fetch && navigation.fetch->handle) navigation.fetch->handle->cancel();
    if (!navigation.started) return;  // should-start never came: nothing to tell
    loading_ = false;
    // loading_ clears at once, while the delegate hears of the cancellation on a later pass.
    ns::Error error = net::urlError(net::NSURLErrorCancelled, navigation.currentURL);
    later([error](WebView& self) {
        if (auto delegate = self.delegate()) delegate->webViewDidFailLoadWithError(self, error);
    });
}

void WebView::begin(std::uint64_t id) {
    if (!isCurrent(id)) return;
    // Holding a strong reference keeps the view alive through delegate callbacks.
    auto self = sharedAs<WebView>();
    const net::URLRequest request = navigation_->entry.request;
    if (auto delegate = this->delegate();
        delegate && !delegate->webViewShouldStartLoadWithRequest(*this, request, navigation_->type)) {
        if (isCurrent(id)) navigation_.reset();
        return;
    }
    if (!isCurrent(id)) return;  // the delegate asked for another page meanwhile
    navigation_->started = true;
    loading_ = true;
    request_ = request;
    if (auto delegate = this->delegate()) delegate->webViewDidStartLoad(*this);
    // The didStartLoad callback may itself start another navigation.
    if (!isCurrent(id)) return;

    if (auto& failure = nextLoadFailure()) {
        ns::Error error = *failure;
        failure.reset();
        // The injected failure is used once and reported on a later pass.
        later([id, error](WebView& view) { view.fail(id, error); });
        return;
    }
    if (navigation_->entry.html) {
        // Inline HTML is parsed at once as UTF-8. A blank URL gives no base, so links are not
        // resolved against about:blank. Finishing is still deferred.
        WebDocument document =
            WebDocument::parseHTML(ns::Data(navigation_->entry.html->begin(), navigation_->entry.html->end()),
                                   isBlank(request.URL()) ? std::string() : request.URL(), "UTF-8");
        later([id, document = std::move(document)](WebView& view) mutable {
            view.finish(id, std::move(document));
        });
        return;
    }
    if (isBlank(request.URL())) {
        later([id](WebView& view) { view.finish(id, WebDocument{}); });
        return;
    }
    fetch(request.URL());
}

void WebView::fetch(const std::string& url) {
    static std::uint64_t nextFetchId = 1;
    Navigation& navigation = *navigation_;
    navigation.currentURL = url;
    net::URLRequest asked = navigation.entry.request;
    // Each hop sends the entry's request with this hop's URL, minus the fragment, plus the system
    // headers.
    asked.setURL(withoutFragment(url));
    net::URLRequest sent = net::requestWithSystemHeaders(asked);

    net::detail::TransferRequest transfer;
    transfer.url = sent.URL();
    transfer.method = sent.HTTPMethod();
    transfer.headers = sent.allHTTPHeaderFields();
    transfer.body = sent.HTTPBody();
    transfer.timeout = sent.timeoutInterval();
    // Each hop is the delegate's to allow.
    transfer.followRedirects = false;

    // Stored in the navigation so interrupt can cancel it and fetchFinished can match its id.
    auto fetch = std::make_shared<Fetch>();
    fetch->id = nextFetchId++;
    fetch->view = sharedAs<WebView>();
    navigation.fetch = fetch;
    fetch->handle = net::detail::NetworkThread::shared().start(std::move(transfer), fetch);
}

void WebView::fetchFinished(std::uint64_t fetchId, long status, const std::string& location,
                            const std::string& mimeType, const std::optional<std::string>& encoding,
                            const ns::Data& body, const std::optional<ns::Error>& error) {
    // Checking the fetch id also ignores replies to hops that a redirect or interrupt has
    // replaced.
    if (!navigation_ || !navigation_->fetch || navigation_->fetch->id != fetchId) return;  // interrupted
    const std::uint64_t id = navigation_->id;
    navigation_->fetch.reset();
    if (error) {
        fail(id, *error);
        return;
    }
    if (isRedirectStatus(status) && !location.empty()) {
        // A redirect that pushes the count past kMaximumRedirects fails the load with
        // too-many-redirects.
        if (++navigation_->redirects > kMaximumRedirects) {
            fail(id, net::urlError(net::NSURLErrorHTTPTooManyRedirects, navigation_->currentURL));
            return;
        }
        const std::string next = resolvedLocation(location, navigation_->currentURL);
        net::URLRequest redirect = navigation_->entry.request;
        redirect.setURL(next);
        // A 303 becomes a GET without a body; other redirect statuses keep the method and body.
        if (status == 303) {
            redirect.setHTTPMethod("GET");
            redirect.setHTTPBody({});
        }
        auto self = sharedAs<WebView>();
        if (auto delegate = this->delegate();
            delegate &&
            !delegate->webViewShouldStartLoadWithRequest(*this, redirect, UIWebViewNavigationTypeOther)) {
            // The delegate may have started another navigation during its callback.
            if (!isCurrent(id)) return;
            ns::Error refused(WebKitErrorDomain, WebKitErrorFrameLoadInterruptedByPolicyChange,
                              ns::Dictionary{{ns::NSLocalizedDescriptionKey, "Frame load interrupted"},
                                             {ns::NSURLErrorFailingURLErrorKey, next}});
            fail(id, refused);
            return;
        }
        if (!isCurrent(id)) return;
        // Both are updated, so the next hop and a later reload use the redirect target.
        navigation_->entry.request = redirect;
        request_ = redirect;
        fetch(next);
        return;
    }
    // Error statuses are pages too: the server's page shows and the load finishes.
    finish(id, WebDocument::forContent(body, mimeType, navigation_->currentURL, encoding));
}

void WebView::finish(std::uint64_t id, WebDocument document) {
    if (!isCurrent(id)) return;
    auto self = sharedAs<WebView>();
    // The navigation is detached before the delegate hears of it, so a new navigation started from
    // the callback is not lost.
    Navigation navigation = std::move(*navigation_);
    navigation_.reset();
    loading_ = false;
    if (navigation.historyTarget) {
        historyIndex_ = *navigation.historyTarget;
    } else if (navigation.record) {
        // Entries after the current index are dropped before the new one is appended: history
        // [A,B,C] at index 0 becomes [A,D] at index 1.
        history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
        history_.push_back(navigation.entry);
        historyIndex_ = static_cast<long>(history_.size()) - 1;
    }
    show(std::move(document));
    if (auto delegate = this->delegate()) delegate->webViewDidFinishLoad(*this);
}

void WebView::fail(std::uint64_t id, const ns::Error& error) {
    if (!isCurrent(id)) return;
    auto self = sharedAs<WebView>();
    navigation_.reset();
    loading_ = false;
    if (auto delegate = this->delegate()) delegate->webViewDidFailLoadWithError(*this, error);
}

// --- The page

void WebView::show(WebDocument document) {
    // The text goes to the document view, then the page is laid out and scrolled to the top.
    document_ = std::move(document);
    static_cast<WebDocumentView&>(*documentView_).setText(document_.text);
    ensureSubviews();
    layoutPage(true);
}

void WebView::layoutPage(bool toTop) {
    Rect b = bounds();
    laidOutWidth_ = b.size.width;
    double pageHeight = static_cast<WebDocumentView&>(*documentView_).heightForWidth(b.size.width);
    documentView_->setFrame(Rect(0, 0, b.size.width, pageHeight));
    // The content is at least as tall as the view, so short pages still bounce vertically.
    scrollView_->setContentSize(Size{b.size.width, std::max(b.size.height, pageHeight)});
    // Offsetting by the top inset puts the page's top edge just below that inset.
    if (toTop) scrollView_->setContentOffset(Point{0, -scrollView_->contentInset().top});
}

void WebView::layoutSubviews() {
    ensureSubviews();
    if (scrollView_->frame() != bounds()) scrollView_->setFrame(bounds());
    // Page height depends only on width, so a relayout happens only when the width changes, and it
    // keeps the scroll position.
    if (bounds().size.width != laidOutWidth_) layoutPage(false);
}

// --- Testing hooks

namespace testing {

bool tapLink(WebView& webView, std::size_t index) {
    return webView.tapLink(index);
}
bool tapLink(WebView& webView, const std::string& text) {
    return webView.tapLink(text);
}
void failNextLoad(const std::string& domain, long code) {
    // Sets the failure for the next load of any web view; it is consumed once.
    nextLoadFailure() = ns::Error(domain, code);
}

}  // namespace testing
}  // namespace ui
