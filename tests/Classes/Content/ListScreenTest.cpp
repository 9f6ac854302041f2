// The channel list screens against the demo server on loopback: the stored page first, then the server's; the
// result decisions by status, result and page; the refresh guard and the offline prompt; load-more by cursor
// and the footer rule; rows that open their items; the recommendation tab's categories, inline video and
// analytics; the study tab, its categories and the notice list.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "Content/DunmarSimpleViewController.h"
#include "Content/DunmarViewController.h"
#include "Content/NewsBaseCell.h"
#include "Content/NewsBrowserController.h"
#include "Content/NewsCellIMG.h"
#include "Content/NewsCellNone.h"
#include "Content/NoticeCell.h"
#include "Content/NoticeVIewController.h"
#include "Content/RecommandCategoryController.h"
#include "Content/RecommandViewController.h"
#include "Content/SubjectChannelView.h"
#include "Content/SubjectChannelsController.h"
#include "ContentFixture.h"
#include "Foundation/Thread.h"
#include "Model/AbstractScreens.h"
#include "Model/NewsAbstract.h"
#include "Model/NotificationVocabulary.h"
#include "Model/SubjectChannel.h"
#include "Model/Track.h"
#include "Model/VideoAbstract.h"
#include "Model/VideoInfo.h"
#include "Net/Reachability.h"
#include "Share/HXEmailSharing.h"
#include "Share/HXShareBoardItem.h"
#include "Share/HXShareEngine.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/Recorder.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/FXTipView.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "Widgets/HXImageScrollView.h"
#include "Widgets/HXLoadMoreControl.h"
#include "Widgets/HXRefreshControl.h"
#include "support/QueueGate.h"
#include "support/ViewDumpFixture.h"

namespace {

using content_testing::ContentFixture;
using ns::testing::advance;
using ns::testing::spinUntil;

// The music page lives in the audio library, which builds on this one; a stand-in records how it was set up.
class MusicPage : public HXViewController, public PlayerSuperViewControllerSetup {
public:
    std::string className() const override { return "PlayerSuperViewController"; }
    // The download button and singer photo are not checked, so these setters ignore what they are
    // given.
    void setDisableDownLoadBtn(bool) override {}
    void setSingerPhotoUrl(const std::optional<std::string>&) override {}
    void setSingerName(const std::optional<std::string>& name) override { singer = name; }
    void setSongtitle(const std::optional<std::string>& title) override { songTitle = title; }
    // Keeps the list and index handed over, so a test can compare them with the tapped row.
    void initPlayerViewController(const std::vector<TrackPtr>& t, long i) override {
        tracks = t;
        index = i;
    }
    std::optional<std::string> singer;
    std::optional<std::string> songTitle;
    std::vector<TrackPtr> tracks;
    // Stays −1 until the page is set up with a list.
    long index = -1;
};

}  // namespace

// The music page the content's tests open in place of the audio library's (see ProgramSetUp.cpp).
void installStandInMusicPage() {
    AbstractScreens::maker<PlayerSuperViewControllerSetup>().install([] {
        return AbstractScreens::screenOf<PlayerSuperViewControllerSetup>(std::make_shared<MusicPage>());
    });
}

namespace {

// The prompt for a failed connection, a server error or no network. Toasts are compared against
// this exact text.
const std::string kNetworkText = "哎哟～您的网络有问题,\n请查看网络设置";
// The prompt for a reply that can't be read or that brings no items.
const std::string kDataErrorText = "服务异常，请稍后再试";
constexpr const char* kStudyPath = "mavelotte/studyContentList.json";
constexpr const char* kArticlePath = "mavelotte/article_list.json";

// Only a NewsBaseCell whose content view is a NewsCellNoneContentView has a title here. Any other
// cell, or a null one, gives an empty string.
std::string titleOf(const ui::TableViewCellPtr& cell) {
    auto row = std::dynamic_pointer_cast<NewsBaseCell>(cell);
    auto view = row ? std::dynamic_pointer_cast<NewsCellNoneContentView>(row->cellContentView()) : nullptr;
    return view ? view->titleLabel()->text() : std::string();
}

// A scripted reply with no gate: it is answered at once with this status and body.
demo::ScriptedReply body(int status, std::string text) {
    demo::ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(text);
    return reply;
}

class ListScreenTest : public ContentFixture {
protected:
    // Clears any reachability a test forced before the base fixture tears down, so the next test
    // starts online.
    void TearDown() override {
        net::testing::clearReachabilityStatus();
        ContentFixture::TearDown();
    }
    // The table is null until the view loads, so it is checked before its rows are counted.
    bool waitForRows(const std::shared_ptr<NewsBaseViewController>& screen, long atLeast = 1) {
        return spinUntil([&] {
            return screen->contentTableView() &&
                   screen->contentTableView()->numberOfRowsInSection(0) >= atLeast;
        });
    }
    // The request log holds the request and everything it started has ended: its reply handled on the
    // news queue, the result notification on main, the rows laid out.
    bool waitForRequests(std::size_t count) {
        // This counts every request, including picture requests, not only the list's.
        const bool seen = spinUntil([&] { return server->requests().size() >= count; });
        // The settle runs even when the count was not reached. The result is true only when the
        // count was reached and nothing was still in flight.
        return ns::testing::settleWorkInFlight().empty() && seen;
    }
    // Counted by path: the rows' pictures are asked for alongside, as far as their loads have got.
    std::size_t requestsFor(const std::string& path) const {
        // The log is copied once and counted, so requests that arrive meanwhile don't shift the
        // count.
        const auto requests = server->requests();
        return std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == path; });
    }
    // The log is in arrival order, so the last match wins. If no request matches, a default
    // LoggedRequest is returned.
    demo::LoggedRequest lastRequestFor(const std::string& path) const {
        demo::LoggedRequest last;
        for (const auto& request : server->requests())
            if (request.path == path) last = request;
        return last;
    }
    // Fails the test if the row has no cell. The half-second advance lets the push the tap starts
    // complete on the manual clock.
    void tapRow(const std::shared_ptr<NewsBaseViewController>& screen, long row) {
        auto cell = screen->contentTableView()->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        ui::testing::tap(cell);
        advance(0.5);
    }
    // Toasts are the FXTipViews lying directly on the window, in subview order.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews())
            if (auto tip = std::dynamic_pointer_cast<FXTipView>(view))
                texts.push_back(tip->textLabel()->text());
        return texts;
    }
    // The summaries recorded on the "analytics" channel, oldest first.
    std::vector<std::string> events() const { return ui::testing::recordedSummaries("analytics"); }
    // The study tab is a DunmarViewController on the tarvek recommendation channel, shown at the
    // bottom of the stack.
    std::shared_ptr<DunmarViewController> studyTab() {
        auto screen = std::make_shared<DunmarViewController>(Channel::tarvekRecommandChannel());
        show(screen);
        return screen;
    }
};

