// The user's own recordings: their files and their rows in DQ_Record, as the recorder and the my-recordings
// list use them.

#include "DataManagerFixture.h"
#include "Model/RecordAbstract.h"
#include "Utility/NSStringExtension.h"
#include "support/FullDatabase.h"

namespace {

using namespace data_manager_testing;

// A recording item with id, title and play URL. The play URL is what names the file and the file
// path.
std::shared_ptr<RecordAbstract> line(const std::string& id, const std::string& playURL) {
    auto item = std::make_shared<RecordAbstract>();
    item->setAbstractId(id);
    item->setTitle("第" + id + "句");
    item->setPlayURL(playURL);
    return item;
}

// Maps notification rows to their article ids. "?" marks an item with no id and "(none)" a value
// that is no DataBaseAbstract or has no item, so a wrong shape shows up in the comparison.
std::vector<std::string> rowIdsOf(const ns::Value& rows) {
    std::vector<std::string> ids;
    if (const ns::Array* list = rows.array()) {
        for (const ns::Value& v : *list) {
            auto row = v.objectAs<DataBaseAbstract>();
            ids.push_back(row && row->abstract() ? row->abstract()->abstractId().value_or("?") : "(none)");
        }
    }
    return ids;
}

class NewsManagerRecordsTest : public DataManagerFixture {
protected:
    // The recorder's way of saving: an existing row gives way to a new one, in one task.
    void record(const AbstractPtr& item) {
        // Moves the manual clock one second first, so each recording gets its own timestamp. The
        // newest-first order and the ZTimeStamp check rely on that.
        ns::testing::advance(1);
        EXPECT_TRUE(manager->replaceRecordAbstract(item, kRecordTypeMine));
    }

