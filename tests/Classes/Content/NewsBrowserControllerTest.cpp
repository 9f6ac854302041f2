// The article browser against the demo server: page loading with its cover and retry, the footer under the
// page, likes, favourites, the action menu, the source page and the app-store links.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <limits>
#include <string_view>

#include "BrowserFixture.h"
#include "Content/NewsBrowserController.h"
#include "Content/NewsSimpleBrowserController.h"
#include "Core/PlatformManager.h"
#include "Foundation/Log.h"
#include "Foundation/WorkInFlight.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Recorder.h"
#include "UIKit/ViewFinder.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "support/FullDatabase.h"
#include "support/QueueGate.h"
#include "support/ViewDumpFixture.h"

namespace {

using content_testing::BrowserFixture;
using ns::testing::advance;
using ns::testing::runUntilIdle;
using ns::testing::spinUntil;

// Fixture for the article browser. It pushes NewsBrowserController screens onto the fixture's
// stack, points them at the demo server, and reads back their cover, footer and toast state.
// open() returns as soon as the push is done, so a test can look at the waiting state;
// openLoaded() also waits for the page and for the stored like to be looked up.
class NewsBrowserControllerTest : public BrowserFixture {
protected:
    // Builds the browser with the item's link as its main page URL, or nullopt when the item is
    // null or has no link. It then sets the item and the favourites flag and pushes the screen; it
    // does not wait for any load.
    std::shared_ptr<NewsBrowserController> open(const AbstractPtr& item, bool fromFavourites = false) {
        auto browser = std::make_shared<NewsBrowserController>();
        browser->initWithMainPageUrlString(item ? item->link() : std::nullopt);
        browser->setCurrentAbstract(item);
        browser->setIsFromMyCollect(fromFavourites);
        push(browser);
        return browser;
    }
    std::shared_ptr<NewsBrowserController> openLoaded(const AbstractPtr& item, bool fromFavourites = false) {
        auto browser = open(item, fromFavourites);
        // Both waits are EXPECTs, not ASSERTs: on a timeout the test is marked failed but still
        // gets the browser back and goes on.
        EXPECT_TRUE(waitForPage(*browser->webView()));
        // The stored like state has been looked up.
        EXPECT_TRUE(spinUntil([&] { return !browser->isChecking(); }));
        return browser;
    }
    // True only when a cover exists, is visible and is animating. A null cover, as after a pop has
    // begun, gives false instead of a crash.
    static bool coverSpinning(const NewsBrowserController& browser) {
        return browser.coverView() && !browser.coverView()->isHidden() && browser.coverView()->isAnimating();
    }
    // The retry state is a visible cover with its retry button shown. The tests treat it as the
    // opposite of spinning; the error-case table expects exactly one of the two.
    static bool coverOffersRetry(const NewsBrowserController& browser) {
        return browser.coverView() && !browser.coverView()->isHidden() &&
               !browser.coverView()->retryButton()->isHidden();
    }
    // The toast texts recorded so far, in the order they were shown.
    std::vector<std::string> toasts() { return ui::testing::recordedSummaries("toast"); }
    // The footer's source-page button, by its picture.
    static ui::ButtonPtr sourceButton(NewsBrowserController& browser) {
        // Null when the browser has no footer, for example when it was opened without an item.
        return ui::testing::findViewWithImage<ui::Button>(browser.view(), "article_checkLink");
    }
    // The footer lies under the page: scrolled to the end, it can be tapped.
    static void showFooter(NewsBrowserController& browser) {
        const auto& page = browser.webView()->scrollView();
        // Scrolls to the last screenful. The offset is content height plus bottom inset minus view
        // height: with content 1000, inset 57 and view 568, y is 489. That shows 489 to 1057,
        // which takes in the footer at 1015 to 1043.
        page->setContentOffset(
            {0, page->contentSize().height + page->contentInset().bottom - page->bounds().size.height});
        // Lets the scroll and the layout run before a test taps a footer button.
        runUntilIdle();
    }
};

TEST_F(NewsBrowserControllerTest, LoadsTheItemsPageWithTheReaderHeaderUnderTheCover) {
    // The header check below needs the request to reach the server; the gated reply lets the
    // waiting state be checked before any page arrives.
    const std::string page = server->urlFor("pages/article/2.html");
    // The page waits at a gate while the waiting state is looked at.
    demo::ScriptedReply held;
    // The reply is kept back at the gate named "page" until openGate("page"); the page text
    // checked later shows that the page itself then arrives.
    held.holdUntil = "page";
    held.pass = true;
    server->pushReply("pages/article/2.html", held);
    auto browser = open(article(page));
    // Once the server holds one request the browser is mid-load, so the cover and alpha checks see
    // the waiting state and not a finished one.
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("page") == 1; }));
    // Waiting: the cover spins over a transparent page.
    EXPECT_TRUE(coverSpinning(*browser));
    EXPECT_EQ(browser->webView()->alpha(), 0);
    // The top inset of 64 sits the page under the bars. The bottom inset of 57 leaves room below
    // the content, where the footer lies from 15 to 43.
    EXPECT_EQ(browser->webView()->scrollView()->contentInset(), (ui::EdgeInsets{64, 0, 57, 0}));

    server->openGate("page");
    ASSERT_TRUE(waitForPage(*browser->webView()));
    EXPECT_TRUE(browser->coverView()->isHidden());
    EXPECT_NE(browser->webView()->pageText().find("老街的茶馆"), std::string::npos);
    // The stored like state has been looked up too: the footer shows it.
    ASSERT_TRUE(spinUntil([&] { return !browser->isChecking(); }));
    settle();
    // The whole view tree, after settling, is compared with the stored dump named
    // "article-browser".
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*browser->view()),
                                                    "article-browser"));
    // Exactly one request, so the cover's wait did not trigger a second load.
    ASSERT_EQ(requestsFor("pages/article/2.html"), 1u);
    const auto sent = lastRequestFor("pages/article/2.html");
    // The agent header is "iPhone__news__", then the app version (empty when there is none), then
    // "__iOS__7.0".
    EXPECT_EQ(sent.header("X-User-Agent"),
              "iPhone__news__" + PlatformManager::currentAppVersion().value_or("") + "__iOS__7.0");
}

