/*
 * Drives a 320x480 WebView, mostly against an in-process demo server, and records each delegate
 * callback as one string in a shared log, so every test can compare the exact order of
 * should-start, start, finish and fail. The fixture wires the recording delegate to the fixture's
 * log before each test. Tests that fetch first start the server, then load and spin until the
 * newest log entry begins with "finish" or "fail". After that they check the server's recorded
 * requests, page title, text, links, history and scroll view sizes. TearDown stops the view's load
 * before it stops the server.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Net/URLError.h"
#include "UIKit/WebView.h"
#include "tools/demo-server/DemoServer.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;
using ns::testing::runUntilIdle;
using ns::testing::spinUntil;

// Appends one line per callback; the should-start line carries the URL and the navigation type
// number (5 for a load call, 0 for a tapped link, 2 for going back, 3 for reload, in these tests).
class RecordingWebDelegate : public WebViewDelegate {
public:
    explicit RecordingWebDelegate(Log* into) : log(into) {}
    bool webViewShouldStartLoadWithRequest(WebView&, const net::URLRequest& request, long type) override {
        log->push_back("should " + request.URL() + " " + std::to_string(type));
        // Allows everything while no `refuse` predicate is set; otherwise a URL is refused when
        // the predicate returns true.
        return !refuse || !refuse(request.URL());
    }
    void webViewDidStartLoad(WebView& webView) override {
        // The entry is plain "start" only when the view already reports loading, so a wrong
        // loading state breaks the expected log.
        log->push_back(std::string("start") + (webView.isLoading() ? "" : " (not loading)"));
    }
    void webViewDidFinishLoad(WebView& webView) override {
        // Likewise plain "finish" only when loading has ended before the delegate hears of it.
        log->push_back(std::string("finish") + (webView.isLoading() ? " (still loading)" : ""));
    }
    void webViewDidFailLoadWithError(WebView&, const ns::Error& error) override {
        log->push_back("fail " + error.domain() + " " + std::to_string(error.code()));
    }
    // Points at the fixture's log, which outlives the delegate's use in each test.
    Log* log;
    std::function<bool(const std::string&)> refuse;
};

// A non-empty `gate` makes the server hold the reply under that name until openGate releases it;
// heldCount counts the replies held.
demo::ScriptedReply page(int status, std::string body, std::string gate = {}) {
    demo::ScriptedReply r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    r.body = std::move(body);
    r.holdUntil = std::move(gate);
    return r;
}

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        webView = WebView::create(Rect(0, 0, 320, 480));
        delegate = std::make_shared<RecordingWebDelegate>(&log);
        webView->setDelegate(delegate);
    }
    void TearDown() override {
        webView->stopLoading();
        if (server) server->stop();
    }
    // Only tests that fetch start the server, and every one of them makes a request.
    void startServer() {
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.cipherKey = "12345678";
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
    }
    // Checks only the newest entry, as a prefix test: rfind from position 0 matches "fail
    // NSURLErrorDomain -999" for "fail".
    bool waitFor(const std::string& call) {
        return spinUntil([&] { return !log.empty() && log.back().rfind(call, 0) == 0; });
    }

    std::unique_ptr<demo::DemoServer> server;
    Log log;
    std::shared_ptr<WebView> webView;
    std::shared_ptr<RecordingWebDelegate> delegate;
};

TEST_F(WebViewTest, LoadsAPageWithItsHeadersAndTellsTheDelegateInOrderOnLaterPasses) {
    startServer();
    const std::string url = server->urlFor("pages/article/1.html");
    net::URLRequest request(url + "#comments");
    request.setValue("iPhone__news__1.0__iOS__7.0", "X-User-Agent");
    webView->loadRequest(request);
    // Delegate calls and loading state arrive later, on the run loop, not inside loadRequest.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(webView->isLoading());

    ASSERT_TRUE(waitFor("finish"));
    // The delegate sees the fragment, while the server below receives the path alone.
    EXPECT_EQ(log, (Log{"should " + url + "#comments 5", "start", "finish"}));
    ASSERT_EQ(server->requestCount(), 1u);
    auto sent = server->requests()[0];
    EXPECT_EQ(sent.path, "pages/article/1.html");
    EXPECT_EQ(sent.header("X-User-Agent"), "iPhone__news__1.0__iOS__7.0");

    EXPECT_EQ(webView->pageTitle(), "清晨的集市");
    EXPECT_NE(webView->pageText().find("这是一段示例正文，讲述了一个平凡而温暖的故事。"), std::string::npos);
    EXPECT_EQ(webView->request()->URL(), url + "#comments");
    Size content = webView->scrollView()->contentSize();
    EXPECT_EQ(content.width, 320);
    // Short page's content size equals the bounds.
    EXPECT_EQ(content.height, 480);  // a short page: the bounds
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "");
    EXPECT_EQ(webView->subviews().front(), webView->scrollView());
}

TEST_F(WebViewTest, LongPageMakesTheContentTallerThanTheBounds) {
    startServer();
    std::string body = "<html><body>";
    for (int i = 0; i < 80; ++i) body += "<p>第" + std::to_string(i) + "段：一段足够长的文字。</p>";
    body += "</body></html>";
    server->setReply("long.html", page(200, body));
    // With a top inset of 64, the expected content offset after load is {0, -64}.
    webView->scrollView()->setContentInset(EdgeInsets{64, 0, 57, 0});
    // Logging into the same vector places the size change between the delegate's start and finish.
    webView->scrollView()->addObserver(
        this, "contentSize", NSKeyValueObservingOptionNew, nullptr,
        [&](const std::string&, const ns::Dictionary&, void*) { log.push_back("contentSize"); });
    webView->loadRequest(net::URLRequest(server->urlFor("long.html")));
    ASSERT_TRUE(waitFor("finish"));
    webView->scrollView()->removeObserver(this, "contentSize");
    // Laid out and reported before the delegate hears the page finished.
    EXPECT_EQ(log, (Log{"should " + server->urlFor("long.html") + " 5", "start", "contentSize", "finish"}));
    // 80 paragraphs must lay out more than 16 points each.
    EXPECT_GT(webView->scrollView()->contentSize().height, 80 * 16);
    EXPECT_EQ(webView->scrollView()->contentOffset(), (Point{0, -64}));
}

TEST_F(WebViewTest, ErrorStatusStillShowsTheServersPageAndFinishes) {
    startServer();
    server->setReply("missing.html", page(404, "<html><body><p>找不到页面</p></body></html>"));
    webView->loadRequest(net::URLRequest(server->urlFor("missing.html")));
    ASSERT_TRUE(waitFor("finish"));
    // A 404 reply still reaches finish, showing the server's body.
    EXPECT_EQ(webView->pageText(), "找不到页面");
}

TEST_F(WebViewTest, InterruptedLoadFailsWithCancelled) {
    startServer();
    server->setReply("slow.html", page(200, "<p>slow</p>", "gate"));
    const std::string slow = server->urlFor("slow.html"), fast = server->urlFor("pages/article/2.html");
    webView->loadRequest(net::URLRequest(slow));
    // Waiting until the server holds the slow request makes the second load interrupt a load
    // already started.
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("gate") == 1; }));
    webView->loadRequest(net::URLRequest(fast));
    EXPECT_FALSE(webView->isLoading());
    ASSERT_TRUE(waitFor("finish"));
    // The interrupted load fails with -999 before the new one is asked about.
    EXPECT_EQ(log, (Log{"should " + slow + " 5", "start", "fail NSURLErrorDomain -999",
                        "should " + fast + " 5", "start", "finish"}));

    // stopLoading alike; a load stopped before its should-start is dropped silently.
    log.clear();
    webView->loadRequest(net::URLRequest(slow));
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("gate") == 2; }));
    // Cancels the held load; the fast load stopped right after its loadRequest never reaches
    // should-start.
    webView->stopLoading();
    webView->loadRequest(net::URLRequest(fast));
    webView->stopLoading();
    runUntilIdle();
    EXPECT_EQ(log, (Log{"should " + slow + " 5", "start", "fail NSURLErrorDomain -999"}));
    // Releases both held "gate" replies before TearDown stops the server.
    server->openGate("gate");
}

TEST_F(WebViewTest, RedirectsAskAgainAndARefusalFailsWith102) {
    startServer();
    demo::ScriptedReply moved = page(302, "");
    // A root-relative Location; the redirect asks the delegate again (type 5) without a second
    // "start".
    moved.headers = {{"Location", "/pages/article/2.html"}};
    server->setReply("moved.html", moved);
    const std::string from = server->urlFor("moved.html"), to = server->urlFor("pages/article/2.html");

    webView->loadRequest(net::URLRequest(from));
    ASSERT_TRUE(waitFor("finish"));
    EXPECT_EQ(log, (Log{"should " + from + " 5", "start", "should " + to + " 5", "finish"}));
    EXPECT_EQ(webView->request()->URL(), to);

    log.clear();
    // Refusing only the redirect target fails the load with WebKitErrorDomain 102.
    delegate->refuse = [&](const std::string& url) { return url == to; };
    webView->loadRequest(net::URLRequest(from));
    ASSERT_TRUE(waitFor("fail"));
    EXPECT_EQ(log,
              (Log{"should " + from + " 5", "start", "should " + to + " 5", "fail WebKitErrorDomain 102"}));

    // A refusal of the first question ends the navigation without another call.
    log.clear();
    // Refusing the first question gives no start and no fail.
    delegate->refuse = [](const std::string&) { return true; };
    webView->loadRequest(net::URLRequest(from));
    runUntilIdle();
    EXPECT_EQ(log, (Log{"should " + from + " 5"}));
    EXPECT_FALSE(webView->isLoading());
}

TEST_F(WebViewTest, LinksInDocumentOrderFollowedByTapsWithHistory) {
    startServer();
    // The '<a href=x>' inside the script and the anchor without href are not links, so three
    // remain; "one.html" resolves against list/, the leading slash against the server root.
    server->setReply(
        "list/index.html",
        page(200,
             "<html><head><title>目录</title><script>var a = '<a href=x>';</script></head><body>"
             "<p>看 <a href=\"one.html\">第一 篇</a> 和 <a href='/pages/article/3.html'>第二</a></p>"
             "<a href=\"http://example.com/other\">外站</a><a name=\"no-href\">锚</a></body></html>"));
    const std::string index = server->urlFor("list/index.html");
    webView->loadRequest(net::URLRequest(index));
    ASSERT_TRUE(waitFor("finish"));
    ASSERT_EQ(webView->links().size(), 3u);
    EXPECT_EQ(webView->links()[0].text, "第一 篇");
    EXPECT_EQ(webView->links()[0].href, server->urlFor("list/one.html"));
    EXPECT_EQ(webView->links()[1].href, server->urlFor("pages/article/3.html"));
    EXPECT_EQ(webView->links()[2].href, "http://example.com/other");
    // The paragraph's text ends with a line break; the two anchors after it run together.
    EXPECT_EQ(webView->pageText(), "看 第一 篇 和 第二\n外站锚");
    EXPECT_FALSE(webView->canGoBack());

    log.clear();
    // Returns false when no link has the given text.
    EXPECT_FALSE(testing::tapLink(*webView, "没有"));
    ASSERT_TRUE(testing::tapLink(*webView, "第二"));
    ASSERT_TRUE(waitFor("finish"));
    EXPECT_EQ(log.front(), "should " + server->urlFor("pages/article/3.html") + " 0");
    EXPECT_TRUE(webView->canGoBack());
    EXPECT_FALSE(webView->canGoForward());

    log.clear();
    webView->goBack();
    ASSERT_TRUE(waitFor("finish"));
    EXPECT_EQ(log.front(), "should " + index + " 2");
    EXPECT_EQ(webView->pageTitle(), "目录");
    EXPECT_TRUE(webView->canGoForward());

    log.clear();
    // Reloading keeps the forward history from the earlier goBack.
    webView->reload();
    ASSERT_TRUE(waitFor("finish"));
    EXPECT_EQ(log.front(), "should " + index + " 3");
    EXPECT_TRUE(webView->canGoForward());
}

TEST_F(WebViewTest, BlankPageSkipsTheFetchButNotTheDelegateCalls) {
    // about:blank needs no server, yet the delegate calls still wait for the run loop.
    webView->loadRequest(net::URLRequest("about:blank"));
    EXPECT_TRUE(log.empty());
    runUntilIdle();
    EXPECT_EQ(log, (Log{"should about:blank 5", "start", "finish"}));

    // A delegate set to none hears nothing more.
    webView->setDelegate(std::weak_ptr<WebViewDelegate>());
    webView->loadRequest(net::URLRequest("about:blank"));
    runUntilIdle();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(WebViewTest, HTMLStringsAndInjectedFailures) {
    // The base URL resolves "b.html"; h1, p and br each start a new line of page text.
    webView->loadHTMLString(
        "<html><body><h1>标题</h1><p>正文<br>第二行</p><a href='b.html'>下一页</a></body></html>",
        "http://example.com/a/");
    runUntilIdle();
    EXPECT_EQ(log, (Log{"should http://example.com/a/ 5", "start", "finish"}));
    EXPECT_EQ(webView->pageText(), "标题\n正文\n第二行\n下一页");
    EXPECT_EQ(webView->links().at(0).href, "http://example.com/a/b.html");

    log.clear();
    // Makes the next load fail with -1009 without touching the network.
    testing::failNextLoad(ns::NSURLErrorDomain, net::NSURLErrorNotConnectedToInternet);
    webView->loadRequest(net::URLRequest("http://example.com/never"));
    runUntilIdle();
    EXPECT_EQ(log, (Log{"should http://example.com/never 5", "start", "fail NSURLErrorDomain -1009"}));
    EXPECT_EQ(webView->pageText(), "标题\n正文\n第二行\n下一页");  // the old page stays
}

}  // namespace
}  // namespace ui