// The study list is measured off main and shown on main. Each row's display info is worked out off
// the main thread, and the first page's request carries STUDY_ID 1.
TEST_F(ListScreenTest, StudyListComesFromTheServerMeasuredOffMainAndShownOnMain) {
    // The study rows' layout, counted by the thread it runs on. The counts outlive the test: the registration
    // stays in the process.
    struct Counts {
        std::atomic<int> onMain{0};
        std::atomic<int> offMain{0};
    };
    auto counts = std::make_shared<Counts>();
    // The defaults are registered first, and then NewsCellIMG is registered again with a counting
    // maker. Each display-info call is counted before it hands off to NewsCellIMG's own measure.
    NewsBaseCell::registerCellClasses();
    DataSourceCells::registerCellClass(
        "NewsCellIMG",
        [counts](const AbstractPtr& item) -> DataSourceDisplayInfoPtr {
            (ns::isMainThread() ? counts->onMain : counts->offMain)++;
            return NewsCellIMG::cellDisplayInfo(item);
        },
        [](long style, const std::string& identifier) {
            return std::make_shared<NewsCellIMG>(style, identifier);
        });

    auto screen = studyTab();
    ASSERT_TRUE(waitForRows(screen));
    auto& table = *screen->contentTableView();
    // At least one measure ran off main and none ran on main. The layout work stays off the main
    // thread.
    EXPECT_GT(counts->offMain.load(), 0);
    EXPECT_EQ(counts->onMain.load(), 0);
    EXPECT_EQ(titleOf(table.cellForRowAtIndexPath({0, 0})), "Saimu loyi gu");
    // The table takes each row's height from the data source's display info.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).size.height,
              screen->dataSource()->cellDisplayInfoWithIndexPath({0, 0})->cellHeight());
    EXPECT_TRUE(screen->coverView()->isHidden());
    EXPECT_EQ(screen->currentPage(), 1);
    const auto requests = server->requests();
    auto request =
        std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == kStudyPath; });
    ASSERT_NE(request, requests.end());
    ASSERT_TRUE(request->fields);
    EXPECT_EQ((*request->fields)["STUDY_ID"].text(), "1");
    // Every picture and queue task has ended before the dump, so the dump matches its fixture on
    // every run.
    settle();
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*window), "study-list"));
}

TEST_F(ListScreenTest, StoredPageShowsFirstAndThePageFromTheServerReplacesIt) {
    {
        // The first screen loads the study page, which is then stored. Tearing the screen down
        // leaves only the stored copy for the next screen.
        auto first = studyTab();
        ASSERT_TRUE(waitForRows(first));
        stack->view()->removeFromSuperview();
        stack = nullptr;
    }
    // The server's answer waits at a gate: the stored page shows meanwhile.
    demo::ScriptedReply held;
    held.holdUntil = "page1";
    // A one-item page with a title unlike the stored one, so the swap is visible.
    held.body = R"({"RESULT":0,"LIST":[{"ID":1999,"TYPE":1,"TARVEK":"新的一页","TITLE":"新内容"}]})";
    server->pushReply(kStudyPath, held);
    auto screen = studyTab();
    ASSERT_TRUE(waitForRows(screen));
    EXPECT_EQ(titleOf(screen->contentTableView()->cellForRowAtIndexPath({0, 0})), "Saimu loyi gu")
        << "the stored copy";
    server->openGate("page1");
    // Exactly one row shows that the server's page replaced the stored rows rather than being
    // added to them.
    ASSERT_TRUE(spinUntil([&] { return screen->contentTableView()->numberOfRowsInSection(0) == 1; }));
    EXPECT_EQ(titleOf(screen->contentTableView()->cellForRowAtIndexPath({0, 0})), "新的一页");
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_FALSE(screen->isLoading());
}