TEST_F(NewsBrowserControllerTest, AnItemWithoutLinkShowsABlankPageAndAsksForNoShortLink) {
    // An item without a link loads about:blank, with no agent header and no cover left over.
    auto browser = open(article(std::nullopt));
    ASSERT_TRUE(waitForPage(*browser->webView()));
    EXPECT_EQ(browser->webView()->request()->URL(), "about:blank");
    EXPECT_FALSE(browser->webView()->request()->valueForHTTPHeaderField("X-User-Agent"));
    EXPECT_TRUE(browser->coverView()->isHidden());

    // Sharing an item without a link asks the server for nothing; runUntilIdle gives any queued
    // request its chance to go out first.
    browser->didClickToShare();
    runUntilIdle();
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(NewsBrowserControllerTest, OfflineAtOpenOffersRetryWhichMakesTheFirstLoadOnceOnline) {
    // With reachability 0 the browser makes no load at all: noRequest is set, the cover offers
    // retry and the web view has no request.
    net::testing::setReachabilityStatus(0);
    auto browser = open(article(server->urlFor("pages/article/1.html")));
    runUntilIdle();
    EXPECT_TRUE(browser->noRequest());
    EXPECT_TRUE(coverOffersRetry(*browser));
    EXPECT_FALSE(browser->webView()->request());

    // Still offline: the retry state again, nothing asked.
    ui::testing::tap(browser->coverView()->retryButton());
    runUntilIdle();
    EXPECT_TRUE(coverOffersRetry(*browser));
    EXPECT_EQ(server->requestCount(), 0u);

    // Once reachable, one retry makes the very first load: one request, carrying the agent header.
    net::testing::setReachabilityStatus(1);
    ui::testing::tap(browser->coverView()->retryButton());
    ASSERT_TRUE(waitForPage(*browser->webView()));
    EXPECT_FALSE(browser->noRequest());
    EXPECT_TRUE(browser->coverView()->isHidden());
    ASSERT_EQ(requestsFor("pages/article/1.html"), 1u);
    EXPECT_TRUE(lastRequestFor("pages/article/1.html").header("X-User-Agent"));
}

TEST_F(NewsBrowserControllerTest, CancelledAndInterruptedLoadsKeepTheCoverOtherFailuresOfferRetry) {
    struct Case {
        const char* domain;
        long code;
        bool retry;
    };
    // A cancelled load (NSURLErrorDomain -999) and WebKit's interrupted load (WebKitErrorDomain
    // 102) keep the spinning cover. Code 102 under NSURLErrorDomain offers retry, so the domain
    // and the code are judged together.
    const Case cases[] = {
        {"NSURLErrorDomain", -999, false}, {"WebKitErrorDomain", 102, false},
        {"NSURLErrorDomain", -1004, true}, {"NSURLErrorDomain", 102, true},
        {"WebKitErrorDomain", 101, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + " " + std::to_string(c.code));
        // The next load fails with this domain and code instead of reaching the server.
        ui::testing::failNextLoad(c.domain, c.code);
        auto browser = open(article(server->urlFor("pages/article/3.html")));
        ASSERT_TRUE(waitForPage(*browser->webView()));
        // After any of these failures the page is shown at full alpha, whichever state the cover
        // is in.
        EXPECT_EQ(browser->webView()->alpha(), 1);
        EXPECT_EQ(coverOffersRetry(*browser), c.retry);
        EXPECT_EQ(coverSpinning(*browser), !c.retry);
        // The browser is popped without animation, and the loop idled, so each case starts from a
        // clean stack.
        stack->popViewControllerAnimated(false);
        runUntilIdle();
    }
}

TEST_F(NewsBrowserControllerTest, AMissingPageStillFinishesAndShows) {
    // A page the server does not have still counts as finished: the cover goes and the page shows.
    auto browser = open(article(server->urlFor("pages/article/missing.html")));
    ASSERT_TRUE(waitForPage(*browser->webView()));
    EXPECT_TRUE(browser->coverView()->isHidden());
    EXPECT_EQ(browser->webView()->alpha(), 1);
}

TEST_F(NewsBrowserControllerTest, ARetriedPageThatNeverAnswersLeavesItsCoverAfterFiveSeconds) {
    // A timed-out first load (-1001) leaves the cover offering retry, which is the starting point
    // for the retry below.
    ui::testing::failNextLoad("NSURLErrorDomain", -1001);
    const std::string path = "pages/article/4.html";
    auto browser = open(article(server->urlFor(path)));
    ASSERT_TRUE(waitForPage(*browser->webView()));
    ASSERT_TRUE(coverOffersRetry(*browser));

    demo::ScriptedReply never;
    never.holdUntil = "page";
    // From now on the path is held at the gate with no answer, so the retried load hangs.
    server->setReply(path, never);
    const std::size_t before = requestsFor(path);
    ui::testing::tap(browser->coverView()->retryButton());
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("page") == 1; }));
    // The retry makes one new request and no more.
    EXPECT_EQ(requestsFor(path), before + 1);
    EXPECT_TRUE(coverSpinning(*browser));
    // At 4.9 s the cover still spins; by 5.1 s it has gone, so the limit lies between them at five
    // seconds.
    advance(4.9);
    EXPECT_TRUE(coverSpinning(*browser));
    advance(0.2);
    EXPECT_TRUE(browser->coverView()->isHidden());
    // Releases the held request so it does not outlive the test.
    server->openGate("page");
}

