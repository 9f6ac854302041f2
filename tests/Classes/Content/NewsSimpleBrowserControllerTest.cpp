// The plain page browser: its back walks the page's history before it closes, the offline retry, and the
// microblog-page mode's links.

#include <gtest/gtest.h>

#include "BrowserFixture.h"
#include "Content/NewsSimpleBrowserController.h"
#include "UIKit/InteractionTesting.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "support/ViewDumpFixture.h"

namespace {

using content_testing::BrowserFixture;
using ns::testing::advance;
using ns::testing::runUntilIdle;
using ns::testing::spinUntil;

// Fixture for the plain page browser. open() gives it a bar title and pushes it; the helpers
// follow a link, or press back, and wait for the page that results.
class NewsSimpleBrowserControllerTest : public BrowserFixture {
protected:
    std::shared_ptr<NewsSimpleBrowserController> open(const std::string& url) {
        auto browser = std::make_shared<NewsSimpleBrowserController>();
        browser->initWithMainPageUrlString(url);
        browser->setNavTitle(std::string("消息"));
        push(browser);
        return browser;
    }
    // Follows a link of the page and waits for the new page.
    static bool follow(ui::WebView& webView, const std::string& text) {
        if (!ui::testing::tapLink(webView, text)) return false;
        const std::string before = webView.request() ? webView.request()->URL() : "";
        return spinUntil(
            [&] { return !webView.isLoading() && webView.request() && webView.request()->URL() != before; });
    }
    static bool backAndWait(NewsSimpleBrowserController& browser, const std::string& expected) {
        // Presses back and waits until loading has stopped on the expected URL; it times out if
        // back closed the screen instead.
        browser.backButtonPressed();
        return spinUntil([&] {
            return !browser.webView()->isLoading() && browser.webView()->request()->URL() == expected;
        });
    }
};

TEST_F(NewsSimpleBrowserControllerTest, BackWalksThePagesHistoryThenCloses) {
    const std::string first = server->urlFor("pages/article/1.html");
    auto browser = open(first);
    ASSERT_TRUE(waitForPage(*browser->webView()));
    EXPECT_TRUE(browser->coverView()->isHidden());
    // Only the bar's 64 at the top: the plain browser has no footer, so no bottom inset.
    EXPECT_EQ(browser->webView()->scrollView()->contentInset(), (ui::EdgeInsets{64, 0, 0, 0}));
    settle();
    EXPECT_TRUE(
        testing_support::matchesDumpFixture(testing_support::stableDump(*browser->view()), "page-browser"));
    // Two links lead from the first page to source/1 and then to source/2, giving a history of
    // three pages.
    ASSERT_TRUE(follow(*browser->webView(), "阅读原文"));
    ASSERT_TRUE(follow(*browser->webView(), "相关报道"));
    EXPECT_EQ(browser->webView()->request()->URL(), server->urlFor("pages/source/2.html"));

    // Each back steps one page back through the history; the screen stays on the stack as long as
    // there is a page to go back to.
    ASSERT_TRUE(backAndWait(*browser, server->urlFor("pages/source/1.html")));
    ASSERT_TRUE(backAndWait(*browser, first));
    EXPECT_EQ(stack->currentViewController(), browser);
    // With no page left to go back to, back closes the screen, and after half a second of
    // animation the root is on top.
    browser->backButtonPressed();
    advance(0.5);
    EXPECT_EQ(stack->currentViewController(), root);
}

TEST_F(NewsSimpleBrowserControllerTest, OfflineWhenOpenedTheRetryMakesTheFirstLoadWithTheHeader) {
    // Offline at open, the plain browser shows retry just as the article browser does.
    net::testing::setReachabilityStatus(0);
    auto browser = open(server->urlFor("pages/notice/1.html"));
    runUntilIdle();
    EXPECT_TRUE(browser->noRequest());
    EXPECT_FALSE(browser->coverView()->retryButton()->isHidden());
    net::testing::setReachabilityStatus(1);
    // The first retry once reachable makes the only request, and it carries the agent header.
    ui::testing::tap(browser->coverView()->retryButton());
    ASSERT_TRUE(waitForPage(*browser->webView()));
    EXPECT_TRUE(browser->coverView()->isHidden());
    ASSERT_EQ(requestsFor("pages/notice/1.html"), 1u);
    EXPECT_TRUE(lastRequestFor("pages/notice/1.html").header("X-User-Agent"));
}

TEST_F(NewsSimpleBrowserControllerTest, MicroblogPagesOpenTappedLinksInABrowserOfTheirOwn) {
    auto browser = std::make_shared<NewsSimpleBrowserController>();
    // Opened in microblog mode at level 0.
    browser->initWithWeiboUrlString(server->urlFor("pages/source/1.html"), 0);
    push(browser);
    ASSERT_TRUE(waitForPage(*browser->webView()));
    // At level 0, a tapped link opens a new browser at level 1 on the link's target. The first
    // browser keeps its own page.
    ASSERT_TRUE(ui::testing::tapLink(*browser->webView(), "相关报道"));
    runUntilIdle();
    advance(0.5);
    auto inner = std::dynamic_pointer_cast<NewsSimpleBrowserController>(stack->currentViewController());
    ASSERT_TRUE(inner);
    ASSERT_NE(inner, browser);
    EXPECT_EQ(inner->level(), 1);
    EXPECT_EQ(browser->webView()->request()->URL(), server->urlFor("pages/source/1.html"));
    ASSERT_TRUE(waitForPage(*inner->webView()));
    EXPECT_EQ(inner->webView()->request()->URL(), server->urlFor("pages/source/2.html"));

    // At level 1 links load in place, and back pops the screen.
    ASSERT_TRUE(follow(*inner->webView(), "相关报道"));
    inner->backButtonPressed();
    advance(0.5);
    EXPECT_EQ(stack->currentViewController(), browser);
}

}  // namespace