// How a failed first page is reported depends on whether rows are already shown. With an empty
// list the cover offers a retry and no toast appears. Over rows already shown the rows stay and a
// toast tells. A 500 gives the network text, while unreadable JSON or an empty LIST gives the
// data-error text.
TEST_F(ListScreenTest, FirstPageFailuresDecideByStatusResultAndWhatIsShown) {
    struct Case {
        const char* name;
        const char* channelId;  // a channel of its own, so that nothing of it is stored yet
        demo::ScriptedReply reply;
        std::vector<std::string> toastWithRows;  // the toast over a list already shown
    };
    const Case cases[] = {
        {"server error", "2", body(500, "oops"), {kNetworkText}},
        {"unreadable", "3", body(200, "not json"), {kDataErrorText}},
        {"no items", "5", body(200, R"({"RESULT":0,"LIST":[]})"), {kDataErrorText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list: the cover offers its retry and no toast shows.
        server->pushReply(kArticlePath, c.reply);
        auto channel = std::make_shared<Channel>();
        channel->initWithName(std::string(c.name), std::string(c.channelId));
        auto empty = std::make_shared<RecommandViewController>(channel);
        show(empty);
        ASSERT_TRUE(spinUntil([&] { return !empty->coverView()->retryButton()->isHidden(); }));
        EXPECT_FALSE(empty->coverView()->isHidden());
        EXPECT_TRUE(toasts().empty());
        EXPECT_EQ(empty->contentTableView()->numberOfRowsInSection(0), 0);
        EXPECT_FALSE(empty->isLoading());

        // A list already shown survives: the cover stops and the toast tells.
        ui::testing::tap(empty->coverView()->retryButton());
        ASSERT_TRUE(waitForRows(empty));
        const long rows = empty->contentTableView()->numberOfRowsInSection(0);
        advance(3);
        server->pushReply(kArticlePath, c.reply);
        const std::size_t before = server->requests().size();
        empty->refreshData();
        // The refresh's failing reply has been handled, and its effects on main have run, before
        // the toast is looked for.
        ASSERT_TRUE(waitForRequests(before + 1));
        ASSERT_TRUE(spinUntil([&] { return !toasts().empty(); }));
        EXPECT_EQ(toasts(), c.toastWithRows);
        EXPECT_EQ(empty->contentTableView()->numberOfRowsInSection(0), rows);
        EXPECT_TRUE(empty->coverView()->isHidden());
        // The pull band closes after the failure, like the cover.
        EXPECT_EQ(empty->refreshControl()->status(), HXRefreshControlStatusNormal);
        advance(3);
        // Each case takes its screen down, so the next case starts with an empty window.
        stack->view()->removeFromSuperview();
        stack = nullptr;
    }
}

// A result notification is ignored unless its channel matches the screen's in both class and id.
// With a 500 posted for another channel, the screen's refresh stays open and no toast appears.
TEST_F(ListScreenTest, ResultsOfAnotherChannelChangeNothing) {
    auto screen = studyTab();
    ASSERT_TRUE(waitForRows(screen));
    advance(3);
    screen->refreshData();
    ASSERT_EQ(screen->refreshControl()->status(), HXRefreshControlStatusRefreshing);
    // The same id under another channel class, then another id of the same class.
    auto plain = std::make_shared<Channel>();
    plain->initWithName(std::string("别的"), std::string("1"));
    auto other = Channel::tarvekRecommandChannel();
    other->setCId(std::string("9"));
    // Each notification carries a 500 status, which on the screen's own channel would close the
    // refresh and show the network toast.
    for (const ChannelPtr& channel : {plain, std::static_pointer_cast<Channel>(other)}) {
        ns::NotificationCenter::defaultCenter().post(kGetAbstractsList_Notification, {},
                                                     {{futherKey_Channel, ns::Value(channel)},
                                                      {http_responsecode, ns::Value(500L)},
                                                      {kFutherKeyPage, ns::Value(1L)}});
        EXPECT_EQ(screen->refreshControl()->status(), HXRefreshControlStatusRefreshing);
        EXPECT_TRUE(toasts().empty());
    }
}

using testing_support::QueueGate;

// A category picked while the recommendation's rows are still on their way (read from the store, or being
// laid out): the rows of the channel left behind never show under the new one, also when its first page
// fails.
TEST_F(ListScreenTest, RowsOfAChannelLeftBehindNeverShowUnderTheNextOne) {
    {
        auto first = std::make_shared<RecommandViewController>(Channel::recommandChannel());
        show(first);
        // Loading this screen stores the recommendation's first page for the next screen to read.
        ASSERT_TRUE(waitForRows(first));  // its first page is stored now
        stack->view()->removeFromSuperview();
        stack = nullptr;
    }
    auto picked = std::make_shared<Channel>();
    picked->initWithName(std::string("别的"), std::string("98"));
    // The cover has stopped and main has run idle, so a late row or toast would have landed by
    // now. Only then are the channel, the empty table, the retry and the toasts checked.
    auto expectOnlyTheRetry = [&](const std::shared_ptr<RecommandViewController>& screen) {
        ASSERT_TRUE(spinUntil([&] { return !screen->coverView()->isAnimating(); }));
        ns::testing::runUntilIdle();
        EXPECT_EQ(screen->currentChannel(), picked);
        EXPECT_EQ(screen->contentTableView()->numberOfRowsInSection(0), 0);
        EXPECT_FALSE(screen->coverView()->retryButton()->isHidden());
        EXPECT_TRUE(toasts().empty());
    };

    {
        SCOPED_TRACE("the stored page");
        // Both first pages fail: the one left behind is dropped anyway, the picked one ends in the retry.
        server->pushReply(kArticlePath, body(500, "down"));
        server->pushReply(kArticlePath, body(500, "down"));
        auto screen = std::make_shared<RecommandViewController>(Channel::recommandChannel());
        // Holding the news queue delays the read of the stored page until after the pick.
        QueueGate gate(newsManagerOf(*CoreDunMar::sharedCore())->news_queue());
        show(screen);
        // The pick comes while the old channel's work is still held.
        screen->didSelectCategoryChannel(picked);
        gate.open();
        expectOnlyTheRetry(screen);
        // The page left behind may still be on its way; its failure, landing on the next screen of the same
        // channel, would be that screen's.
        settle();
        stack->view()->removeFromSuperview();
        stack = nullptr;
    }
    {
        SCOPED_TRACE("a page being laid out");
        auto screen = std::make_shared<RecommandViewController>(Channel::recommandChannel());
        show(screen);
        ASSERT_TRUE(waitForRows(screen));
        settle();
        // The picked channel's first page fails, so the screen's only proper end is the retry.
        server->pushReply(kArticlePath, body(500, "down"));
        auto item = std::make_shared<NewsAbstract>();
        item->setAbstractId(std::string("777"));
        item->setTitle(std::string("旧频道的行"));
        std::atomic<bool> laidOut = false;
        {
            // Holding the data source's queue keeps the old channel's page from being laid out
            // until after the pick.
            QueueGate gate(screen->dataSource()->dispatchQueue());
            // A successful first page for the recommendation channel, carrying one row "777". It
            // must not show once the channel is changed.
            ns::NotificationCenter::defaultCenter().post(
                kGetAbstractsList_Notification, {},
                {{futherKey_Channel, ns::Value(Channel::recommandChannel())},
                 {http_responsecode, ns::Value(200L)},
                 {receive_result, ns::Value(data_correct)},
                 {kFutherKeyPage, ns::Value(1L)},
                 {futherKey_AbstractsList, ns::Value(ns::Array{ns::Value(item)})}});
            screen->didSelectCategoryChannel(picked);
        }
        // This task is queued behind the held layout. When it has run, that layout has run too.
        screen->dataSource()->dispatchQueue()->async([&] { laidOut = true; });
        ASSERT_TRUE(spinUntil([&] { return laidOut.load(); }));
        expectOnlyTheRetry(screen);
    }
}

// The refresh band closes within three seconds even if no answer comes. Pulling again or loading
// more while a load runs asks nothing. Offline, a pull only shows the network toast after 0.1 s
// and sends no request.
TEST_F(ListScreenTest, RefreshClosesWithinThreeSecondsAndOfflineOnlyPrompts) {
    auto screen = studyTab();
    ASSERT_TRUE(waitForRows(screen));
    advance(3);

    demo::ScriptedReply held;
    held.holdUntil = "slow";
    // pass = true: once the gate opens, the demo content answers the request.
    held.pass = true;
    server->pushReply(kStudyPath, held);
    // The held request is logged once its gate opens.
    const std::size_t asked = requestsFor(kStudyPath);
    screen->refreshData();
    EXPECT_TRUE(screen->isLoading());
    // The second pull and the load-more come while the first load runs. The single request counted
    // after the gate opens shows that they asked nothing.
    screen->refreshData();
    screen->triggerLoadMore();
    advance(2.9);
    EXPECT_EQ(screen->refreshControl()->status(), HXRefreshControlStatusRefreshing)
        << "pulling while loading does nothing";
    advance(0.1);
    // At 3.0 s the band closes and loading ends, even though the reply is still held.
    EXPECT_EQ(screen->refreshControl()->status(), HXRefreshControlStatusNormal) << "the 3.0 s guard";
    EXPECT_FALSE(screen->isLoading());
    server->openGate("slow");
    // Exactly one more request: the held one.
    ASSERT_TRUE(spinUntil([&] { return requestsFor(kStudyPath) == asked + 1; }));
    settle();
    EXPECT_EQ(requestsFor(kStudyPath), asked + 1);
    advance(3);

    net::testing::setReachabilityStatus(net::NotReachable);
    const std::size_t before = requestsFor(kStudyPath);
    screen->refreshData();
    EXPECT_EQ(screen->refreshControl()->status(), HXRefreshControlStatusRefreshing);
    // At 0.05 s the prompt is not up yet. By 0.1 s the band has closed and the toast shows.
    advance(0.05);
    EXPECT_TRUE(toasts().empty());
    advance(0.05);
    EXPECT_EQ(screen->refreshControl()->status(), HXRefreshControlStatusNormal);
    EXPECT_EQ(toasts(), std::vector<std::string>{kNetworkText});
    settle();
    EXPECT_EQ(requestsFor(kStudyPath), before) << "no request without network";
}

// The next page is asked for by the id of the last row shown, sent as CURSOR. A failed later page
// keeps the footer, the page number and shows the network toast. An empty page removes the footer.
TEST_F(ListScreenTest, LoadMoreAsksByCursorAndTheEndOfTheListRemovesTheFooter) {
    auto screen = studyTab();
    ASSERT_TRUE(waitForRows(screen));
    auto& table = *screen->contentTableView();
    EXPECT_EQ(table.tableFooterView(), screen->loadMoreControl()) << "a full first page may have more";
    const long firstPage = table.numberOfRowsInSection(0);
    // The cursor the next request must carry.
    const auto lastId = screen->dataSource()->abstractArray().back()->abstractId();

    // The next page waits at a gate while the footer's loading look is checked: a tap runs main until it
    // is idle, and an answer let through would have ended the loading by then.
    demo::ScriptedReply held;
    held.holdUntil = "next page";
    held.pass = true;
    server->pushReply(kStudyPath, held);
    // Scrolled to the bottom, where the footer is visible for the tap.
    table.setContentOffset({0, table.maximumContentOffset().y});
    ui::testing::tap(screen->loadMoreControl());
    // The request has reached the gate, so the footer is seen while the request is still pending.
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("next page") == 1; }));
    EXPECT_EQ(screen->loadMoreControl()->status(), HXLoadMoreControlStatusLoading);
    server->openGate("next page");
    ASSERT_TRUE(spinUntil([&] { return table.numberOfRowsInSection(0) > firstPage; }));
    // The page number rises to 2 only once the new rows are in.
    EXPECT_EQ(screen->currentPage(), 2);
    const auto asked = lastRequestFor(kStudyPath);
    ASSERT_TRUE(asked.fields);
    EXPECT_EQ((*asked.fields)["CURSOR"].text(), lastId);
    EXPECT_EQ(screen->loadMoreControl()->status(), HXLoadMoreControlStatusNormal);

    // A later page that fails keeps the footer and says so; one without items ends the list.
    server->pushReply(kStudyPath, body(500, ""));
    screen->triggerLoadMore();
    ASSERT_TRUE(spinUntil([&] { return !toasts().empty(); }));
    EXPECT_EQ(toasts(), std::vector<std::string>{kNetworkText});
    EXPECT_EQ(table.tableFooterView(), screen->loadMoreControl());
    // The failed page leaves the count at 2, so the next load-more asks for that page again.
    EXPECT_EQ(screen->currentPage(), 2);
    server->pushReply(kStudyPath, body(200, R"({"RESULT":0,"LIST":[]})"));
    screen->triggerLoadMore();
    ASSERT_TRUE(spinUntil([&] { return !table.tableFooterView(); }));
    EXPECT_EQ(screen->loadMoreControl()->status(), HXLoadMoreControlStatusNormal);
    EXPECT_FALSE(screen->isLoading());
}

