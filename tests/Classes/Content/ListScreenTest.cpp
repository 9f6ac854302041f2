// The channel list screens against the demo server: pages measured off the main thread and shown on it, rows
// that open their items (songs through the whole list), the retry on a failed first page, and the table's
// refusal of sideways pans.

#include <gtest/gtest.h>

#include <atomic>

#include "Content/DunmarViewController.h"
#include "Content/NewsBaseCell.h"
#include "Content/NewsBrowserController.h"
#include "Content/NewsCellIMG.h"
#include "Content/RecommandViewController.h"
#include "ContentFixture.h"
#include "Foundation/Thread.h"
#include "Model/AbstractScreens.h"
#include "Model/NewsAbstract.h"
#include "Model/SubjectChannel.h"
#include "Model/Track.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/PanGestureRecognizer.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "Widgets/HXLoadMoreControl.h"
#include "Widgets/HXRefreshControl.h"

namespace {

using content_testing::ContentFixture;
using ns::testing::advance;
using ns::testing::spinUntil;

// The music page lives in the audio library, which builds on this one; a stand-in records how it was set up.
class MusicPage : public HXViewController, public PlayerSuperViewControllerSetup {
public:
    std::string className() const override { return "PlayerSuperViewController"; }
    void setDisableDownLoadBtn(bool) override {}
    void setSingerPhotoUrl(const std::optional<std::string>&) override {}
    void setSingerName(const std::optional<std::string>& name) override { singer = name; }
    void setSongtitle(const std::optional<std::string>& title) override { songTitle = title; }
    void initPlayerViewController(const std::vector<TrackPtr>& t, long i) override {
        tracks = t;
        index = i;
    }
    std::optional<std::string> singer;
    std::optional<std::string> songTitle;
    std::vector<TrackPtr> tracks;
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

std::shared_ptr<NewsBaseCell> visibleCellWithText(ui::TableView& table, const std::string& text) {
    for (const auto& cell : table.visibleCells()) {
        auto row = std::dynamic_pointer_cast<NewsBaseCell>(cell);
        if (row && (row->titleLabel()->text() == text || row->detailLabel()->text() == text)) return row;
    }
    return nullptr;
}

class ListScreenTest : public ContentFixture {
protected:
    bool waitForRows(const std::shared_ptr<NewsBaseViewController>& screen) {
        return spinUntil(
            [&] { return screen->tableView() && screen->tableView()->numberOfRowsInSection(0) > 0; });
    }
    // A tap on the row, then the push's slide.
    void tapRow(const std::shared_ptr<NewsBaseViewController>& screen, long row) {
        auto cell = screen->tableView()->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        ui::testing::tap(cell);
        advance(0.5);
    }
};

TEST_F(ListScreenTest, StudyListComesFromTheServerMeasuredOffMainAndShownOnMain) {
    // The study rows' layout, counted by the thread it runs on. The counts outlive the test: the registration
    // stays in the process.
    struct Counts {
        std::atomic<int> onMain{0};
        std::atomic<int> offMain{0};
    };
    auto counts = std::make_shared<Counts>();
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

    auto screen = std::make_shared<DunmarViewController>(Channel::tarvekRecommandChannel());
    show(screen);
    ASSERT_TRUE(waitForRows(screen));

    auto& table = *screen->tableView();
    EXPECT_EQ(table.numberOfRowsInSection(0),
              static_cast<long>(screen->dataSource()->cellDataArray().size()));
    EXPECT_GT(counts->offMain.load(), 0);
    EXPECT_EQ(counts->onMain.load(), 0);
    auto row = visibleCellWithText(table, "你好，最近怎么样？");
    ASSERT_TRUE(row) << "the study item's Chinese text shows under its title";
    EXPECT_EQ(row->titleLabel()->text(), "Saimu loyi gu");
    EXPECT_EQ(row->className(), "NewsCellIMG");
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).size.height, row->cellDisplayInfo()->cellHeight());
    EXPECT_TRUE(screen->coverView()->isHidden());
    EXPECT_EQ(screen->loadedPage(), 1);
    EXPECT_EQ(server->requests().at(0).path, "mavelotte/studyContentList.json");
}

TEST_F(ListScreenTest, PullingRefreshesFromTheServerAndTheFooterBringsTheNextPage) {
    auto screen = std::make_shared<DunmarViewController>(Channel::tarvekRecommandChannel());
    show(screen);
    ASSERT_TRUE(waitForRows(screen));
    auto& table = *screen->tableView();
    auto band = screen->refreshControl();
    ASSERT_TRUE(band);
    EXPECT_EQ(band->style(), HXRefreshControlStyleArrow);
    EXPECT_EQ(table.tableFooterView(), screen->loadMoreControl()) << "a full first page may have more";

    // A pull past the trigger asks the server again; the band closes with the answer.
    const std::size_t before = server->requests().size();
    table.beginTracking();
    table.dragBegan({0, 30});
    table.dragChanged({0, band->attribute().triggerOffset + 20});
    table.endTracking();
    table.dragEnded({0, 0});
    advance(1.0 / 60);
    EXPECT_EQ(band->status(), HXRefreshControlStatusRefreshing);
    ASSERT_TRUE(spinUntil([&] { return band->status() == HXRefreshControlStatusNormal; }));
    EXPECT_EQ(server->requests().size(), before + 1);
    EXPECT_EQ(server->requests().back().path, "mavelotte/studyContentList.json");

    // The footer's tap asks for the page after the last item; the short page ends the list.
    const long firstPage = table.numberOfRowsInSection(0);
    table.setContentOffset({0, table.maximumContentOffset().y});
    ui::testing::tap(screen->loadMoreControl());
    EXPECT_EQ(screen->loadMoreControl()->status(), HXLoadMoreControlStatusLoading);
    ASSERT_TRUE(spinUntil([&] { return table.numberOfRowsInSection(0) > firstPage; }));
    EXPECT_EQ(screen->loadedPage(), 2);
    EXPECT_EQ(screen->loadMoreControl()->status(), HXLoadMoreControlStatusNormal);
    EXPECT_EQ(table.tableFooterView(), nullptr);
}