TEST_F(NewsBrowserControllerTest, FooterSitsUnderThePageAndFollowsItsHeight) {
    // The item carries a like count of 7, which is what the like button's title shows below.
    auto browser = openLoaded(article(server->urlFor("pages/article/1.html"), 7));
    ASSERT_TRUE(browser->likeButton());
    const auto source = sourceButton(*browser);
    ASSERT_TRUE(source);
    const auto& page = browser->webView()->scrollView();
    // Both footer buttons are subviews of the page's scroll view, so they scroll with the page
    // instead of staying put on screen.
    EXPECT_EQ(browser->likeButton()->superview(), page);
    const double height = page->contentSize().height;
    ASSERT_GT(height, 0);
    EXPECT_EQ(source->superview(), page);
    // Both buttons sit 15 below the end of the content: the source button at x 15, 65 wide, and
    // the like button at x 230, 90 wide, each 28 high.
    EXPECT_EQ(source->frame(), (ui::Rect{15, height + 15, 65, 28}));
    EXPECT_EQ(browser->likeButton()->frame(), (ui::Rect{230, height + 15, 90, 28}));
    EXPECT_EQ(browser->likeButton()->titleForState(ui::UIControlStateNormal), "7");

    const auto like = browser->likeButton();
    // A new content height moves the existing buttons to 2000 + 15 = 2015 instead of making new
    // ones.
    page->setContentSize({320, 2000});
    EXPECT_EQ(browser->likeButton(), like) << "made once";
    EXPECT_EQ(sourceButton(*browser), source) << "made once";
    EXPECT_EQ(source->frame().origin.y, 2015);
    EXPECT_EQ(browser->likeButton()->frame().origin.y, 2015);
}