// A first page with a single item can't have more, so no footer is added. The table is laid out
// before the footer is checked.
TEST_F(ListScreenTest, AShortListShowsNoFooter) {
    server->pushReply(kStudyPath, body(200, R"({"RESULT":0,"LIST":[{"ID":5,"TYPE":1,"TITLE":"只有一条"}]})"));
    auto screen = studyTab();
    ASSERT_TRUE(waitForRows(screen));
    screen->contentTableView()->layoutIfNeeded();
    EXPECT_FALSE(screen->contentTableView()->tableFooterView());
}

// Tapping a song row pushes the music page with every row as a track and the tapped row as the
// index. Row 1 is used, so the index is not simply zero.
TEST_F(ListScreenTest, SongRowOpensTheMusicPageOnTheWholeList) {
    auto screen = std::make_shared<RecommandViewController>(Channel::recommandChannel());
    show(screen);
    ASSERT_TRUE(waitForRows(screen, 2));
    const long rows = screen->contentTableView()->numberOfRowsInSection(0);
    settle();
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*window), "recommend-list"));

    tapRow(screen, 1);
    auto page = std::dynamic_pointer_cast<MusicPage>(stack->currentViewController());
    ASSERT_TRUE(page) << "the music page is pushed on the tab's stack";
    EXPECT_EQ(page->index, 1);
    // One track per row of the list, not only the tapped row.
    EXPECT_EQ(static_cast<long>(page->tracks.size()), rows);
    EXPECT_EQ(page->songTitle, screen->dataSource()->cellDataArray()[1]->title());
    EXPECT_EQ(page->tracks[0]->title(), "山间的小路");
}