TEST_F(ListScreenTest, SongRowOpensTheMusicPageOnTheWholeList) {
    auto screen = std::make_shared<RecommandViewController>(Channel::recommandChannel());
    show(screen);
    ASSERT_TRUE(waitForRows(screen));
    const long rows = screen->tableView()->numberOfRowsInSection(0);
    ASSERT_GT(rows, 1);

    tapRow(screen, 1);
    auto page = std::dynamic_pointer_cast<MusicPage>(stack->currentViewController());
    ASSERT_TRUE(page) << "the music page is pushed on the tab's stack";
    EXPECT_EQ(page->index, 1);
    EXPECT_EQ(static_cast<long>(page->tracks.size()), rows);
    EXPECT_EQ(page->songTitle, screen->dataSource()->cellDataArray()[1]->title());
    EXPECT_EQ(page->tracks[0]->title(), "山间的小路");
}

TEST_F(ListScreenTest, ArticleRowOpensTheBrowserOnItsPage) {
    auto screen = std::make_shared<DunmarViewController>(Channel::tarvekRecommandChannel());
    show(screen);
    ASSERT_TRUE(waitForRows(screen));
    auto article = std::make_shared<NewsAbstract>();
    article->setTitle("一篇文章");
    const std::string page = server->urlFor("pages/article/1.html");
    article->setLink(page);
    bool reloaded = false;
    screen->dataSource()->updateDataArray({article}, [&] {
        screen->tableView()->reloadData();
        reloaded = true;
    });
    ASSERT_TRUE(spinUntil([&] { return reloaded; }));

    tapRow(screen, 0);
    auto browser = std::dynamic_pointer_cast<NewsBrowserController>(stack->currentViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentAbstract(), article);
    EXPECT_EQ(browser->mainPageUrl(), page);
    EXPECT_FALSE(browser->isFromMyCollect());
    ASSERT_TRUE(browser->webView());
    ASSERT_TRUE(browser->webView()->request());
    EXPECT_EQ(browser->webView()->request()->URL(), page);
    // The page is fetched from the server and shown as its text.
    EXPECT_TRUE(spinUntil(
        [&] { return !browser->webView()->isLoading() && !browser->webView()->pageText().empty(); }));
}

TEST_F(ListScreenTest, FailedFirstPageOffersARetryOnTheCover) {
    server->stop();
    auto screen = std::make_shared<DunmarViewController>(Channel::tarvekRecommandChannel());
    show(screen);
    auto cover = screen->coverView();
    ASSERT_TRUE(spinUntil([&] { return !cover->retryButton()->isHidden(); }));
    EXPECT_FALSE(cover->isHidden());
    EXPECT_FALSE(cover->isAnimating());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);

    demo::DemoServer::Options options;
    options.contentDir = DQ_DEMO_CONTENT_DIR;
    options.cipherKey = "12345678";
    server = std::make_unique<demo::DemoServer>(options);
    ASSERT_TRUE(server->start());
    HXNewsNetworkClientWithBaseURL::sharedClient()->resetBaseURL(server->baseURL());
    ui::testing::tap(cover->retryButton());
    EXPECT_TRUE(cover->isAnimating());
    ASSERT_TRUE(waitForRows(screen));
    EXPECT_TRUE(cover->isHidden());
}

TEST_F(ListScreenTest, TablePansOnlyForMostlyVerticalMoves) {
    auto table = std::make_shared<HXTableView>(ui::Rect{0, 0, 320, 568}, ui::UITableViewStylePlain);
    window->addSubview(table);
    window->makeKeyAndVisible();
    int began = 0;
    table->panGestureRecognizer()->addTarget({}, "pan", [&](ui::GestureRecognizer& r) {
        if (r.state() == ui::UIGestureRecognizerStateBegan) ++began;
    });

    // Mostly sideways, with enough downward movement that the table could have scrolled.
    ui::testing::drag({50, 300}, {250, 330});
    EXPECT_EQ(began, 0) << "sideways: left to the swipe-back";
    EXPECT_FALSE(table->isDragging());
    ui::testing::drag({160, 400}, {170, 150});
    EXPECT_EQ(began, 1);
}

}  // namespace