TEST_F(NewsBrowserControllerTest, NoFooterWithoutAnItem) {
    // Built without setCurrentAbstract, so there is no item and so no footer, even though a page
    // loads.
    auto browser = std::make_shared<NewsBrowserController>();
    browser->initWithMainPageUrlString(server->urlFor("pages/article/1.html"));
    push(browser);
    ASSERT_TRUE(waitForPage(*browser->webView()));
    EXPECT_FALSE(browser->likeButton());
    EXPECT_FALSE(sourceButton(*browser));
}

TEST_F(NewsBrowserControllerTest, ALikeCountsOnceAndIsStored) {
    struct Case {
        std::int32_t before;
        const char* shown;
        const char* after;
    };
    // Counts the server sent as text or out of range arrive as numbers; they are shown and raised as such.
    const Case cases[] = {{7, "7", "8"},
                          {-3, "-3", "-2"},
                          {std::numeric_limits<std::int32_t>::max(), "2147483647", "2147483647"}};
    // Each case gets its own id, so a like stored in one case does not show as already liked in
    // the next.
    int id = 30000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto item = article(server->urlFor("pages/article/1.html"), c.before);
        item->setAbstractId(std::to_string(++id));
        auto browser = openLoaded(item);
        ASSERT_TRUE(browser->likeButton());
        showFooter(*browser);
        EXPECT_EQ(browser->likeButton()->titleForState(ui::UIControlStateNormal), c.shown);
        EXPECT_FALSE(browser->likeButton()->isSelected());

        // A second tap leaves the count raised once: 7 becomes 8, not 9.
        ui::testing::tap(browser->likeButton());
        ui::testing::tap(browser->likeButton());
        EXPECT_TRUE(browser->likeButton()->isSelected());
        EXPECT_EQ(browser->likeButton()->titleForState(ui::UIControlStateNormal), c.after);
        EXPECT_TRUE(newsManagerOf(*CoreDunMar::sharedCore())->isLikedWithAbstract(item));
        advance(2);
        stack->popViewControllerAnimated(false);
        runUntilIdle();
    }
    // Three cases give three addLike uploads, one each, despite the two taps per case.
    EXPECT_TRUE(spinUntil([&] { return requestsFor("mavelotte/addLike.json") == 3; }));
}

TEST_F(NewsBrowserControllerTest, AStoredLikeShowsAndTapsBeforeTheLookUpAreIgnored) {
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    auto liked = article(server->urlFor("pages/article/1.html"), 5);
    // The like is stored before the screen opens, so the lookup finds it and selects the button.
    ASSERT_TRUE(manager->setLikeWithAbstractToDB(liked));
    auto browser = openLoaded(liked);
    EXPECT_TRUE(browser->likeButton()->isSelected());
    // With the like already given, addLike leaves the count at 5.
    browser->addLike();
    EXPECT_EQ(browser->likeButton()->titleForState(ui::UIControlStateNormal), "5");
    stack->popViewControllerAnimated(false);
    runUntilIdle();

    // The data manager's queue is held, so the look-up cannot answer yet.
    testing_support::QueueGate gate(manager->news_queue());
    auto fresh = article(server->urlFor("pages/article/1.html"), 5);
    // A new id, so this item has no stored like once the lookup does answer.
    fresh->setAbstractId("40001");
    browser = open(fresh);
    ASSERT_TRUE(waitForPage(*browser->webView()));
    ASSERT_TRUE(browser->likeButton());
    showFooter(*browser);
    EXPECT_TRUE(browser->isChecking());
    // A tap while the lookup runs changes neither the selection nor the count.
    ui::testing::tap(browser->likeButton());
    EXPECT_FALSE(browser->likeButton()->isSelected());
    EXPECT_EQ(browser->likeButton()->titleForState(ui::UIControlStateNormal), "5");
    gate.open();
    ASSERT_TRUE(spinUntil([&] { return !browser->isChecking(); }));
    // After the lookup answers, the same tap counts: 5 becomes 6.
    ui::testing::tap(browser->likeButton());
    EXPECT_EQ(browser->likeButton()->titleForState(ui::UIControlStateNormal), "6");
}