// A row whose item has a link opens the browser on that link. Once the browser is popped, the item
// is marked as read.
TEST_F(ListScreenTest, ArticleRowOpensTheBrowserAndIsReadWhenTheListShowsAgain) {
    auto screen = studyTab();
    ASSERT_TRUE(waitForRows(screen));
    auto article = std::make_shared<NewsAbstract>();
    article->setAbstractId(std::string("8801"));
    article->setTitle("一篇文章");
    const std::string page = server->urlFor("pages/article/1.html");
    article->setLink(page);
    bool reloaded = false;
    // The rows are replaced with a single article. Reloading in the callback makes row 0 that
    // article.
    screen->dataSource()->updateDataArray({article}, [&] {
        screen->contentTableView()->reloadData();
        reloaded = true;
    });
    ASSERT_TRUE(spinUntil([&] { return reloaded; }));

    tapRow(screen, 0);
    auto browser = std::dynamic_pointer_cast<NewsBrowserController>(stack->currentViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentAbstract(), article);
    // The browser loads its page asynchronously, so the test waits until its request carries the
    // item's link.
    EXPECT_TRUE(spinUntil([&] {
        const auto& request = browser->webView()->request();
        return request && request->URL() == page;
    })) << "the browser loads the item's link";
    stack->popViewControllerAnimated(false);
    advance(0.5);
    EXPECT_TRUE(newsManagerOf(*CoreDunMar::sharedCore())->isHaveReadWithArticleId(std::string("8801")))
        << "deselected on the way back: read";
}

// With the server down, the first page fails, the cover stops spinning and the retry shows. A
// retry against a restarted server spins while the request is held, then hides the cover once rows
// arrive.
TEST_F(ListScreenTest, FailedFirstPageOffersARetryOnTheCover) {
    server->stop();
    auto screen = studyTab();
    auto cover = screen->coverView();
    ASSERT_TRUE(spinUntil([&] { return !cover->retryButton()->isHidden(); }));
    EXPECT_FALSE(cover->isAnimating());

    // The replacement server is started with the same content and key, so its pages read like the
    // first server's.
    demo::DemoServer::Options options;
    options.contentDir = DQ_DEMO_CONTENT_DIR;
    options.cipherKey = "12345678";
    server = std::make_unique<demo::DemoServer>(options);
    ASSERT_TRUE(server->start());
    // The client is pointed at the new server's base URL, so the retry reaches it.
    HXNewsNetworkClientWithBaseURL::sharedClient()->resetBaseURL(server->baseURL());
    // The retried page waits at a gate while the spinner is looked at.
    demo::ScriptedReply held;
    held.holdUntil = "page";
    held.pass = true;
    server->pushReply(kStudyPath, held);
    ui::testing::tap(cover->retryButton());
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("page") == 1; }));
    EXPECT_TRUE(cover->isAnimating());
    EXPECT_TRUE(cover->retryButton()->isHidden());
    server->openGate("page");
    ASSERT_TRUE(waitForRows(screen));
    EXPECT_TRUE(cover->isHidden());
}

// The category grid is 3×3 buttons with a carousel above them. Picking a category pops the grid
// and switches the list. Tapping the tab again brings back the recommended music, with analytics
// events at each step.
TEST_F(ListScreenTest, CategoryGridSwitchesTheRecommendationListAndTheTabBringsItBack) {
    ui::testing::clearRecorded();
    auto screen = std::make_shared<RecommandViewController>(Channel::recommandChannel());
    show(screen);
    ASSERT_TRUE(waitForRows(screen));

    screen->showRecommandCategory();
    advance(0.5);
    auto grid = std::dynamic_pointer_cast<RecommandCategoryController>(stack->currentViewController());
    ASSERT_TRUE(grid);
    // Three rows of three 73-point buttons, tags 100 to 108, and the carousel of channel "11" over them.
    std::vector<std::shared_ptr<ui::Button>> buttons;
    for (const auto& view : grid->categoryView()->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) buttons.push_back(button);
    ASSERT_EQ(buttons.size(), 9u);
    EXPECT_EQ(buttons[0]->frame(), (ui::Rect{17, 17, 73, 73}));
    // Button origins are 106.5 points apart, which is 73 plus a 33.5 gap. The ninth button sits at
    // 17 + 2 × 106.5 = 230 on both axes.
    EXPECT_EQ(buttons[8]->frame(), (ui::Rect{17 + 2 * 106.5, 17 + 2 * 106.5, 73, 73}));
    // The tag is 100 plus the button's index, so the ninth button is 108.
    EXPECT_EQ(buttons[8]->tag(), 108);
    ASSERT_TRUE(spinUntil([&] { return grid->headerView() && !grid->headerView()->abstracts().empty(); }));
    EXPECT_EQ(grid->headerView()->frame(), (ui::Rect{0, 64, 320, 184}));
    settle();
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*grid->view()),
                                                    "recommend-categories"));

    ui::testing::tap(buttons[0]);  // 每日推荐
    advance(0.5);
    EXPECT_EQ(stack->currentViewController(), screen) << "the grid pops itself";
    ASSERT_TRUE(spinUntil(
        [&] { return screen->currentChannel()->cId() == "10" && !screen->coverView()->isAnimating(); }));
    EXPECT_EQ(screen->contentTableView()->tableHeaderView()->frame(), (ui::Rect{0, 0, 320, 15}));
    EXPECT_EQ(screen->view()->backgroundColor(), UIColorHelper::colorWithHex(0xe5e5e5));
    EXPECT_EQ(screen->contentTableView()->cellForRowAtIndexPath({0, 0})->className(), "NewsCellRecommand");
    EXPECT_EQ(events(), std::vector<std::string>{"event 1"}) << "viewing the picks; no start to time before";

    // The tab tapped again goes back to the recommended music, on white.
    HXTabViewController tabs;
    screen->tabViewControllerSingleTap(tabs);
    EXPECT_EQ(screen->currentChannel()->cId(), "4");
    EXPECT_FALSE(screen->contentTableView()->tableHeaderView());
    EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(events().back(), "event 3");
    // The event's attributes name the category that was left.
    const auto details = ui::testing::recorded("analytics").back().details;
    EXPECT_EQ(details["attributes"]["name"].text(), "每日推荐");
    screen->tabViewControllerSingleTap(tabs);
    EXPECT_EQ(events().back(), "event 1") << "re-tapped on the music: viewing starts again";
    ASSERT_TRUE(waitForRows(screen));
}

