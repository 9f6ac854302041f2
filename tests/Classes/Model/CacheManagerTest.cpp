/*
 * Exercises the cache manager inside a throwaway sandbox home. It covers saving and loading
 * archived records, turning away data that is not one of its archives, the one-day expiry of
 * cached files and database rows, the fresh-install and full clears, and channel pictures filed by
 * URL. Each test gets a new CacheManager from SetUp. Writes and removals go through the shared
 * cache IO queue, so every test drains that queue before it checks the disk or the database. Rows
 * are inserted and read on the shared HXDataBase connection.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Core/CoreDunMar.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Path.h"
#include "Foundation/PropertyListSerialization.h"
#include "Foundation/Sandbox.h"
#include "Model/CacheManager.h"
#include "Model/Channel.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/SubjectChannel.h"
#include "Utility/DataBase/HXDataBase.h"
#include "support/TempDir.h"

namespace {

using ns::stringByAppendingPathComponent;

// A sandbox home of its own and the bundle the build assembles; the database holder is made afresh in every
// test, as at a process start.
class CacheManagerTest : public ::testing::Test {
protected:
    // The home directory is set first, so that userPath and the folders the new CacheManager makes
    // all fall inside the temporary home. The user directory is made before the manager because
    // the tests write into it directly.
    void SetUp() override {
        ns::setHomeDirectory(home.path());
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        files.createDirectoryAtPath(CacheManager::userPath(), true);
        cache = std::make_shared<CacheManager>();
    }
    // Drains so that no queued removal or write outlives this test's home and runs during the next
    // test.
    void TearDown() override { drain(); }

    // Waits until every write and removal queued so far has run.
    static void drain() {
        // Queues an empty block synchronously, so the call returns only once the work queued ahead
        // of it has been reached.
        CacheManager::cacheIOQueue()->sync([] {});
    }

    // Makes any missing parent folders first, so nested names such as "sub/stale" work. It answers
    // the path so a test can keep it.
    std::string writeFile(const std::string& path, std::string_view text = "x") {
        files.createDirectoryAtPath(ns::stringByDeletingLastPathComponent(path), true);
        EXPECT_TRUE(ns::writeToFile(text, path));
        return path;
    }

    // Moves the file's modification date back by the given seconds from now. The expiry tests use
    // 86399 and 86401 to land one second either side of a day (86400 seconds).
    void age(const std::string& path, double seconds) {
        ns::Dictionary attributes{
            {ns::NSFileModificationDate, ns::Date::now().dateByAddingTimeInterval(-seconds)}};
        ASSERT_TRUE(files.setAttributes(attributes, path));
    }

    bool exists(const std::string& path) { return files.fileExistsAtPath(path); }

    // Answers the column's values sorted, with a NULL shown as "(null)", and an empty list when
    // the query gives no rows. Table and column are pasted into the SQL, so only the tests' fixed
    // names go there.
    std::vector<std::string> rowIds(const std::string& table, const std::string& column) {
        std::vector<std::string> ids;
        auto rows = HXDataBase::sharedDataBase()->database()->executeQuery("select " + column + " from " +
                                                                           table + " order by " + column);
        while (rows && rows->next()) ids.push_back(rows->stringForColumn(column).value_or("(null)"));
        return ids;
    }

    testing_support::TempDir home;
    ns::FileManager& files = ns::FileManager::defaultManager();
    std::shared_ptr<CacheManager> cache;
};

// The cache root is "DQ" under the caches directory, with the article and channel-image folders
// beneath it. Constructing the manager is enough to make both folders.
TEST_F(CacheManagerTest, MakesItsCacheFolders) {
    std::string caches = stringByAppendingPathComponent(ns::cachesDirectory(), "DQ");
    EXPECT_EQ(cache->cachePath(), caches);
    EXPECT_EQ(cache->articlePath(), stringByAppendingPathComponent(caches, "DQ_Article"));
    EXPECT_EQ(cache->channelImagePath(), stringByAppendingPathComponent(caches, "DQ_ChannelImage"));
    bool isDirectory = false;
    EXPECT_TRUE(files.fileExistsAtPath(cache->articlePath(), &isDirectory) && isDirectory);
    EXPECT_TRUE(files.fileExistsAtPath(cache->channelImagePath(), &isDirectory) && isDirectory);
}

// The save is queued, hence the drain before loading. objectAs<SubjectChannel> succeeding shows
// that the subclass came back, not a plain Channel, and level, a SubjectChannel field, survives
// the trip.
TEST_F(CacheManagerTest, SavedRecordLoadsBackAsTheSameClass) {
    auto channel = std::make_shared<SubjectChannel>();
    channel->setCId("7");
    channel->setLevel("骨灰级");
    CacheManager::saveObject(ns::Value(channel), std::string("platform.plist"), CacheManager::userPath());
    drain();

    auto loaded = CacheManager::loadObjectFromFile("platform.plist", CacheManager::userPath())
                      .objectAs<SubjectChannel>();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->isEqual(channel.get()));
    EXPECT_EQ(loaded->level(), "骨灰级");
}

// Three saves, each lacking one part: an absent object, a null object aimed at an existing file,
// and a real object with no name. The old file keeps its bytes, and the listing shows no new file
// appeared.
TEST_F(CacheManagerTest, AbsentObjectOrNameWritesNothing) {
    std::string path =
        writeFile(stringByAppendingPathComponent(CacheManager::userPath(), "PushInfo.plist"), "old");
    CacheManager::saveObject(ns::Value(), std::string("PushInfo.plist"), CacheManager::userPath());
    CacheManager::saveObject(ns::Value::null(), path);
    CacheManager::saveObject(ns::Value(std::make_shared<NewsAbstract>()), std::nullopt,
                             CacheManager::userPath());
    drain();
    EXPECT_EQ(files.contentsAtPath(path), ns::dataFromString("old"));
    EXPECT_EQ(files.contentsOfDirectoryAtPath(CacheManager::userPath()),
              std::vector<std::string>{"PushInfo.plist"});
}

// Every malformed input must load as missing through all three ways in: raw data, a database
// column value and a file. A positive control at the end shows the decoder still works.
TEST_F(CacheManagerTest, WhatIsNoArchiveOfOursLoadsAsNone) {
    auto item = std::make_shared<MusicAbstract>();
    item->setAbstractId("5");
    ns::Data archive = ns::KeyedArchiver::archivedDataWithRootObject(ns::Value(item));
    ns::Data channelArchive =
        ns::KeyedArchiver::archivedDataWithRootObject(ns::Value(Channel::recommandChannel()));
    // Encodes the dictionary as a binary property list. A failed encoding gives empty data, which
    // would turn that case into the "empty" one.
    auto binary = [](ns::Dictionary root) {
        return ns::PropertyListSerialization::dataWithPropertyList(
                   ns::Value(std::move(root)), ns::PropertyListSerialization::NSPropertyListBinaryFormat_v1_0)
            .value_or(ns::Data{});
    };
    // Carries another archiver's name and version, so only the header differs from an archive of
    // ours.
    ns::Data foreign = binary({{"$archiver", "NSKeyedArchiver"}, {"$version", 100000}, {"$top", "x"}});
    // Has our archiver's header but names a class that is not registered, so decoding must fail at
    // the class lookup.
    ns::Data unknownClass = binary(
        {{"$archiver", "DQKeyedArchiver"},
         {"$version", 1},
         {"$top",
          ns::Value(ns::Dictionary{{"$class", "NoSuchClass"}, {"$values", ns::Value(ns::Dictionary{})}})}});

    struct Case {
        const char* name;
        ns::Data data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"garbage", ns::dataFromString("garbage, not a property list")},
        {"truncated", ns::Data(archive.begin(), archive.begin() + static_cast<long>(archive.size() / 2))},
        {"another archiver's", foreign},
        {"an unknown class", unknownClass},
        {"XML property list",
         ns::dataFromString("<?xml version=\"1.0\"?><plist version=\"1.0\"><string>x</string>"
                            "</plist>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(CacheManager::loadObjectData(c.data).isMissing());
        EXPECT_FALSE(CacheManager::loadAbstractData(ns::Value(c.data)));
        // Every case reuses the same file name, so each load reads only that case's bytes.
        std::string path = stringByAppendingPathComponent(CacheManager::userPath(), "utemp.plist");
        ASSERT_TRUE(files.createFileAtPath(path, c.data));
        EXPECT_TRUE(CacheManager::loadObjectFromFile("utemp.plist", CacheManager::userPath()).isMissing());
    }
    // An archive of something that is not an item is no item; a NULL or text column is no archive.
    EXPECT_FALSE(CacheManager::loadAbstractData(ns::Value(channelArchive)));
    EXPECT_FALSE(CacheManager::loadAbstractData(ns::Value::null()));
    EXPECT_FALSE(CacheManager::loadAbstractData(ns::Value("5")));
    // No file name and a name with no file behind it both load as missing.
    EXPECT_TRUE(CacheManager::loadObjectFromFile(std::nullopt, CacheManager::userPath()).isMissing());
    EXPECT_TRUE(CacheManager::loadObjectFromFile("missing.plist", CacheManager::userPath()).isMissing());
    // saveObjectAsData gives data for a real item, and loadAbstractData turns it back into a
    // MusicAbstract. The rejections above therefore do not come from a decoder that refuses
    // everything. An absent object gives no data at all.
    auto decoded =
        CacheManager::loadAbstractData(ns::Value(*CacheManager::saveObjectAsData(ns::Value(item))));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->className(), "MusicAbstract");
    EXPECT_EQ(CacheManager::saveObjectAsData(ns::Value()), std::nullopt);
}

// A row stored without its archive is left out of a read; it is not rebuilt from its id, which would read the
// id as a type code and make, say, a song of item "4".
TEST_F(CacheManagerTest, ARowWithoutItsArchiveGivesNoItem) {
    auto db = HXDataBase::sharedDataBase()->database();
    auto item = std::make_shared<NewsAbstract>();
    item->setAbstractId("5");
    // Row "4" is stored with no archive, and row "5" with a real NewsAbstract archive. Both sit in
    // the same channel and order, so the query returns both.
    for (const auto& [id, blob] : std::vector<std::pair<const char*, ns::Value>>{
             {"4", ns::Value()}, {"5", ns::Value(*CacheManager::saveObjectAsData(ns::Value(item)))}}) {
        ASSERT_TRUE(db->executeUpdate(
            "insert into DQ_Articles (cId, Id, AbstractDetail, Zorder, ZTimeStamp) values (?, ?, ?, ?, ?)",
            {"news_4", id, blob, 1, ns::Date::now()}));
    }
    std::vector<std::string> read;
    // Mirrors a channel read: it selects by cId and Zorder and decodes each row's AbstractDetail
    // column.
    auto rows = db->executeQuery(
        "select AbstractDetail, Id, Zorder from DQ_Articles where cId = ? and Zorder = ? "
        "order by Id desc",
        {"news_4", 1});
    while (rows && rows->next()) {
        if (auto abstract = CacheManager::loadAbstractData(rows->objectForColumn("AbstractDetail")))
            read.push_back(abstract->className() + " " + abstract->abstractId().value_or(""));
    }
    EXPECT_EQ(read, std::vector<std::string>{"NewsAbstract 5"});
}

// Files just under a day old stay, and those just over go, including one in a subfolder and one in
// the image disk cache. Article and subject rows follow the same day rule, while a thirty-day-old
// favourite row is kept.
TEST_F(CacheManagerTest, OneDayExpiryOfCachedFilesAndRows) {
    std::string fresh = writeFile(stringByAppendingPathComponent(cache->articlePath(), "fresh"));
    std::string stale = writeFile(stringByAppendingPathComponent(cache->articlePath(), "sub/stale"));
    std::string staleImage = writeFile(stringByAppendingPathComponent(cache->imageDiskCachePath(), "old"));
    age(fresh, 86399);
    age(stale, 86401);
    age(staleImage, 86401);

    auto db = HXDataBase::sharedDataBase()->database();
    const struct {
        const char* table;
        const char* id;
        double age;
    } rows[] = {
        {"DQ_Articles", "1", 86401}, {"DQ_Articles", "2", 86399},       {"DQ_Subjects", "3", 86401},
        {"DQ_Subjects", "4", 86399}, {"DQ_Favorites", "5", 86401 * 30},
    };
    for (const auto& row : rows) {
        // DQ_Favorites keys its rows by articleId, and the other two tables by Id.
        std::string column = std::string(row.table) == "DQ_Favorites" ? "articleId" : "Id";
        ASSERT_TRUE(db->executeUpdate(
            "insert into " + std::string(row.table) + " (" + column + ", ZTimeStamp) values (?, ?)",
            {row.id, ns::Date::now().dateByAddingTimeInterval(-row.age)}));
    }
    // Only ids 1 and 3 are listed, in that order. The favourite's id 5 is not listed even though
    // it is the oldest row.
    ns::Dictionary expired = cache->getAllExpiredAbstractIdAndImageUrlArrayFromDB();
    EXPECT_EQ(expired["Expired_AbstractId"], ns::Value(ns::Array{"1", "3"}));

    cache->clear();
    drain();

    EXPECT_TRUE(exists(fresh));
    EXPECT_FALSE(exists(stale));
    EXPECT_FALSE(exists(staleImage));
    EXPECT_EQ(rowIds("DQ_Articles", "Id"), std::vector<std::string>{"2"});
    EXPECT_EQ(rowIds("DQ_Subjects", "Id"), std::vector<std::string>{"4"});
    EXPECT_EQ(rowIds("DQ_Favorites", "articleId"), std::vector<std::string>{"5"});
}

// A launch taken for a fresh install (a lost or unreadable platform record) must cost the user nothing.
TEST_F(CacheManagerTest, FreshInstallClearingKeepsEverythingInTheUserDirectory) {
    // A favourite row and files in the user directory must survive, while the article and
    // channel-image folders are emptied.
    HXDataBase::sharedDataBase()->database()->executeUpdate(
        "insert into DQ_Favorites (articleId, ZTimeStamp) values (?, ?)", {"kept", ns::Date::now()});
    std::string user = CacheManager::userPath();
    std::vector<std::string> userFiles = {
        writeFile(stringByAppendingPathComponent(user, "utemp.plist")),
        writeFile(stringByAppendingPathComponent(user, "DQ_Music/0123")),
        writeFile(stringByAppendingPathComponent(user, "DQ_Record/4567")),
    };
    writeFile(stringByAppendingPathComponent(cache->articlePath(), "a/b"));
    writeFile(stringByAppendingPathComponent(cache->channelImagePath(), "c"));

    cache->clearLastVersionCache();
    drain();

    for (const auto& path : userFiles) EXPECT_TRUE(exists(path)) << path;
    EXPECT_EQ(rowIds("DQ_Favorites", "articleId"), std::vector<std::string>{"kept"});
    // Both cache folders end up with no entries at all, including the nested "a/b".
    EXPECT_EQ(files.contentsOfDirectoryAtPath(cache->articlePath()), std::vector<std::string>{});
    EXPECT_EQ(files.contentsOfDirectoryAtPath(cache->channelImagePath()), std::vector<std::string>{});
}

// Removes the user directory first; clearLastVersionCache must make it again.
TEST_F(CacheManagerTest, FreshInstallClearingMakesAMissingUserDirectory) {
    ASSERT_TRUE(files.removeItemAtPath(CacheManager::userPath()));
    cache->clearLastVersionCache();
    drain();
    EXPECT_TRUE(exists(CacheManager::userPath()));
}

// The limit is 5 × 1024 × 1024 = 5,242,880 bytes. A picture of exactly that size is kept, and one
// byte more gets it removed. Articles, image-cache files and read-history rows go in both cases,
// while the image disk cache folder itself remains.
TEST_F(CacheManagerTest, FullClearKeepsUpToFiveMegabytesOfChannelPictures) {
    struct Case {
        std::uintmax_t bytes;
        bool kept;
    };
    for (const Case& c : {Case{5 * 1024 * 1024, true}, Case{5 * 1024 * 1024 + 1, false}}) {
        SCOPED_TRACE(c.bytes);
        std::string picture = writeFile(stringByAppendingPathComponent(cache->channelImagePath(), "p"));
        // Sets the file's size without writing the bytes, so a multi-megabyte picture costs
        // nothing to make.
        std::filesystem::resize_file(picture, c.bytes);
        std::string article = writeFile(stringByAppendingPathComponent(cache->articlePath(), "a"));
        std::string image = writeFile(stringByAppendingPathComponent(cache->imageDiskCachePath(), "i"));
        HXDataBase::sharedDataBase()->database()->executeUpdate(
            "insert into DQ_ReadHistory (articleId) values (?)", {"read"});

        cache->clearAllCache();
        drain();

        EXPECT_EQ(exists(picture), c.kept);
        EXPECT_FALSE(exists(article));
        EXPECT_FALSE(exists(image));
        EXPECT_TRUE(exists(cache->imageDiskCachePath()));
        EXPECT_EQ(rowIds("DQ_ReadHistory", "articleId"), std::vector<std::string>{});
        // Removes the picture, so the second case starts with no leftover from the first.
        files.removeItemAtPath(picture);
    }
}

// A picture saved with an upper-case scheme and host is found under the lower-case form of the
// URL. The file is named by a fixed string under the channel-image folder, not by the URL text.
TEST_F(CacheManagerTest, ChannelPicturesAreFiledByTheirUrl) {
    const ns::Data png{0x89, 'P', 'N', 'G', 1, 2, 3};
    cache->saveImageToDisk(png, "HTTP://Example.COM/pic.png");
    drain();

    // The same URL written differently finds the same file.
    EXPECT_TRUE(cache->isImageExistOnDiskForNameKey("http://example.com/pic.png"));
    EXPECT_EQ(cache->imageForKey("http://example.com/pic.png"), png);
    EXPECT_EQ(cache->imageCachePathForKey("http://example.com/pic.png"),
              stringByAppendingPathComponent(cache->channelImagePath(), "80609bac7b10e72b762c5ec45bdc557c"));

    // No key, text that is not a URL, and an unsaved URL each report no file and no data.
    for (const std::optional<std::string>& key :
         {std::optional<std::string>(), std::optional<std::string>("no url"),
          std::optional<std::string>("http://example.com/other.png")}) {
        EXPECT_FALSE(cache->isImageExistOnDiskForNameKey(key));
        EXPECT_EQ(cache->imageForKey(key), std::nullopt);
    }

    // The old channel's picture URL is not among the new channels' pictures, so filtering removes
    // the picture. It also removes the "_HL" file saved under the same URL.
    auto oldChannel = std::make_shared<Channel>();
    oldChannel->setNormalImageUrl("http://example.com/pic.png");
    cache->saveImageToDisk(png, "http://example.com/pic.png_HL");
    cache->filterImageCacheWithNewChannels({Channel::recommandChannel()}, {oldChannel});
    drain();
    EXPECT_FALSE(cache->isImageExistOnDiskForNameKey("http://example.com/pic.png"));
    EXPECT_FALSE(cache->isImageExistOnDiskForNameKey("http://example.com/pic.png_HL"));
}

// The core builds its own cache manager, which shares the user path. core->clear reaches that
// manager's one-day clear and removes a stale article file. The fixture's manager supplies only
// the paths.
TEST_F(CacheManagerTest, TheCoreMakesItByNameAndSendsItTheBackgroundClear) {
    auto core = std::make_shared<CoreDunMar>();
    EXPECT_EQ(core->userPath(), CacheManager::userPath());
    ASSERT_TRUE(cacheManagerOf(*core));
    std::string stale = writeFile(stringByAppendingPathComponent(cache->articlePath(), "stale"));
    age(stale, 86401);

    core->clear();
    drain();
    EXPECT_FALSE(exists(stale));
}

}  // namespace
