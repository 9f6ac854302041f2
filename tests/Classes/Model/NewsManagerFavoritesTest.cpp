// Favourites, image records and the read history on the real database.

#include <thread>

#include "DataManagerFixture.h"
#include "Model/NewsAbstract.h"

namespace {

using namespace data_manager_testing;

// Builds a bare abstract carrying only an id and a title; the id is optional `Text`, so the
// pictures test can pass `std::nullopt` to get a row without id.
AbstractPtr article(const Text& id, const std::string& title = "标题") {
    auto item = std::make_shared<NewsAbstract>();
    item->setAbstractId(id);
    item->setTitle(title);
    return item;
}

// Turns each entry of a favourites notification into its item's title: "?" when the item has no
// title, "(none)" when the entry is no `FavoriteAbstract` or has no item. Anything that is not an
// array gives an empty list, so callers that must tell an empty array from a missing one check
// `isArray` as well.
std::vector<std::string> titlesOf(const ns::Value& favorites) {
    std::vector<std::string> titles;
    if (const ns::Array* list = favorites.array()) {
        for (const ns::Value& v : *list) {
            auto row = v.objectAs<FavoriteAbstract>();
            titles.push_back(row && row->abstract() ? row->abstract()->title().value_or("?") : "(none)");
        }
    }
    return titles;
}

class NewsManagerFavoritesTest : public DataManagerFixture {
protected:
    // Keeps the item a second after the one before, so the newest-first order is the order of keeping.
    void keep(const AbstractPtr& item) {
        ns::testing::advance(1);
        ASSERT_TRUE(manager->setFavoriteWithAbstract(item));
    }
    // Counts the posts already seen before asking, so `waitForPost` waits for the post this call
    // causes and not for an earlier one still in the list.
    Posted favoritesOfType(int type) {
        const std::size_t before = postsNamed(GetFavoriteData_Notification).size();
        manager->getFavoriteAbstractsWithType(type);
        return waitForPost(GetFavoriteData_Notification, before + 1);
    }
};

// Keeping an item that is already kept still answers true and adds no row, and two threads keeping
// the same id at once leave exactly one row; a null item is refused by both keep and remove.
TEST_F(NewsManagerFavoritesTest, KeepingIsOnceLookUpAndRemoveAnswerTheTruth) {
    const auto item = article("30001");
    EXPECT_FALSE(manager->isFavoriteWithAbstract(item));
    EXPECT_TRUE(manager->setFavoriteWithAbstract(item));
    EXPECT_TRUE(manager->setFavoriteWithAbstract(item));
    // The race runs one call on a second thread and one here, and the join comes before counting
    // rows so both writes have finished.
    std::thread tap([&] { manager->setFavoriteWithAbstract(article("30002")); });
    manager->setFavoriteWithAbstract(article("30002"));
    tap.join();
    EXPECT_EQ(countRows(kFavoritesTableName, "articleId = ?", {"30001"}), 1);
    EXPECT_EQ(countRows(kFavoritesTableName, "articleId = ?", {"30002"}), 1);
    EXPECT_TRUE(manager->isFavoriteWithAbstract(item));

    EXPECT_TRUE(manager->deleteFavoriteWithAbstract(item));
    EXPECT_FALSE(manager->isFavoriteWithAbstract(item));
    EXPECT_FALSE(manager->setFavoriteWithAbstract(nullptr));
    EXPECT_FALSE(manager->deleteFavoriteWithAbstract(nullptr));
}

TEST_F(NewsManagerFavoritesTest, TypesSplitPicturesFromArticlesNewestFirst) {
    observe(GetFavoriteData_Notification);
    keep(article("1001", "旧文章"));
    keep(article("hdpic_1002", "图片"));
    keep(article("it's 1003", "新文章"));
    // An image record and a row without id belong to no type.
    manager->recordImageForUrl("http://127.0.0.1/a.jpg");
    // Writes straight to the table on the manager's own queue, waiting for the result, to store a
    // row whose item has no id.
    ASSERT_TRUE(manager->news_queue()->sync(
        [&] { return manager->setFavoriteWithAbstractToDB(article(std::nullopt)); }));

    struct Case {
        int type;
        std::vector<std::string> titles;
    };
    // The three kept items differ only in id; the test expects the "hdpic_" id under pictures and
    // the other two under news. An unknown type such as 5 still answers `data_correct` with an
    // empty array.
    const Case cases[] = {
        {kFavoriteTypeNews, {"新文章", "旧文章"}},
        {kFavoriteTypePictures, {"图片"}},
        {kFavoriteTypeAll, {"新文章", "图片", "旧文章"}},
        {5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Every answer is expected on the main thread and echoes the type it was asked for.
        const Posted note = favoritesOfType(c.type);
        EXPECT_TRUE(note.onMain);
        EXPECT_EQ(note.userInfo[futherKey_FavoriteDataType].integerValue(), c.type);
        EXPECT_EQ(note.userInfo[receive_result].text(), Text(data_correct));
        EXPECT_EQ(note.userInfo[http_responsecode].text(), Text("200"));
        EXPECT_TRUE(note.userInfo[futherKey_FavoriteAbstracts].isArray());
        EXPECT_EQ(titlesOf(note.userInfo[futherKey_FavoriteAbstracts]), c.titles);
    }
    // Each row carries the time it was kept.
    const auto rows =
        manager->news_queue()->sync([&] { return manager->getFavoritreAbstractIdsFromDbWith(102); });
    // Three keeps, each one second after the last: the clock ends at T, so the newest row ("it's
    // 1003") is stamped T and the oldest ("1001") T−2.
    ASSERT_TRUE(rows && rows->size() == 3);
    EXPECT_EQ((*rows)[0]->collectionTime(), std::optional(ns::Date::now()));
    EXPECT_EQ((*rows)[2]->collectionTime(),
              std::optional(ns::Date(ns::Date::now().timeIntervalSince1970() - 2)));
}

TEST_F(NewsManagerFavoritesTest, UnreadableRowsAndAFailedReadAreToldApart) {
    observe(GetFavoriteData_Notification);
    // An empty table is a good answer with an empty array, not a failure.
    const Posted empty = favoritesOfType(kFavoriteTypeAll);
    EXPECT_EQ(empty.userInfo[receive_result].text(), Text(data_correct));
    EXPECT_EQ(empty.userInfo[futherKey_FavoriteAbstracts].count(), 0u);
    EXPECT_TRUE(empty.userInfo[futherKey_FavoriteAbstracts].isArray());

    // A row whose archive is garbage or missing still shows as a row with its date, without an item.
    ASSERT_TRUE(execute("insert into DQ_Favorites (articleId, AbstractPlist, ZTimeStamp) values (?, ?, ?)",
                        {"garbage", ns::Data{0x62, 0x70, 0x6c, 0x00, 0xff}, ns::Date::now()}));
    // Inserted without an archive column, so the row has an id and a time but nothing to
    // unarchive.
    ASSERT_TRUE(
        execute("insert into DQ_Favorites (articleId, ZTimeStamp) values (?, ?)", {"bare", ns::Date::now()}));
    // Both odd rows still appear, one entry each, and neither has an item.
    const Posted odd = favoritesOfType(kFavoriteTypeAll);
    EXPECT_EQ(titlesOf(odd.userInfo[futherKey_FavoriteAbstracts]),
              (std::vector<std::string>{"(none)", "(none)"}));
    auto row = odd.userInfo[futherKey_FavoriteAbstracts][0].objectAs<FavoriteAbstract>();
    ASSERT_TRUE(row);
    // The first odd row keeps its stamp even though its item could not be read.
    EXPECT_EQ(row->collectionTime(), std::optional(ns::Date::now()));

    // A statement that cannot run is an error, not an empty list.
    ASSERT_TRUE(execute("drop table DQ_Favorites"));
    // Once the table is gone the reply says `data_local_error`, leaves out the list entirely and
    // still echoes the type. A look-up after that answers false.
    const Posted failed = favoritesOfType(kFavoriteTypeAll);
    EXPECT_EQ(failed.userInfo[receive_result].text(), Text(data_local_error));
    EXPECT_FALSE(failed.userInfo.contains(futherKey_FavoriteAbstracts));
    EXPECT_EQ(failed.userInfo[futherKey_FavoriteDataType].integerValue(), kFavoriteTypeAll);
    EXPECT_FALSE(manager->isFavoriteWithAbstract(article("garbage")));
}

// Clearing image records leaves the favourites untouched; only `clearAllFavoritre` removes them.
TEST_F(NewsManagerFavoritesTest, ImageRecordsLiveBesideTheFavourites) {
    keep(article("30003"));
    manager->recordImageForUrl("http://127.0.0.1/b.jpg");
    EXPECT_TRUE(manager->isImageSavedForUrl("http://127.0.0.1/b.jpg"));
    EXPECT_FALSE(manager->isImageSavedForUrl("http://127.0.0.1/c.jpg"));
    manager->clearAllImageRecords();
    EXPECT_FALSE(manager->isImageSavedForUrl("http://127.0.0.1/b.jpg"));
    EXPECT_TRUE(manager->isFavoriteWithAbstract(article("30003")));
    manager->clearAllFavoritre();
    EXPECT_FALSE(manager->isFavoriteWithAbstract(article("30003")));
}

// Each call posts one `CheckReadState` in call order: a repeated id is stored once but still
// announced as read, and a check for an unknown id posts "0". An id with a quote is handled like
// any other.
TEST_F(NewsManagerFavoritesTest, ReadHistoryKeepsEachIdOnceAndSaysSoOnMain) {
    observe(CheckReadState);
    manager->setReadHistoryWithArticleId("40001");
    manager->setReadHistoryWithArticleId("40001");
    manager->setReadHistoryWithArticleId("it's");
    manager->checkReadStateWithArticleId("40002");
    const auto notes = waitFor(CheckReadState, 4);
    ASSERT_EQ(notes.size(), 4u);
    const ns::Dictionary expected[] = {{{"articleId", "40001"}, {"isHaveRead", "1"}},
                                       {{"articleId", "40001"}, {"isHaveRead", "1"}},
                                       {{"articleId", "it's"}, {"isHaveRead", "1"}},
                                       {{"articleId", "40002"}, {"isHaveRead", "0"}}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(notes[i].onMain);
        EXPECT_EQ(notes[i].userInfo, expected[i]);
    }
    EXPECT_EQ(countRows(kReadHistoryTableName, "articleId = ?", {"40001"}), 1);
    EXPECT_TRUE(manager->isHaveReadWithArticleId("it's"));

    // From a data source's queue, as the rows' layout asks.
    auto layout = dispatch::Queue::serial("com.dunmar.mavelotte.dataSource");
    // Asked synchronously from a separate serial queue, not the main thread, the look-up still
    // answers.
    EXPECT_TRUE(layout->sync([&] { return manager->isHaveReadWithArticleId("40001"); }));

    // Removing one id leaves the others in place; clearing removes the rest, such as "it's".
    manager->deleteReadHistoryWithArticleId("40001");
    EXPECT_FALSE(manager->isHaveReadWithArticleId("40001"));
    manager->clearAllReadHistory();
    EXPECT_FALSE(manager->isHaveReadWithArticleId("it's"));
}

}  // namespace