// Tapping a video row's picture plays the movie in a player laid exactly over that picture, inside
// the table. The player shows at the first load-state change. It stays while the row is partly
// visible and goes once the row is fully scrolled away. Offline, a tap shows a prompt and starts
// no player.
TEST_F(ListScreenTest, InlineVideoPlaysUnderItsPictureAndGoesWhenScrolledAway) {
    auto screen = std::make_shared<RecommandViewController>(Channel::recommandChannel());
    show(screen);
    ASSERT_TRUE(waitForRows(screen));
    std::vector<AbstractPtr> rows;
    for (int i = 0; i < 6; ++i) {
        auto video = std::make_shared<VideoAbstract>();
        video->setAbstractId(std::to_string(900 + i));
        video->setTitle("视频 " + std::to_string(i));
        video->setHasVideo(true);
        video->setImageUrl(server->urlFor("media/pic/photo-01.jpg"));
        auto info = std::make_shared<VideoInfo>();
        info->setPlayUrl(server->urlFor("media/video/" + std::to_string(i) + ".mp4"));
        video->setVideoInfo(info);
        rows.push_back(video);
    }
    bool reloaded = false;
    screen->dataSource()->updateDataArray(rows, [&] {
        screen->contentTableView()->reloadData();
        reloaded = true;
    });
    ASSERT_TRUE(spinUntil([&] { return reloaded; }));
    auto cell =
        std::dynamic_pointer_cast<NewsCellVideo>(screen->contentTableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    auto picture = cell->videoContentView()->imageView();

    cell->videoContentView()->clickImageView();
    auto player = screen->playerController();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->contentURL().absoluteString(), server->urlFor("media/video/1.mp4"));
    EXPECT_EQ(player->view()->superview(), screen->contentTableView());
    // The picture's bounds are converted into the table's coordinates, so the player scrolls with
    // the row.
    EXPECT_EQ(player->view()->frame(),
              picture->convertRectToView(picture->bounds(), screen->contentTableView().get()));
    EXPECT_TRUE(player->view()->isHidden()) << "shown at the first load-state change";
    EXPECT_TRUE(cell->videoContentView()->isPlaying());
    advance(0.1);
    EXPECT_FALSE(player->view()->isHidden());
    // A second tap on the row that is already playing leaves the same player in place.
    cell->videoContentView()->clickImageView();
    EXPECT_EQ(screen->playerController(), player) << "a playing row asks nothing";

    // Partly out of sight it plays on; wholly out of sight it goes.
    const ui::Rect frame = player->view()->frame();
    // 10 points past the player's top edge: part of the player is still in view.
    screen->contentTableView()->setContentOffset({0, frame.minY() + 10});
    EXPECT_EQ(screen->playerController(), player);
    // The offset reaches the player's bottom edge, so all of it is out of view.
    screen->contentTableView()->setContentOffset({0, frame.maxY()});
    EXPECT_FALSE(screen->playerController());
    // −1 means no row has a player.
    EXPECT_EQ(screen->prePlayCellIndex(), -1);

    net::testing::setReachabilityStatus(net::NotReachable);
    screen->contentTableView()->setContentOffset({0, 0});
    auto first =
        std::dynamic_pointer_cast<NewsCellVideo>(screen->contentTableView()->cellForRowAtIndexPath({0, 0}));
    first->videoContentView()->clickImageView();
    EXPECT_FALSE(screen->playerController());
    // The offline prompt here is its own short text, not the list's network text.
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络不给力，请检查"});
}

// In full screen the movie covers the app: the swipe-back is off, and a screen pushed over the list meanwhile
// leaves the player alone. Leaving full screen removes the player and gives the swipe-back back, and so does
// a movie that ends while in full screen. Embedded, leaving the screen removes it.
TEST_F(ListScreenTest, InlineVideoInFullScreenBlocksSwipeBackUntilItsPlayerGoes) {
    auto screen = std::make_shared<RecommandViewController>(Channel::recommandChannel());
    show(screen);
    ASSERT_TRUE(waitForRows(screen));
    const ns::URL url = *ns::URL::URLWithString(server->urlFor("media/video/1.mp4"));
    // Returns a null player when playVideo made none, so the caller's ASSERT reports it.
    auto fullScreenPlayer = [&] {
        screen->playVideo(url, {0, 0, 320, 200});
        auto player = screen->playerController();
        if (!player) return player;
        player->setFullscreen(true);
        advance(0.1);
        return player;
    };
    // Reports whether the player survived a screen pushed over the list. The screen is popped
    // again before returning.
    auto pushAndPop = [&] {
        stack->pushViewController(std::make_shared<HXViewController>(), false);
        advance(0.5);
        const bool kept = screen->playerController() != nullptr;
        stack->popViewControllerAnimated(false);
        advance(0.5);
        return kept;
    };

    auto player = fullScreenPlayer();
    ASSERT_TRUE(player);
    // Swipe-back is off while the movie is full screen.
    EXPECT_FALSE(screen->isPanValid());
    EXPECT_TRUE(pushAndPop()) << "covered while in full screen: the player stays";
    EXPECT_EQ(screen->playerController(), player);
    player->setFullscreen(false);
    advance(0.1);
    EXPECT_FALSE(screen->playerController());
    // Leaving full screen detaches the player's view and stops playback, and swipe-back comes
    // back.
    EXPECT_FALSE(player->view()->superview());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(screen->isPanValid());

    player = fullScreenPlayer();
    ASSERT_TRUE(player);
    player->stop();  // the movie ends
    advance(0.1);
    EXPECT_FALSE(screen->playerController());
    EXPECT_FALSE(player->isFullscreen());
    EXPECT_TRUE(screen->isPanValid()) << "a movie that ended in full screen leaves the swipe-back on";

    // Not full screen this time, so the push removes the player.
    screen->playVideo(url, {0, 0, 320, 200});
    ASSERT_TRUE(screen->playerController());
    EXPECT_FALSE(pushAndPop()) << "embedded: leaving the screen removes the player";
}

