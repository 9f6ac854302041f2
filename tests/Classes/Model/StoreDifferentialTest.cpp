// The local registers (likes and favourites) against a plain in-memory model: a seeded run of random
// operations, with the store closed and opened again now and then, compares every answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "DataManagerFixture.h"
#include "Model/NewsAbstract.h"
#include "Utility/DataBase/HXDataBase.h"

namespace {

class StoreDifferentialTest : public data_manager_testing::DataManagerFixture {
protected:
    static AbstractPtr item(const std::string& id) {
        auto made = std::make_shared<NewsAbstract>();
        made->setAbstractId(id);
        made->setTitle("条目 " + id);
        return made;
    }

    // The ids of the favourites of a type, sorted.
    std::vector<std::string> favourites(int type) {
        std::vector<std::string> ids;
        auto rows = manager->getFavoritreAbstractIdsFromDbWith(type);
        EXPECT_TRUE(rows);
        if (!rows) return ids;
        for (const auto& row : *rows)
            if (row && row->abstract() && row->abstract()->abstractId())
                ids.push_back(*row->abstract()->abstractId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Closes the store and lets the next use open it again, as a new process start would.
    void reopen() {
        manager->news_queue()->sync([] {});
        HXDataBase::cleanUp();
    }
};

TEST_F(StoreDifferentialTest, LikesAndFavouritesAgreeWithAModelThroughRandomOperationsAndReopenings) {
    const std::vector<std::string> ids = {"101", "102", "103", "104", "hdpic_7", "hdpic_8"};
    std::map<std::string, int> likeRows;  // DQ_Likes keeps a row per insert
    std::map<std::string, bool> favourite;
    std::mt19937 random(20141229);
    auto pick = [&] { return ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)]; };

    for (int step = 0; step < 400; ++step) {
        const std::string id = pick();
        const int operation = std::uniform_int_distribution<int>(0, 9)(random);
        SCOPED_TRACE("step " + std::to_string(step) + ", operation " + std::to_string(operation) + " on " +
                     id);
        switch (operation) {
            case 0:
            case 1:
                EXPECT_TRUE(manager->setLikeWithAbstractToDB(item(id)));
                ++likeRows[id];
                break;
            case 2:
                EXPECT_TRUE(manager->deleteLikeWithAbstractFromDB(item(id)));
                likeRows[id] = 0;
                break;
            case 3:
            case 4:
                EXPECT_TRUE(manager->setFavoriteWithAbstract(item(id)));
                favourite[id] = true;
                break;
            case 5:
                EXPECT_TRUE(manager->deleteFavoriteWithAbstract(item(id)));
                favourite[id] = false;
                break;
            case 6:
                manager->clearAllFavoritreFromDB();
                favourite.clear();
                break;
            case 7:
                reopen();
                break;
            default:
                break;  // only the checks below
        }
        for (const auto& each : ids) {
            EXPECT_EQ(manager->isLikedWithAbstractIdFromDB(each), likeRows[each] > 0) << each;
            EXPECT_EQ(manager->isFavoriteWithAbstract(item(each)), favourite[each]) << each;
        }
        std::vector<std::string> all, news, pictures;
        for (const auto& [each, kept] : favourite) {
            if (!kept) continue;
            all.push_back(each);
            (each.find("hdpic") != std::string::npos ? pictures : news).push_back(each);
        }
        EXPECT_EQ(favourites(kFavoriteTypeAll), all);
        EXPECT_EQ(favourites(kFavoriteTypeNews), news);
        EXPECT_EQ(favourites(kFavoriteTypePictures), pictures);
        if (::testing::Test::HasFailure()) break;  // the first difference is the one to read
    }
}

}  // namespace
