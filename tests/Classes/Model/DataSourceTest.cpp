// The list data sources: pages measured on the data source's queue and applied on main together with the
// screen's completion, the cell choice of each subclass, the carousel above the list, and the rows handed to
// the table.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Thread.h"
#include "Model/DailyRecommandAbstract.h"
#include "Model/MusicAbstract.h"
#include "Model/MyMusicDataSource.h"
#include "Model/NewsAbstract.h"
#include "Model/NewsDataSource.h"
#include "Model/NoticeAbstract.h"
#include "Model/NoticeDataSource.h"
#include "Model/SimpleSubjectDataSource.h"
#include "Model/SubjectAbstract.h"
#include "Model/Track.h"
#include "UIKit/TableView.h"
#include "UIKit/View.h"
#include "UIKit/ViewController.h"

namespace {

using ns::testing::spinUntil;

// --- Stand-ins for the content library's cells and the widget library's carousel

struct Info : DataSourceDisplayInfo {
    // Returns the cell class name and the row height it was built with. The measurer builds one
    // from its registered name, so info->cellClass() equals the name the cell was registered
    // under.
    Info(std::string name, long rowHeight) : cls(std::move(name)), height(rowHeight) {}
    std::string cellClass() const override { return cls; }
    long cellHeight() const override { return height; }
    std::string cls;
    long height;
};

// Counters shared by every registered measurer on whatever thread it runs. They count measurements
// on main, measurements off main, and measurements per item title, all under mutex. SetUp zeroes
// them, so the counts belong to one test.
struct Measured {
    std::mutex mutex;
    int onMain = 0;
    int offMain = 0;
    std::map<std::string, int> perTitle;
};

// A function-local static, so every registration and every test in the process shares this one
// instance.
Measured& measured() {
    static Measured m;
    return m;
}

// Keeps whatever the data source hands the cell: the screen as delegate, the row's item and its
// display information. A test can then check that the cell made for a row got the matching item,
// information and screen.
class RowCell : public ui::TableViewCell, public DataSourceCell {
public:
    RowCell(long style, const std::string& identifier) : ui::TableViewCell(style, identifier) {}
    // Held weakly, so a cell keeps no screen alive; tests lock() it to compare with the screen
    // they set.
    void setDelegate(std::weak_ptr<ui::ViewController> d) override { delegate = std::move(d); }
    void updateWithAbstract(const AbstractPtr& a, const DataSourceDisplayInfoPtr& i) override {
        abstract = a;
        info = i;
    }
    std::weak_ptr<ui::ViewController> delegate;
    AbstractPtr abstract;
    DataSourceDisplayInfoPtr info;
};

// Every row cell measures 95 points, except items titled "none", which get no display information.
void registerRowCell(const std::string& name) {
    // The measurer counts each call under the lock before it decides anything, so items titled
    // "none" are counted too. For example, a page of three measured on the data source's queue
    // leaves offMain at 3 and onMain at 0.
    DataSourceCells::registerCellClass(
        name,
        [name](const AbstractPtr& item) -> DataSourceDisplayInfoPtr {
            {
                // The lock covers only the counters, since measurers may run on the data source's
                // queue and on main at once.
                std::lock_guard lock(measured().mutex);
                (ns::isMainThread() ? measured().onMain : measured().offMain)++;
                // An item with no title is counted under the empty string.
                measured().perTitle[item->title().value_or("")]++;
            }
            // No display information for this item. The tests then expect a height of 0 and a
            // plain cell with the default identifier.
            if (item->title() == "none") return nullptr;
            return std::make_shared<Info>(name, 95);
        },
        [](long style, const std::string& identifier) {
            return std::make_shared<RowCell>(style, identifier);
        });
}

// Keeps what the data source does to its header view. That is the frame and navigation height from
// initWithFrame, the delegate, the number of layout and reset calls, and every list handed to
// setAbstracts.
class Carousel : public ui::View, public HXImageScrolling {
public:
    void initWithFrame(const ui::Rect& f, long navigationHeight) override {
        setFrame(f);
        navHeight = navigationHeight;
    }
    void setImageScrollViewDelegate(std::weak_ptr<HXImageScrollViewDelegate> d) override { delegate = d; }
    void layout() override { ++layouts; }
    // Every call appends, so shown.size() counts the handovers and shown[0] is the first list
    // handed over.
    void setAbstracts(const std::vector<AbstractPtr>& a) override { shown.push_back(a); }
    void resetView() override { ++resets; }
    long navHeight = 0;
    std::weak_ptr<HXImageScrollViewDelegate> delegate;
    int layouts = 0;
    int resets = 0;
    std::vector<std::vector<AbstractPtr>> shown;
};

}  // namespace