// The study tab records event 2 when shown. Tapping its tab refreshes with one request. Opening
// its categories reports the time spent on the tab.
TEST_F(ListScreenTest, StudyTabReportsItsTimeAndItsTabRefreshes) {
    ui::testing::clearRecorded();
    auto screen = studyTab();
    ASSERT_TRUE(waitForRows(screen));
    EXPECT_EQ(events(), std::vector<std::string>{"event 2"});
    EXPECT_EQ(screen->contentTableView()->tableHeaderView()->frame().size.height, 15);
    // These three seconds on the manual clock are the time reported later.
    advance(3);
    const std::size_t before = requestsFor(kStudyPath);
    HXTabViewController tabs;
    screen->tabViewControllerSingleTap(tabs);
    EXPECT_TRUE(spinUntil([&] { return requestsFor(kStudyPath) == before + 1; }));
    settle();

    screen->showRecommandCategory();
    advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<SubjectChannelsController>(stack->currentViewController()));
    const auto recorded = ui::testing::recorded("analytics");
    EXPECT_EQ(recorded.back().summary, "event 2");
    // At least the 3000 ms advanced earlier.
    EXPECT_GE(recorded.back().details["durationMs"].intValue(), 3000) << "leaving the tab reports its time";
}

// Study categories are 103-point rows, and each shows its learner count. A tap opens the
// category's texts right under the bar. When that screen is released, event 4 records the time
// spent on it.
TEST_F(ListScreenTest, StudyCategoriesListTheirLearnersAndOpenTheirTexts) {
    ui::testing::clearRecorded();
    auto categories = std::make_shared<SubjectChannelsController>();
    show(categories);
    ASSERT_TRUE(spinUntil([&] { return !categories->subjectChannels().empty(); }));
    EXPECT_TRUE(categories->coverView()->isHidden());
    auto& table = *categories->contentTableView();
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).size.height, 103);
    settle();
    EXPECT_TRUE(
        testing_support::matchesDumpFixture(testing_support::stableDump(*window), "study-categories"));

    SubjectChannelView view({0, 0, 320, 103});
    auto channel = std::make_shared<SubjectChannel>();
    // The spacing differs between the two counts: 99 has a space before 人 and 100 does not.
    for (const auto& [learners, text] : {std::pair{99, "99 人已学习"}, std::pair{100, "100人已学习"}}) {
        channel->setLikeNum(learners);
        view.setChannel(channel);
        view.update();
        EXPECT_EQ(view.numLabel()->text(), text);
    }

    const auto category = categories->subjectChannels()[0];
    ui::testing::tap(table.cellForRowAtIndexPath({0, 0}));
    advance(0.5);
    auto texts = std::dynamic_pointer_cast<DunmarSimpleViewController>(stack->currentViewController());
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->currentChannel(), category);
    EXPECT_EQ(texts->contentTableView()->frame().minY(), 64) << "under the bar, without insets";
    ASSERT_TRUE(waitForRows(texts));
    EXPECT_EQ(texts->contentTableView()->cellForRowAtIndexPath({0, 0})->className(), "NewsCellSubject");
    settle();
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*texts->view()),
                                                    "study-category-texts"));
    EXPECT_EQ(events(), std::vector<std::string>{"event 2"});
    // A weak reference shows the texts screen is really released after the pop, so the event can
    // come from its teardown.
    std::weak_ptr<DunmarSimpleViewController> gone = texts;
    texts = nullptr;
    stack->popViewControllerAnimated(false);
    advance(0.5);
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(events().back(), "event 4") << "the time on the category, when the screen goes";
}

// An unreadable category reply shows the data-error toast and the retry. A retried reply with an
// empty LIST hides the cover and shows zero rows.
TEST_F(ListScreenTest, CategoryFailureOffersARetryAndAnEmptyReplyAnEmptyList) {
    server->pushReply("mavelotte/studyDatalist.json", body(200, "not json"));
    auto categories = std::make_shared<SubjectChannelsController>();
    show(categories);
    ASSERT_TRUE(spinUntil([&] { return !categories->coverView()->retryButton()->isHidden(); }));
    EXPECT_EQ(toasts(), std::vector<std::string>{kDataErrorText});
    server->pushReply("mavelotte/studyDatalist.json", body(200, R"({"RESULT":0,"LIST":[]})"));
    ui::testing::tap(categories->coverView()->retryButton());
    ASSERT_TRUE(spinUntil([&] { return categories->coverView()->isHidden(); }));
    EXPECT_EQ(categories->contentTableView()->numberOfRowsInSection(0), 0);
}

// An unread notice row has a pale yellow ground. Once the notice has been opened and the list
// shows again, the row is white.
TEST_F(ListScreenTest, OpenedNoticeComesBackOnWhite) {
    auto channel = std::make_shared<Channel>();
    channel->initWithName(std::string("消息中心"), std::string("13"));
    auto notices = std::make_shared<NoticeVIewController>(channel);
    show(notices);
    ASSERT_TRUE(waitForRows(notices));
    settle();
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*window), "notice-list"));
    auto ground = [&] {
        auto cell =
            std::dynamic_pointer_cast<NoticeCell>(notices->contentTableView()->cellForRowAtIndexPath({0, 0}));
        return cell->cellContentView()->backgroundColor();
    };
    EXPECT_EQ(ground(), UIColorHelper::colorWithHex(0xfffde9));
    tapRow(notices, 0);
    EXPECT_NE(stack->currentViewController(), notices) << "the notice opens its page";
    stack->popViewControllerAnimated(false);
    advance(0.5);
    EXPECT_EQ(ground(), ui::Color::whiteColor());
}