TEST_F(NewsBrowserControllerTest, TheMoreButtonOpensAndClosesTheShareAndFavouriteMenu) {
    auto browser = openLoaded(article(server->urlFor("pages/article/1.html")));
    const auto menu = ui::testing::findView<HXBrowserPopView>(browser->view());
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->isShown());
    // The menu covers the screen below the 64-point bar: y 64, height 568 - 64 = 504.
    EXPECT_EQ(menu->frame(), (ui::Rect{0, 64, 320, 568 - 64}));
    // Each press of the right button toggles the menu, open then closed.
    browser->rightBtnPress();
    EXPECT_TRUE(menu->isShown());
    browser->rightBtnPress();
    EXPECT_FALSE(menu->isShown());

    std::vector<long> tags;
    // Rows with a nonzero tag, in subview order: share comes first, then favourite.
    for (const auto& row : menu->panel()->subviews())
        if (row->tag()) tags.push_back(row->tag());
    EXPECT_EQ(tags, (std::vector<long>{HXBrowserPopView::kShareTag, HXBrowserPopView::kFavoriteTag}));
}

TEST_F(NewsBrowserControllerTest, FavouriteTogglesAndClosesOnlyWhenOpenedFromTheFavourites) {
    auto item = article(server->urlFor("pages/article/1.html"));
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    auto browser = openLoaded(item);
    // Finds the favourite row by its tag; it gives an empty pointer when the menu has no such row.
    auto favouriteRow = [&] {
        for (const auto& row : ui::testing::findView<HXBrowserPopView>(browser->view())->panel()->subviews())
            if (row->tag() == HXBrowserPopView::kFavoriteTag) return row;
        return ui::ViewPtr();
    };

    browser->rightBtnPress();
    // Tapping the row both closes the menu and stores the favourite.
    ui::testing::tap(favouriteRow());
    EXPECT_FALSE(ui::testing::findView<HXBrowserPopView>(browser->view())->isShown());
    EXPECT_TRUE(manager->isFavoriteWithAbstract(item));
    // A second favourite action takes the favourite away again, and each change shows its own
    // toast, in order.
    browser->didClickToFavorite();
    EXPECT_FALSE(manager->isFavoriteWithAbstract(item));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"收藏成功", "已取消收藏"}));
    EXPECT_EQ(stack->currentViewController(), browser) << "opened from a list, the screen stays";
    // The toasts run their course (shown 1 s, faded out in 1 s).
    advance(3);
    stack->popViewControllerAnimated(false);
    runUntilIdle();

    // The item is stored as a favourite first, so that the action on the browser opened from the
    // favourites removes it.
    ASSERT_TRUE(manager->setFavoriteWithAbstract(item));
    browser = openLoaded(item, true);
    browser->didClickToFavorite();
    EXPECT_FALSE(manager->isFavoriteWithAbstract(item));
    // One second after the favourite is removed, the browser opened from the favourites has closed
    // itself and the root is on top.
    advance(1);
    EXPECT_EQ(stack->currentViewController(), root);
    advance(3);
}