// The carousel the model's tests' lists get (see ProgramSetUp.cpp).
void installStandInCarousel() {
    // Each call of the maker gives a fresh Carousel, so a list's headerView() can be cast back to
    // Carousel and inspected.
    HXImageScrolling::maker().install([] { return std::make_shared<Carousel>(); });
}

namespace {

// The title doubles as the id, so two items made with the same title share id and title yet are
// separate objects.
AbstractPtr news(const std::string& title) {
    auto item = std::make_shared<NewsAbstract>();
    item->setAbstractId(title);
    item->setTitle(title);
    return item;
}

// page(3) gives titles n0, n1, n2. A different prefix keeps pages apart in the per-title counts,
// for example a0 and a1 against b0 and b1.
std::vector<AbstractPtr> page(int count, const std::string& prefix = "n") {
    std::vector<AbstractPtr> items;
    for (int i = 0; i < count; ++i) items.push_back(news(prefix + std::to_string(i)));
    return items;
}

class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These are the six cell class names the data source subclasses choose from.
        for (const char* name : {"NewsCellMusic", "NewsCellRecommand", "NewsCellIMG", "NewsCellVideo",
                                 "NewsCellSubject", "NoticeCell"})
            registerRowCell(name);
        // The counters are reset after registration, under the same lock the measurers take.
        std::lock_guard lock(measured().mutex);
        measured().onMain = measured().offMain = 0;
        measured().perTitle.clear();
    }
    // Clears any system version a test set, so it cannot reach the next test.
    void TearDown() override { ns::Bundle::setSettingsOverride(std::nullopt); }

    static void useSystemVersion(const std::string& version) {
        // For example, "5.1.1" gives the settings {"platform": {"systemVersion": "5.1.1"}}.
        ns::Bundle::setSettingsOverride(ns::JSONSerialization::JSONObjectWithData(
            R"({"platform": {"systemVersion": ")" + version + "\"}}"));
    }
    template <class T>
    std::shared_ptr<T> make() {
        // Wires the source to the fixture's table and screen and makes it the table's data source.
        // After that, reloadData and cellForRowAtIndexPath go through it.
        auto source = std::make_shared<T>();
        source->setTableView(table);
        source->setViewController(screen);
        table->setDataSource(source);
        return source;
    }
    // Runs the main loop until `count` completions have come.
    void waitFor(const int& completions, int count) {
        // The count is read by reference because the completions increment it on main while
        // spinUntil turns the loop. The ASSERT ends the test if the count never arrives.
        ASSERT_TRUE(spinUntil([&] { return completions >= count; }));
    }

    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    // The table is 320 points wide, and the carousel frame checked later has the same width.
    std::shared_ptr<ui::TableView> table = ui::TableView::create({0, 0, 320, 568});
};

// Expects the page to be measured off main and applied on main together with the completion. The
// caller sees nothing on return, and the completion's own reloadData already finds all three rows.
TEST_F(DataSourceTest, PageIsMeasuredOffMainAndAppliedWithTheReloadInOneMainStep) {
    auto source = make<NewsDataSource>();
    const auto items = page(3);
    int completions = 0;
    long rowsSeenInCompletion = -1;
    bool completionOnMain = false;
    // The completion reloads the table itself, so rowsSeenInCompletion shows whether the new list
    // was in place before the completion ran.
    source->updateDataArray(items, [&] {
        completionOnMain = ns::isMainThread();
        table->reloadData();
        rowsSeenInCompletion = table->numberOfRowsInSection(0);
        ++completions;
    });
    // Nothing changes before the queued block's main-thread step.
    EXPECT_TRUE(source->abstractArray().empty());
    // Both checks run right after updateDataArray returns, before main has turned.
    EXPECT_EQ(completions, 0);

    waitFor(completions, 1);
    EXPECT_TRUE(completionOnMain);
    EXPECT_EQ(rowsSeenInCompletion, 3);
    EXPECT_EQ(source->abstractArray(), items);
    EXPECT_EQ(source->originalAbstracts(), items);
    // A first page of three does not leave complete() true.
    EXPECT_FALSE(source->complete());
    {
        std::lock_guard lock(measured().mutex);
        // All three measurements ran away from main and none ran on main.
        EXPECT_EQ(measured().offMain, 3);
        EXPECT_EQ(measured().onMain, 0);
    }
    for (const auto& item : items) ASSERT_TRUE(source->cellDisplayInfoWithAbstract(item));
    // The row height comes from the measured information, 95 for every titled row.
    EXPECT_EQ(source->heightForRowAtIndexPath({0, 1}, *table), 95);
}