// A memory warning while off screen drops the view and its table, cover and controls, but keeps
// the data source. A refresh in the meantime fails nothing. Asking for the view rebuilds it,
// reattaches the source and shows the channel again.
TEST_F(ListScreenTest, AMemoryWarningOffScreenLetsTheListGoAndTheNextLoadShowsTheChannelAgain) {
    auto screen = std::make_shared<RecommandViewController>(Channel::recommandChannel());
    show(screen);
    ASSERT_TRUE(waitForRows(screen));
    const DataSourcePtr source = screen->dataSource();
    std::weak_ptr<HXTableView> oldTable = screen->contentTableView();
    std::weak_ptr<HXRefreshControl> oldBand = screen->refreshControl();
    std::weak_ptr<HXLoadMoreControl> oldFooter = screen->loadMoreControl();

    // Off screen, on a system that lets views go.
    stack->view()->removeFromSuperview();
    // The system version is overridden only for the warning and cleared right after, so nothing
    // later depends on it.
    ns::Bundle::setSettingsOverride(
        ns::Value(ns::Dictionary{{"platform", ns::Dictionary{{"systemVersion", "5.1"}}}}));
    screen->didReceiveMemoryWarning();
    ns::Bundle::setSettingsOverride(std::nullopt);
    ASSERT_FALSE(screen->isViewLoaded());
    EXPECT_FALSE(screen->contentTableView());
    EXPECT_FALSE(screen->coverView());
    EXPECT_FALSE(screen->refreshControl());
    EXPECT_FALSE(screen->loadMoreControl());
    EXPECT_TRUE(oldTable.expired());
    EXPECT_TRUE(oldBand.expired());
    EXPECT_TRUE(oldFooter.expired());
    EXPECT_EQ(screen->dataSource(), source) << "the rows' source stays";
    // The kept data source no longer points at the dropped table.
    EXPECT_FALSE(source->tableView());

    // Meanwhile a refresh asks the server; its answer finds no list to fill and breaks nothing.
    screen->refreshData();
    // At least two requests in the log, and all their work settled, before the view is rebuilt.
    ASSERT_TRUE(waitForRequests(2));

    // Asked for again, the view is built anew and the channel shown from scratch.
    screen->view()->setFrame(window->bounds());
    window->addSubview(screen->view());
    ASSERT_TRUE(screen->contentTableView());
    EXPECT_EQ(source->tableView(), screen->contentTableView());
    EXPECT_EQ(screen->refreshControl()->superview(), screen->contentTableView());
    ASSERT_TRUE(waitForRows(screen));
    // The stored page may show before the server's page is in: loading ends with the latter.
    settle();
    EXPECT_FALSE(screen->coverView()->isAnimating());
    EXPECT_FALSE(screen->isLoading());

    // The offset observation is back: a player scrolled out of sight goes.
    screen->playVideo(*ns::URL::URLWithString(server->urlFor("media/video/1.mp4")), {0, 0, 320, 200});
    ASSERT_TRUE(screen->playerController());
    screen->contentTableView()->setContentOffset({0, 300});
    EXPECT_FALSE(screen->playerController());
    screen->view()->removeFromSuperview();
}

TEST_F(ListScreenTest, TheDrawerIsAskedOnlyWhenTheListSitsInOne) {
    int slides = 0;
    // The drawer hook is replaced with a counter, so any slide the list asks for is counted.
    NewsBaseViewController::drawerSlide().replace(
        [&](const std::shared_ptr<HXSlideController>&, bool, bool) { ++slides; });
    auto screen = std::make_shared<RecommandViewController>(Channel::recommandChannel());
    show(screen);
    screen->goToChannel();
    screen->goToUser();
    screen->autoSlideAnimated(true);
    EXPECT_EQ(slides, 0) << "no drawer holds the list";
}

// The share board shares the playing item. The first link gets "&from=wb2source" added, while the
// second target keeps the item's own link. Neither sends a picture. Of the board's choices, 2000
// records nothing on "kit", 2 sends one WeChat request, and 1000 fills the HTML mail. Cancelling
// the board gives swipe-back back.
TEST_F(ListScreenTest, TheShareBoardSendsThePlayingItemThroughTheShareFlow) {
    HXShareEngine::defaultEngine().registerApplicationWithServicesType({1, 2});
    auto screen = std::make_shared<RecommandViewController>(Channel::recommandChannel());
    show(screen);
    ASSERT_TRUE(waitForRows(screen));
    auto video = std::make_shared<VideoAbstract>();
    video->setAbstractId(std::string("950"));
    video->setTitle(std::string("山歌 <一>"));
    video->setContent(std::string("一段山歌。"));
    video->setLink(std::string("http://127.0.0.1:1/pages/video/950.html?id=950"));
    video->setHasVideo(true);
    video->setImageUrl(server->urlFor("media/pic/photo-01.jpg"));
    auto info = std::make_shared<VideoInfo>();
    info->setPlayUrl(server->urlFor("media/video/0.mp4"));
    video->setVideoInfo(info);
    bool reloaded = false;
    screen->dataSource()->updateDataArray({video}, [&] {
        screen->contentTableView()->reloadData();
        reloaded = true;
    });
    ASSERT_TRUE(spinUntil([&] { return reloaded; }));
    auto cell =
        std::dynamic_pointer_cast<NewsCellVideo>(screen->contentTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // Tapping the picture makes this video the screen's current item, which the share uses.
    cell->videoContentView()->clickImageView();
    ASSERT_EQ(screen->abstract(), video);

    // Sina Weibo's link says where it came from; the others carry the item's own; no picture goes.
    auto toWeibo = screen->configShareMessage(std::string("选中的"), 1);
    EXPECT_EQ(toWeibo->title(), "山歌 <一>");
    EXPECT_EQ(toWeibo->summary(), "一段山歌。");
    // The link already has a query, so the source is appended with "&".
    EXPECT_EQ(toWeibo->linkUrl(), "http://127.0.0.1:1/pages/video/950.html?id=950&from=wb2source");
    EXPECT_EQ(toWeibo->articleCopyText(), "选中的");
    EXPECT_FALSE(toWeibo->imageUrl());
    auto toWechat = screen->configShareMessage(std::nullopt, 2);
    EXPECT_EQ(toWechat->linkUrl(), video->link());
    EXPECT_FALSE(toWechat->articleCopyText());
    EXPECT_FALSE(toWechat->imageUrl());

    auto choose = [&](const std::string& identifier) {
        auto item = std::make_shared<HXShareBoardItem>(ui::Rect{0, 0, 60, 62});
        item->setShareBoardItemIdentifier(identifier);
        screen->shareBoardViewDidSelectButton(item, std::nullopt);
        advance(1);
    };
    ui::testing::clearRecorded();
    // Identifier 2000 records nothing on the "kit" channel.
    choose("2000");
    EXPECT_TRUE(ui::testing::recorded("kit").empty()) << "nothing to save from the list";
    choose("2");
    std::vector<ns::Dictionary> sent;
    for (const auto& effect : ui::testing::recorded("kit"))
        if (effect.summary == "wechat sendReq") sent.push_back(effect.details);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ns::Value(sent[0])["message"]["title"].text(), "山歌 <一>");
    choose("1000");
    auto mail = HXEmailSharing::sharedHXEmailSharing();
    EXPECT_EQ(mail->subject(), "山歌 <一>");
    EXPECT_TRUE(mail->isHtml());
    EXPECT_EQ(mail->body(),
              HXEmailSharing::shareBody("山歌 <一>", *video->link()) + HXEmailSharing::footer());
    screen->shareBoardViewDidCancel();
    screen->shareBoardViewDismiss();
    // Swipe-back is on again once the board is cancelled and dismissed.
    EXPECT_TRUE(screen->isPanValid());
}

}  // namespace
