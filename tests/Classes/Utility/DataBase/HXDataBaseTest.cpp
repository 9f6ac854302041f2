/*
 * Tests the holder that, on first use, places the shipped database file in the user directory of a
 * fresh sandbox home, opens it and adds any shipped tables it lacks. SetUp points the home at the
 * test's own temporary directory and the main bundle at the build's bundle, so each test starts
 * with no copy on disk. restart() drops the shared holder, so the next sharedDataBase() call acts
 * like a new process start over whatever file is there. A last test checks the code's table-name
 * list against the schema file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/Path.h"
#include "Foundation/Sandbox.h"
#include "Utility/DataBase/DQTableNames.h"
#include "Utility/DataBase/HXDataBase.h"
#include "support/TempDir.h"

namespace {

// These are the shipped tables, sorted by name to match the tables() helper; tests compare whole
// vectors, so a table added to the schema must go here in sorted position.
const std::vector<std::string> kShippedTables = {
    "DQ_Articles",
    "DQ_DialogueDBCollectTable_Name",
    "DQ_DialogueDBDownLoadTable_Name",
    "DQ_Favorites",
    "DQ_Likes",
    "DQ_Music",
    "DQ_ReadHistory",
    "DQ_Record",
    "DQ_Subjects",
};

// A sandbox home of its own and the bundle the build assembles; the holder is made afresh in every test, as a
// new process start would.
class HXDataBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::setHomeDirectory(home.path());
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        // dbPath is worked out only after the home is set, so it points inside this test's
        // temporary home, where the first test expects no file yet.
        dbPath = ns::stringByAppendingPathComponent(HXDataBase::userDirectory(), "DQDataBase.sqlite");
    }

    // Reads sqlite_master sorted by name so the result lines up with kShippedTables; a failed
    // query gives an empty vector, not an error.
    static std::vector<std::string> tables(SqliteDatabaseOnThread& db) {
        std::vector<std::string> names;
        auto rows = db.executeQuery("select name from sqlite_master where type = 'table' order by name");
        while (rows && rows->next()) names.push_back(rows->stringForColumn("name").value_or(""));
        return names;
    }

    // Drops the shared holder so the next sharedDataBase() builds a new one over the file already
    // on disk.
    void restart() { HXDataBase::cleanUp(); }

    testing_support::TempDir home;
    std::string dbPath;
    ns::FileManager& files = ns::FileManager::defaultManager();
};

// The row surviving restart shows that a later start opens the existing copy instead of copying
// the shipped file over it.
TEST_F(HXDataBaseTest, FirstUseCopiesTheShippedFileAndLaterStartsKeepTheCopy) {
    ASSERT_FALSE(files.fileExistsAtPath(dbPath));
    auto holder = HXDataBase::sharedDataBase();
    EXPECT_EQ(holder->dbFullPath(), dbPath);
    EXPECT_TRUE(files.fileExistsAtPath(dbPath));
    EXPECT_EQ(tables(*holder->database()), kShippedTables);
    ASSERT_TRUE(
        holder->database()->executeUpdate("insert into DQ_ReadHistory (articleId) values (?)", {"42"}));
    holder.reset();

    restart();
    auto again = HXDataBase::sharedDataBase();
    auto rows = again->database()->executeQuery("select articleId from DQ_ReadHistory");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->stringForColumn("articleId"), "42");
}

// With the copy gone, the next start copies afresh, so the earlier DQ_Likes row is gone and the
// count is 0.
TEST_F(HXDataBaseTest, AFileDeletedBetweenStartsIsCopiedAgain) {
    ASSERT_TRUE(HXDataBase::sharedDataBase()->database()->executeUpdate(
        "insert into DQ_Likes (articleId) values (?)", {"1"}));
    restart();
    ASSERT_TRUE(files.removeItemAtPath(dbPath));

    auto db = HXDataBase::sharedDataBase()->database();
    EXPECT_EQ(tables(*db), kShippedTables);
    auto rows = db->executeQuery("select count(*) as c from DQ_Likes");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->intForColumn("c"), 0);
}

// A zero-byte file is opened as a database with no tables, and every shipped table is created in
// it; the insert shows DQ_Favorites has the three columns used.
TEST_F(HXDataBaseTest, AnEmptyFileLeftByAFailedCopyGetsTheShippedTables) {
    ASSERT_TRUE(files.createDirectoryAtPath(HXDataBase::userDirectory(), true));
    ASSERT_TRUE(files.createFileAtPath(dbPath, ns::Data{}));

    auto db = HXDataBase::sharedDataBase()->database();
    EXPECT_EQ(tables(*db), kShippedTables);
    EXPECT_TRUE(
        db->executeUpdate("insert into DQ_Favorites (articleId, AbstractPlist, ZTimeStamp) values (?, ?, ?)",
                          {"1", ns::Data{1, 2}, ns::Date::now()}));
}

// This file, holding only DQ_Likes, stands for an older copy: the other tables are added and the
// existing row stays.
TEST_F(HXDataBaseTest, ATableMissingFromAnOlderCopyIsAddedAndTheRestKept) {
    ASSERT_TRUE(files.createDirectoryAtPath(HXDataBase::userDirectory(), true));
    {
        SqliteDatabaseOnThread old(dbPath);
        ASSERT_TRUE(old.open());
        ASSERT_TRUE(
            old.executeUpdate("create table DQ_Likes (articleId TEXT, AbstractPlist BLOB, ZTimeStamp REAL)"));
        ASSERT_TRUE(old.executeUpdate("insert into DQ_Likes (articleId) values (?)", {"liked before"}));
        old.close();
    }
    auto db = HXDataBase::sharedDataBase()->database();
    EXPECT_EQ(tables(*db), kShippedTables);
    auto rows = db->executeQuery("select articleId from DQ_Likes");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->stringForColumn("articleId"), "liked before");
}

// The file does not start with SQLite's header, so statements on it fail and return false rather
// than throwing, and its bytes stay unchanged.
TEST_F(HXDataBaseTest, AFileThatIsNoDatabaseFailsSoftAndIsNeverReplaced) {
    ASSERT_TRUE(files.createDirectoryAtPath(HXDataBase::userDirectory(), true));
    const ns::Data garbage = ns::dataFromString(std::string(4096, 'x') + "not a database");
    ASSERT_TRUE(files.createFileAtPath(dbPath, garbage));

    auto db = HXDataBase::sharedDataBase()->database();
    EXPECT_FALSE(db->executeUpdate("insert into DQ_ReadHistory (articleId) values (?)", {"1"}));
    EXPECT_FALSE(db->executeQuery("select * from DQ_ReadHistory"));
    EXPECT_EQ(files.contentsAtPath(dbPath), garbage);
}

// Ids are bound as text, yet descending order gives 100, 99, 10, 9, which is numeric; plain text
// order would give 99, 9, 100, 10.
TEST_F(HXDataBaseTest, PagesSortByTheServersNumericIds) {
    auto db = HXDataBase::sharedDataBase()->database();
    for (const char* id : {"9", "100", "10", "99"}) {
        ASSERT_TRUE(db->executeUpdate(
            "insert into DQ_Articles (cId, Id, AbstractDetail, Zorder, ZTimeStamp) values (?, ?, ?, ?, ?)",
            {"news_4", id, ns::Data{1}, 1, ns::Date::now()}));
    }
    auto rows = db->executeQuery(
        "select AbstractDetail, Id, Zorder from DQ_Articles where cId = ? and Zorder = ? "
        "order by Id desc",
        {"news_4", 1});
    std::vector<std::string> ids;
    while (rows && rows->next()) ids.push_back(rows->stringForColumn("Id").value_or(""));
    EXPECT_EQ(ids, (std::vector<std::string>{"100", "99", "10", "9"}));
}

// Both threads ask before any holder exists; equal pointers show it is built once even when the
// first calls race.
TEST_F(HXDataBaseTest, FirstCallersOnTwoThreadsShareOneHolder) {
    std::shared_ptr<HXDataBase> first;
    std::shared_ptr<HXDataBase> second;
    std::thread a([&] { first = HXDataBase::sharedDataBase(); });
    std::thread b([&] { second = HXDataBase::sharedDataBase(); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
}

}  // namespace

namespace {

// The table names the code uses are the schema's, no more and no fewer.
TEST(DataBaseTableNames, AreTheTablesTheSchemaMakes) {
    // The schema is read from the source tree; the regex takes the word after each "CREATE TABLE
    // IF NOT EXISTS", so only tables created with exactly that wording are counted.
    std::ifstream schema(std::string(DQ_SOURCE_DIR) + "/Resources/DQDataBase.sql");
    ASSERT_TRUE(schema);
    std::stringstream text;
    text << schema.rdbuf();
    const std::regex create(R"(CREATE TABLE IF NOT EXISTS (\w+))");
    std::set<std::string> made;
    const std::string all = text.str();
    for (auto it = std::sregex_iterator(all.begin(), all.end(), create); it != std::sregex_iterator(); ++it)
        made.insert((*it)[1]);
    // Comparing sets makes order and duplicates in kDataBaseTableNames irrelevant.
    const std::set<std::string> named(kDataBaseTableNames.begin(), kDataBaseTableNames.end());
    EXPECT_EQ(named, made);
}

}  // namespace