// On a full disk neither a like nor a favourite is shown as kept: each is logged and toasted, the like is not
// counted, neither here nor on the server, and its button stays for another try.
TEST_F(NewsBrowserControllerTest, ALikeAndAFavouriteTheStoreRefusesAreToldAndNotShownAsKept) {
    // Collects log lines so the failures can be counted below.
    ns::testing::CapturedLog log;
    // Inserts into the likes and favourites tables fail from here on, as on a full disk.
    ASSERT_TRUE(testing_support::failInsertsInto(kLikesTableName));
    ASSERT_TRUE(testing_support::failInsertsInto(kFavoritesTableName));
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    auto item = article(server->urlFor("pages/article/1.html"), 7);
    item->setAbstractId("30100");
    auto browser = openLoaded(item);
    showFooter(*browser);

    ui::testing::tap(browser->likeButton());
    EXPECT_FALSE(browser->likeButton()->isSelected());
    EXPECT_EQ(browser->likeButton()->titleForState(ui::UIControlStateNormal), "7");
    // The item's own like count is not raised either.
    EXPECT_EQ(item->likeNum(), 7);
    // No pop picture appears for a like that was not stored.
    EXPECT_FALSE(ui::testing::findViewWithImage<ui::ImageView>(browser->view(), "article_addLike"));
    browser->didClickToFavorite();
    EXPECT_FALSE(manager->isFavoriteWithAbstract(item));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"喜欢失败", "收藏失败"}));
    // Each failure is logged once with the item's id.
    for (const char* line : {"like of 30100 not stored", "favourite 30100 not stored"})
        EXPECT_EQ(log.count(line), 1u) << line;
    // The try again: told again, and still nothing for the server to count.
    ui::testing::tap(browser->likeButton());
    EXPECT_FALSE(browser->likeButton()->isSelected());
    EXPECT_EQ(log.count("like of 30100 not stored"), 2u);
    // No work is left in flight, so the zero upload count below is settled and not just early.
    ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    EXPECT_EQ(requestsFor("mavelotte/addLike.json"), 0u);
    advance(3);  // the toasts run their course
}

TEST_F(NewsBrowserControllerTest, TheSourceButtonOpensThePlainBrowserOnTheItemsLink) {
    auto item = article(server->urlFor("pages/article/2.html"));
    auto browser = openLoaded(item);
    showFooter(*browser);
    ui::testing::tap(sourceButton(*browser));
    // Half a second lets the push of the source browser finish.
    advance(0.5);
    auto source = std::dynamic_pointer_cast<NewsSimpleBrowserController>(stack->currentViewController());
    ASSERT_TRUE(source);
    ASSERT_TRUE(waitForPage(*source->webView()));
    // The plain browser loads the item's own link and takes the item's title as its bar title.
    EXPECT_EQ(source->webView()->request()->URL(), item->link());
    EXPECT_EQ(source->navTitle(), item->title());
}

TEST_F(NewsBrowserControllerTest, AppStoreLinksOpenOutsideAndThePageStays) {
    auto browser = openLoaded(article(server->urlFor("pages/article/1.html")));
    const std::string page = browser->webView()->request()->URL();
    // Taps the page's link with this text; it fails if the page has no such link.
    ASSERT_TRUE(ui::testing::tapLink(*browser->webView(), "下载客户端"));
    runUntilIdle();
    const auto opened = ui::testing::recorded("openURL");
    ASSERT_EQ(opened.size(), 1u);
    // The link's URL is passed to openURL exactly once, with the demo server's port in it.
    EXPECT_EQ(opened[0].summary, "http://localhost:" + std::to_string(server->port()) + "/appstore/app.html");
    // The article page stays as it was and is not loading, so the link was not followed in place.
    EXPECT_EQ(browser->webView()->request()->URL(), page);
    EXPECT_FALSE(browser->webView()->isLoading());
}

TEST_F(NewsBrowserControllerTest, TheCoverGoesWhenTheStackIsAboutToPopTheScreen) {
    // Opened without waiting, so the cover is still there.
    auto browser = open(article(server->urlFor("pages/article/1.html")));
    ASSERT_TRUE(browser->coverView());
    stack->popViewControllerAnimated(true);
    // The cover is removed as soon as the animated pop begins, before the animation has run out.
    EXPECT_FALSE(browser->coverView());
    advance(0.5);
}

}  // namespace