TEST_F(DataSourceTest, BelowSystemSixThePageIsAppliedAtOnceOnTheCallersThread) {
    // With this version, updateDataArray and addMoreData measure and apply on the calling thread,
    // main here, and run the completion before returning.
    useSystemVersion("5.1.1");
    auto source = make<NewsDataSource>();
    int completions = 0;
    source->updateDataArray(page(2), [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(source->abstractArray().size(), 2u);
    {
        std::lock_guard lock(measured().mutex);
        // The two items were measured on main because nothing was queued.
        EXPECT_EQ(measured().onMain, 2);
    }
    source->addMoreData(page(1, "m"), [&] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(source->abstractArray().size(), 3u);
}

TEST_F(DataSourceTest, SystemSixTakesTheQueuedPath) {
    // "6.0" already goes the queued way: the completion has not run when the call returns.
    useSystemVersion("6.0");
    auto source = make<NewsDataSource>();
    int completions = 0;
    source->updateDataArray(page(2), [&] { ++completions; });
    EXPECT_EQ(completions, 0);
    waitFor(completions, 1);
}

TEST_F(DataSourceTest, AppendedPagesKeepEarlierRowsAndARefreshReplacesEverything) {
    // An appended page keeps the earlier rows and their information without measuring them again.
    // A later refresh drops both the rows and the information.
    auto source = make<NewsDataSource>();
    int completions = 0;
    const auto first = page(2, "a");
    const auto second = page(2, "b");
    source->updateDataArray(first, [&] { ++completions; });
    source->addMoreData(second, [&] { ++completions; });
    waitFor(completions, 2);
    const auto earlierInfo = source->cellDisplayInfoWithAbstract(first[0]);
    ASSERT_TRUE(earlierInfo);

    std::vector<AbstractPtr> both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(source->abstractArray(), both);
    EXPECT_EQ(source->originalAbstracts(), both);
    {
        std::lock_guard lock(measured().mutex);
        // a0 was measured exactly once, although the second page was appended after it.
        EXPECT_EQ(measured().perTitle["a0"], 1) << "an earlier row was measured again";
    }
    // The list holds one information entry per object: 2 from the first page plus 2 appended gives
    // 4.
    EXPECT_EQ(source->cellDisplayInfoForAbstracts().size(), 4u);

    const auto fresh = page(1, "c");
    source->updateDataArray(fresh, [&] { ++completions; });
    waitFor(completions, 3);
    EXPECT_EQ(source->abstractArray(), fresh);
    EXPECT_EQ(source->originalAbstracts(), fresh);
    // The refresh leaves only the new item's information, and the first page's entries are gone.
    EXPECT_EQ(source->cellDisplayInfoForAbstracts().size(), 1u);
    EXPECT_FALSE(source->cellDisplayInfoWithAbstract(first[0]));
}

TEST_F(DataSourceTest, QuickSuccessiveUpdatesCompleteInOrderAndTheLastListWins) {
    // The two updates are issued back to back. Each completion sees its own list (3 rows, then 2),
    // they run in the order issued, and the second list stays.
    auto source = make<NewsDataSource>();
    std::vector<std::string> order;
    int completions = 0;
    const auto second = page(2, "s");
    source->updateDataArray(page(3, "f"), [&] {
        order.push_back("first:" + std::to_string(source->abstractArray().size()));
        ++completions;
    });
    source->updateDataArray(second, [&] {
        order.push_back("second:" + std::to_string(source->abstractArray().size()));
        ++completions;
    });
    waitFor(completions, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"first:3", "second:2"}));
    EXPECT_EQ(source->abstractArray(), second);
}

TEST_F(DataSourceTest, DisplayInformationFollowsTheObjectNotItsId) {
    auto source = make<NewsDataSource>();
    auto twice = news("same");
    auto lookAlike = news("same");
    int completions = 0;
    // The same object listed twice gives two rows but one information entry, shared by both rows.
    source->updateDataArray({twice, twice}, [&] { ++completions; });
    waitFor(completions, 1);
    EXPECT_EQ(source->tableViewNumberOfRowsInSection(*table, 0), 2);
    EXPECT_EQ(source->cellDisplayInfoForAbstracts().size(), 1u);
    EXPECT_EQ(source->cellDisplayInfoWithIndexPath({0, 0}), source->cellDisplayInfoWithIndexPath({0, 1}));
    // A different object with the same id and title finds no information, because the key follows
    // the object.
    EXPECT_FALSE(source->cellDisplayInfoWithAbstract(lookAlike));
    // The key is "abstract_" followed by identityText(), not the abstract id.
    EXPECT_EQ(DataSource::abstractKey(twice), "abstract_" + twice->identityText());
}

TEST_F(DataSourceTest, EmptyPageEmptiesTheListAndStillCompletesOnce) {
    auto source = make<NewsDataSource>();
    int completions = 0;
    source->updateDataArray(page(2), [&] { ++completions; });
    source->updateDataArray({}, [&] { ++completions; });
    waitFor(completions, 2);
    EXPECT_TRUE(source->abstractArray().empty());
    EXPECT_TRUE(source->cellDisplayInfoForAbstracts().empty());
    // An empty list gives no information collection at all.
    EXPECT_FALSE(source->cellDisplayInfosFromAbstractArray({}));
    // A missing completion is not called; the page is applied all the same.
    source->updateDataArray(page(1), nullptr);
    ASSERT_TRUE(spinUntil([&] { return source->abstractArray().size() == 1; }));
}

TEST_F(DataSourceTest, EachSubclassPicksItsRowCell) {
    auto song = std::make_shared<MusicAbstract>();
    auto track = std::make_shared<Track>();
    auto daily = std::make_shared<DailyRecommandAbstract>();
    auto subject = std::make_shared<SubjectAbstract>();
    auto notice = std::make_shared<NoticeAbstract>();
    auto article = std::make_shared<NewsAbstract>();
    // These sources are not wired to a table. cellDisplayInfoForAbstract is called directly on
    // each one.
    auto newsSource = std::make_shared<NewsDataSource>();
    auto noticeSource = std::make_shared<NoticeDataSource>();
    auto subjectSource = std::make_shared<SimpleSubjectDataSource>();
    auto musicSource = std::make_shared<MyMusicDataSource>();
    // The news source picks by item type: songs and tracks get NewsCellMusic, daily items
    // NewsCellRecommand, subjects NewsCellIMG, and notices and plain news NewsCellVideo. The
    // notice source gives NoticeCell for any item, and the subject source gives NewsCellSubject
    // for any item.
    struct Case {
        std::shared_ptr<DataSource> source;
        AbstractPtr item;
        const char* cell;
    } cases[] = {
        {newsSource, song, "NewsCellMusic"},      {newsSource, track, "NewsCellMusic"},
        {newsSource, daily, "NewsCellRecommand"}, {newsSource, subject, "NewsCellIMG"},
        {newsSource, notice, "NewsCellVideo"},    {newsSource, article, "NewsCellVideo"},
        {noticeSource, song, "NoticeCell"},       {noticeSource, notice, "NoticeCell"},
        {subjectSource, song, "NewsCellSubject"}, {subjectSource, article, "NewsCellSubject"},
        {musicSource, song, "NewsCellMusic"},     {musicSource, daily, "NewsCellRecommand"},
    };
    for (const Case& c : cases) {
        auto info = c.source->cellDisplayInfoForAbstract(c.item);
        ASSERT_TRUE(info) << c.source->className() << " " << c.item->className();
        EXPECT_EQ(info->cellClass(), c.cell) << c.source->className() << " " << c.item->className();
    }
    // The base DataSource picks no cell for any item shown here.
    EXPECT_FALSE(std::make_shared<DataSource>()->cellDisplayInfoForAbstract(article));
}

TEST_F(DataSourceTest, RowsAreMadeFromTheirCellClassAndReusedByClassSourceAndHeight) {
    auto source = make<NewsDataSource>();
    auto song = std::make_shared<MusicAbstract>();
    song->setTitle("song");
    auto plain = news("none");  // measured without display information
    int completions = 0;
    source->updateDataArray({song, plain}, [&] {
        table->reloadData();
        ++completions;
    });
    waitFor(completions, 1);

    auto rowCell = std::dynamic_pointer_cast<RowCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(rowCell);
    // The reuse identifier joins the cell class, the data source class and the height, for example
    // "NewsCellMusic" + "NewsDataSource" + "-95".
    EXPECT_EQ(rowCell->reuseIdentifier(), "NewsCellMusicNewsDataSource-95");
    EXPECT_EQ(rowCell->abstract, song);
    EXPECT_EQ(rowCell->info, source->cellDisplayInfoWithAbstract(song));
    EXPECT_EQ(rowCell->delegate.lock(), screen);
    EXPECT_EQ(rowCell->tag(), 0);

    // No display information: a plain cell with the default identifier and no height.
    EXPECT_EQ(source->heightForRowAtIndexPath({0, 1}, *table), 0);
    auto plainCell = source->tableViewCellForRowAtIndexPath(*table, {0, 1});
    EXPECT_FALSE(std::dynamic_pointer_cast<RowCell>(plainCell));
    EXPECT_EQ(plainCell->reuseIdentifier(), kDataSourceDefaultIdentifier);
    // A row beyond the list is the same plain row.
    EXPECT_FALSE(source->abstractForCellIndexPath({0, 7}));
    EXPECT_EQ(source->tableViewCellForRowAtIndexPath(*table, {0, 7})->reuseIdentifier(),
              kDataSourceDefaultIdentifier);
}

TEST_F(DataSourceTest, DeletingOutsideTheListDoesNothing) {
    auto source = make<NewsDataSource>();
    const auto items = page(3);
    int completions = 0;
    source->updateDataArray(items, [&] { ++completions; });
    waitFor(completions, 1);
    // Indices -1, 3 and 40 all fall outside a three-row list, so none of them removes anything.
    for (long index : {-1L, 3L, 40L}) source->deleteAbstractAtIndex(index);
    EXPECT_EQ(source->abstractArray().size(), 3u);
    source->deleteAbstractAtIndex(1);
    EXPECT_EQ(source->abstractArray(), (std::vector<AbstractPtr>{items[0], items[2]}));
    // The deleted item loses its display information too, leaving 2 entries for the 2 rows.
    EXPECT_FALSE(source->cellDisplayInfoWithAbstract(items[1]));
    EXPECT_EQ(source->cellDisplayInfoForAbstracts().size(), 2u);
}

TEST_F(DataSourceTest, CarouselShowsTheFocusItemsOnlyWhenThePageHasMoreRowsThanPictures) {
    // The channel asks for 3 focus pictures. Pages of 0 and 3 items hand the carousel nothing,
    // while a page of 20 hands over its first three items.
    struct Case {
        int items;
        bool picturesHanded;
    } cases[] = {{0, false}, {3, false}, {20, true}};
    for (const Case& c : cases) {
        // Each case builds a new source and channel on the fixture's one table.
        auto source = make<NewsDataSource>();
        auto channel = std::make_shared<Channel>();
        channel->initWithName("推荐", "4");
        channel->setFocusPicCount(3);
        source->setCurrentChannel(channel);
        int completions = 0;
        const auto items = page(c.items);
        source->updateDataArray(items, [&] {
            table->reloadData();
            ++completions;
        });
        waitFor(completions, 1);
        // The header is configured on a later main pass, so the loop runs until idle before the
        // carousel is inspected.
        ns::testing::runUntilIdle();  // the header is configured on a later pass

        auto carousel = std::dynamic_pointer_cast<Carousel>(source->headerView());
        ASSERT_TRUE(carousel) << c.items;
        EXPECT_EQ(table->tableHeaderView(), source->headerView()) << c.items;
        EXPECT_EQ(carousel->frame(), (ui::Rect{0, 0, 320, 206}));
        // 64 is the height the version table below gives for systems 7.0 and later.
        EXPECT_EQ(carousel->navHeight, 64);
        // The data source is the carousel's delegate.
        EXPECT_EQ(carousel->delegate.lock(), source);
        if (c.picturesHanded) {
            ASSERT_EQ(carousel->shown.size(), 1u);
            EXPECT_EQ(carousel->shown[0], std::vector<AbstractPtr>(items.begin(), items.begin() + 3));
            EXPECT_EQ(source->focusArray(), carousel->shown[0]);
            // The focus items stay in the list, so all 20 rows remain.
            EXPECT_EQ(table->numberOfRowsInSection(0), 20) << "the focus items still have rows";
        } else {
            EXPECT_TRUE(carousel->shown.empty()) << c.items;
        }
    }
}

TEST_F(DataSourceTest, ChangingTheChannelObjectClearsTheCarouselPictures) {
    auto source = make<NewsDataSource>();
    auto channel = std::make_shared<Channel>();
    channel->initWithName("推荐", "4");
    channel->setFocusPicCount(1);
    source->setCurrentChannel(channel);
    int completions = 0;
    source->updateDataArray(page(2), [&] { ++completions; });
    waitFor(completions, 1);
    auto carousel = std::dynamic_pointer_cast<Carousel>(source->headerView());
    ASSERT_TRUE(carousel);
    // Setting the same channel object again does not reset the carousel.
    source->setCurrentChannel(channel);
    EXPECT_EQ(carousel->resets, 0);
    auto sameId = std::make_shared<Channel>();
    sameId->initWithName("推荐", "4");
    // A different object with the same name and id resets the carousel once, so the check goes by
    // object and not by id.
    source->setCurrentChannel(sameId);
    EXPECT_EQ(carousel->resets, 1);
    // A channel without focus pictures leaves the installed carousel where it is.
    source->updateDataArray(page(2), [&] { ++completions; });
    waitFor(completions, 2);
    EXPECT_EQ(table->tableHeaderView(), source->headerView());
}

TEST(DataSourceFacts, NavigationBarHeightComparesVersionsNumerically) {
    struct Case {
        const char* version;
        long height;
    } cases[] = {{"7.0", 64}, {"10.2", 64}, {"6.1.4", 44}, {"5.1.1", 44}};
    for (const Case& c : cases) {
        ns::Bundle::setSettingsOverride(ns::JSONSerialization::JSONObjectWithData(
            std::string(R"({"platform": {"systemVersion": ")") + c.version + "\"}}"));
        EXPECT_EQ(DataSource::navigationBarHeight(), c.height) << c.version;
    }
    // A plain TEST has no TearDown, so the override is cleared here.
    ns::Bundle::setSettingsOverride(std::nullopt);
}

TEST(DataSourceFacts, CellDataSkipsTheHeaderPictures) {
    const auto items = page(4);
    // cellData(items, n) drops the first n items: n = 1 keeps three of the four.
    EXPECT_EQ(DataSource::cellData(items, 1), std::vector<AbstractPtr>(items.begin() + 1, items.end()));
    // Skipping exactly all four gives an empty vector, not nothing.
    EXPECT_EQ(DataSource::cellData(items, 4), std::vector<AbstractPtr>{});
    // Skipping more items than the list holds, or any skip of an empty list, gives nothing.
    EXPECT_FALSE(DataSource::cellData(items, 5));
    EXPECT_FALSE(DataSource::cellData({}, 0));
}

// The my-music screen deletes a song when the table commits a delete on a row cell.
class DeletingScreen : public ui::ViewController, public ui::TableViewEditingDataSource {
public:
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView&, long style,
                                                      const ui::IndexPath& p) override {
        commits.push_back(std::to_string(style) + "@" + std::to_string(p.row));
    }
    std::vector<std::string> commits;
};