    Posted recordsOfType(int type) {
        // Counting the posts first makes the wait target the notification this call causes, not an
        // earlier one.
        const std::size_t before = postsNamed(GetRecordAbstractsData_Notification).size();
        // kRecordTypeAll goes through getAllRecordAbstracts. Every other value, 9 included, goes
        // through the typed query.
        type == kRecordTypeAll ? manager->getAllRecordAbstracts() : manager->getRecordAbstractsWithType(type);
        return waitForPost(GetRecordAbstractsData_Notification, before + 1);
    }
};

TEST_F(NewsManagerRecordsTest, RecordingTwiceLeavesOneRowNamedByThePlayURL) {
    const auto item = line("500", "http://127.0.0.1/media/dialogue/line-1.mp3");
    record(item);
    record(item);
    settle();
    // The row's file name is the type prefix "my_" followed by the md5 of the play URL.
    const std::string name = "my_" + NSStringExtension::md5("http://127.0.0.1/media/dialogue/line-1.mp3");
    EXPECT_EQ(NewsManager::recordFileNameForAbstract(item, kRecordTypeMine), Text(name));
    EXPECT_EQ(countRows(kRecordTableName), 1);
    EXPECT_EQ(countRows(kRecordTableName, "articleId = ? and fileName = ?", {"500", name}), 1);

    // Deleting a recording: the row, then the file.
    const Text path = NewsManager::recordPathForKey(item->playURL());
    ASSERT_TRUE(path);
    // The file lives at recordPathForKey of the play URL, which has no "my_" prefix; see the path
    // test below.
    ASSERT_TRUE(ns::writeToFile(ns::Data{1, 2}, *path));
    EXPECT_TRUE(NewsManager::isRecordFileExist(item->playURL()));
    EXPECT_TRUE(manager->deleteRecordAbstract(item, kRecordTypeMine));
    EXPECT_TRUE(NewsManager::deleteRecordFile(item->playURL()));
    // The second delete finds no file and returns false.
    EXPECT_FALSE(NewsManager::deleteRecordFile(item->playURL()));
    EXPECT_FALSE(manager->isRecordAbstractSaved(item, kRecordTypeMine));
    EXPECT_EQ(countRows(kRecordTableName), 0);

    // An item without audio has no recording to register.
    EXPECT_FALSE(manager->saveRecordAbstract(std::make_shared<RecordAbstract>(), kRecordTypeMine));
    EXPECT_FALSE(manager->saveRecordAbstract(item, 7));
}

// The new recording's file is in place before its row is replaced: a delete committed on its own before the
// insert would leave the file with no row if the insert failed or the process ended in between.
TEST_F(NewsManagerRecordsTest, ReplacingARowIsOneTransactionThatKeepsTheOldRowWhenTheNewOneFails) {
    const auto item = line("504", "http://127.0.0.1/media/dialogue/line-4.mp3");
    const Text name = NewsManager::recordFileNameForAbstract(item, kRecordTypeMine);
    ASSERT_TRUE(name);
    // Counts rows matching both the article id and the derived file name, so a row under another
    // name would not count.
    auto rowsOfItem = [&] {
        return countRows(kRecordTableName, "articleId = ? and fileName = ?", {"504", *name});
    };
    record(item);  // a first recording: nothing to replace
    EXPECT_EQ(rowsOfItem(), 1) << "stored when the call returns";
    record(item);
    EXPECT_EQ(rowsOfItem(), 1);
    // The clock was advanced before each recording, so "now" is the second recording's time.
    // Exactly one row carrying it proves the old row was replaced, not kept.
    const long firstTime = countRows(kRecordTableName, "ZTimeStamp = ?", {ns::Date::now()});
    EXPECT_EQ(firstTime, 1) << "the row is the new one";

    // From here every insert into the record table fails, so the replace's delete has to be undone
    // with it.
    ASSERT_TRUE(testing_support::failInsertsInto(kRecordTableName));
    ns::testing::advance(1);
    EXPECT_FALSE(manager->replaceRecordAbstract(item, kRecordTypeMine));
    settle();
    EXPECT_EQ(rowsOfItem(), 1) << "the delete went back with the failed insert";
    EXPECT_TRUE(manager->isRecordAbstractSaved(item, kRecordTypeMine));

    // Nothing to name the row by: nothing is touched.
    EXPECT_FALSE(manager->replaceRecordAbstract(std::make_shared<RecordAbstract>(), kRecordTypeMine));
    EXPECT_FALSE(manager->replaceRecordAbstract(item, 7));
    EXPECT_EQ(countRows(kRecordTableName), 1);
}

// What the launch does after a process that ended between a recording's row and its file: an own recording's
// row whose file is not there goes; every other row stays.
TEST_F(NewsManagerRecordsTest, RowsOfOwnRecordingsWithoutTheirFileAreDropped) {
    const auto withFile = line("510", "http://127.0.0.1/with-file.mp3");
    const auto withoutFile = line("511", "http://127.0.0.1/without-file.mp3");
    const auto fromNet = line("512", "http://127.0.0.1/from-net.mp3");
    record(withFile);
    record(withoutFile);
    // A net-type row is not an own recording, so it stays even though it has no file.
    ASSERT_TRUE(manager->saveRecordAbstractToDB(fromNet, kRecordTypeNet));
    // Only this recording gets its file, at the path its play URL gives.
    ASSERT_TRUE(ns::writeToFile(ns::Data{1, 2}, *NewsManager::recordPathForKey(withFile->playURL())));
    // A name the app never gives says nothing about a file: that row stays too.
    ASSERT_TRUE(manager->saveRecordAbstractToDB(line("513", "http://127.0.0.1/odd.mp3"), kRecordTypeMine));
    // Rewrites the name to one the prefix-plus-md5 scheme never produces, so the sweep cannot map
    // it to a file.
    ASSERT_TRUE(execute(std::string("update ") + kRecordTableName +
                        " set fileName = 'my_../elsewhere' where articleId = '513'"));
    ASSERT_FALSE(NewsManager::isRecordFileExist(withoutFile->playURL()));

    // Only 511, an own recording with a normal name and no file, goes. The second sweep finds
    // nothing, so the result is stable.
    EXPECT_EQ(manager->deleteRecordAbstractsWithoutFile(), 1u);
    EXPECT_TRUE(manager->isRecordAbstractSaved(withFile, kRecordTypeMine));
    EXPECT_FALSE(manager->isRecordAbstractSaved(withoutFile, kRecordTypeMine));
    EXPECT_TRUE(manager->isRecordAbstractSaved(fromNet, kRecordTypeNet));
    EXPECT_EQ(countRows(kRecordTableName, "articleId = ?", {"513"}), 1);
    EXPECT_EQ(manager->deleteRecordAbstractsWithoutFile(), 0u);
}

TEST_F(NewsManagerRecordsTest, ListsByTypeNewestFirst) {
    observe(GetRecordAbstractsData_Notification);
    const auto mine = line("501", "http://127.0.0.1/a.mp3");
    const auto fromNet = line("502", "http://127.0.0.1/b.mp3");
    const auto newest = line("503", "http://127.0.0.1/c.mp3");
    record(mine);
    // Timeline: 501 at t+1, 502 at t+2, 503 at t+3 (record advances the clock itself). Newest
    // first therefore gives 503, 502, 501.
    ns::testing::advance(1);
    EXPECT_TRUE(manager->saveRecordAbstract(fromNet, kRecordTypeNet));
    settle();
    record(newest);

    struct Case {
        int type;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {kRecordTypeMine, {"503", "501"}},
        {kRecordTypeNet, {"502"}},
        {kRecordTypeAll, {"503", "502", "501"}},
        {9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Posted note = recordsOfType(c.type);
        EXPECT_TRUE(note.onMain);
        // The notification echoes the type asked for, so a screen can match it to its request.
        EXPECT_EQ(note.userInfo[futherKey_RecordAbstractDataType].integerValue(), c.type);
        EXPECT_EQ(note.userInfo[receive_result].text(), Text(data_correct));
        EXPECT_EQ(note.userInfo[http_responsecode].text(), Text("200"));
        EXPECT_EQ(rowIdsOf(note.userInfo[futherKey_MyAbstracts]), c.ids);
    }
    // The rows know where their sound file lives.
    const Posted all = recordsOfType(kRecordTypeMine);
    auto row = all.userInfo[futherKey_MyAbstracts][0].objectAs<DataBaseAbstract>();
    ASSERT_TRUE(row);
    // The file path follows the play URL. The collection time is "now" because 503 was recorded
    // last and the clock has not moved since.
    EXPECT_EQ(row->filePath(), NewsManager::recordPathForKey("http://127.0.0.1/c.mp3"));
    EXPECT_EQ(row->collectionTime(), std::optional(ns::Date::now()));

    // Only own recordings go; the net row 502 remains.
    manager->deleteRecordAbstractsWithType(kRecordTypeMine);
    EXPECT_EQ(rowIdsOf(recordsOfType(kRecordTypeAll).userInfo[futherKey_MyAbstracts]),
              std::vector<std::string>{"502"});
    manager->deleteAllRecordAbstracts();
    const Posted none = recordsOfType(kRecordTypeAll);
    EXPECT_EQ(none.userInfo[receive_result].text(), Text(data_correct));
    // With no rows left, the list is present and empty, not missing.
    EXPECT_TRUE(none.userInfo[futherKey_MyAbstracts].isArray());
    EXPECT_EQ(none.userInfo[futherKey_MyAbstracts].count(), 0u);

    // Without the table the query fails. That shows as data_local_error with no list at all.
    ASSERT_TRUE(execute("drop table DQ_Record"));
    const Posted failed = recordsOfType(kRecordTypeMine);
    EXPECT_EQ(failed.userInfo[receive_result].text(), Text(data_local_error));
    EXPECT_FALSE(failed.userInfo.contains(futherKey_MyAbstracts));
}

TEST_F(NewsManagerRecordsTest, RecordingPathsFollowThePlayURL) {
    const Text key = "http://127.0.0.1/media/essay/essay-1.mp3";
    const Text path = NewsManager::recordPathForKey(key);
    ASSERT_TRUE(path);
    // The path is the home directory's Documents/DQ/DQ_Record plus the md5 of the key. The same
    // key gives the same path every time.
    EXPECT_EQ(*path, home.path() + "/Documents/DQ/DQ_Record/" + NSStringExtension::md5(*key));
    EXPECT_EQ(NewsManager::recordPathForKey(key), path);
    // An empty or missing key has no path, no file and nothing to delete.
    EXPECT_FALSE(NewsManager::recordPathForKey(Text("")));
    EXPECT_FALSE(NewsManager::recordPathForKey(std::nullopt));
    EXPECT_FALSE(NewsManager::isRecordFileExist(Text("")));
    EXPECT_FALSE(NewsManager::deleteRecordFile(std::nullopt));
    EXPECT_EQ(NewsManager::fileNamePrefixForType(kRecordTypeMine), Text("my_"));
    EXPECT_EQ(NewsManager::fileNamePrefixForType(kRecordTypeNet), Text("net_"));
    // kRecordTypeAll has no file prefix, since it is not a type a file is saved under.
    EXPECT_FALSE(NewsManager::fileNamePrefixForType(kRecordTypeAll));
}

}  // namespace