TEST_F(DataSourceTest, MyMusicPassesDeletesOfRowCellsToAScreenThatTakesThem) {
    // The data source passes a delete only for a row made from a cell class and only to a screen
    // that takes edits. The plain "none" row and the fixture's plain screen both get nothing.
    auto deleting = std::make_shared<DeletingScreen>();
    auto source = make<MyMusicDataSource>();
    source->setViewController(deleting);
    auto song = std::make_shared<MusicAbstract>();
    song->setTitle("song");
    int completions = 0;
    source->updateDataArray({song, news("none")}, [&] {
        table->reloadData();
        ++completions;
    });
    waitFor(completions, 1);
    EXPECT_EQ(source->tableViewEditingStyleForRowAtIndexPath(*table, {0, 0}),
              ui::UITableViewCellEditingStyleDelete);
    // Row 0 is the song, which has display information, so the commit reaches the screen as "1@0".
    source->tableViewCommitEditingStyleForRowAtIndexPath(*table, 1, {0, 0});
    source->tableViewCommitEditingStyleForRowAtIndexPath(*table, 1, {0, 1});  // a plain row: not passed on
    EXPECT_EQ(deleting->commits, std::vector<std::string>{"1@0"});

    source->setViewController(screen);  // a screen that takes no deletes hears nothing
    source->tableViewCommitEditingStyleForRowAtIndexPath(*table, 1, {0, 0});
    EXPECT_EQ(deleting->commits.size(), 1u);
}

}  // namespace
