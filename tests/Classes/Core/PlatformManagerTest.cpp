/*
 * Tests how the platform manager sorts a process start into fresh install, upgrade (cover
 * install), ordinary start, or unreadable record. It does this by comparing the version stored in
 * platform.plist in the documents directory with the bundle's version text. The fixture points the
 * home directory at a temporary folder and sets bundle settings through SettingsScope. For each
 * launch it rebuilds the shared core with a recording news manager swapped in, so the order of
 * load hooks, and whether push data had loaded, can be checked. Other tests cover the dotted
 * numbering and its legacy conversion, the archived record layout, the picture-download rule
 * across network changes, and which version-record fields survive archiving.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/CoreDunMar.h"
#include "Core/CoreDunMarHandler.h"
#include "Core/PlatformManager.h"
#include "Core/PushManager.h"
#include "Core/Version.h"
#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Path.h"
#include "Foundation/PropertyListSerialization.h"
#include "Foundation/Sandbox.h"
#include "Model/CacheManager.h"
#include "Net/Reachability.h"
#include "SettingsScope.h"
#include "support/TempDir.h"

namespace {

using core_testing::SettingsScope;

// The data manager's part in a launch: which hooks ran, in order, and whether the push record was already
// loaded when each ran.
struct RecordingNewsManager : ns::Object, CoreDunMarHandler {
    // One entry per hook call, in call order, each tagged with the push state at that moment.
    std::vector<std::string> events;
    // Asks the shared core at the moment the hook runs, so the tag tells whether the push record
    // had already loaded; a missing push manager also counts as before.
    static std::string pushState() {
        const auto push = CoreDunMar::sharedCore()->pushManager();
        return push && push->pushInfo() ? "after push" : "before push";
    }
    void load() override { events.push_back("load " + pushState()); }
    // The tests expect the stored number here in the dotted numbering, for example 10200 for a
    // stored "1.2".
    void updateBeforeLoad(long oldVersion) override {
        events.push_back("updateBeforeLoad " + std::to_string(oldVersion) + " " + pushState());
    }
};

// Writes a platform record the way other builds may have left one: the old digits-run-together number (no
// format entry), a format this build does not know, or no picture setting.
struct ForeignPlatformRecord : ns::Object {
    // Written under kVersion; without a format entry it is read in the earlier digits-run-together
    // numbering.
    std::int32_t version = 0;
    // Left empty, no kVersionFormat entry is written, as in the earliest records. A value that is
    // not the dotted format makes the record unreadable at launch.
    std::optional<std::int32_t> format;
    // When false, no kImageSetting is written; launch then supplies a setting with the switch off,
    // as the last picture test shows.
    bool withImageSetting = true;
    bool imageDownloadEnabled = false;

    // The archived class name is "Platform", so reading the file back yields the app's real
    // Platform record and not this type.
    std::string className() const override { return "Platform"; }
    void encodeWithCoder(ns::KeyedArchiver& coder) const override {
        coder.encodeInt32(version, "kVersion");
        if (format) coder.encodeInt32(*format, "kVersionFormat");
        if (withImageSetting) {
            auto setting = std::make_shared<ImageSetting>();
            setting->setImageDownloadEnabled(imageDownloadEnabled);
            coder.encodeObject(setting, "kImageSetting");
        }
    }
};

// What one launch saw before its closing step; the news events are copied, so hooks run later do
// not change it.
struct Launch {
    bool isNewInstall = false;
    bool isCoverInstall = false;
    std::vector<std::string> newsEvents;
};

class PlatformManagerTest : public ::testing::Test {
protected:
    // Each test gets its own empty home, so documents, caches and the platform record start
    // absent, and reachability starts as Wi-Fi unless the test changes it.
    void SetUp() override {
        ns::setHomeDirectory(home.path());
        net::testing::setReachabilityStatus(net::ReachableViaWiFi);
    }
    // Releases the core before clearing reachability. It then waits on the cache IO queue and runs
    // pending work until idle, so queued writes finish before the settings scope and the temporary
    // home go away.
    void TearDown() override {
        core.reset();
        net::testing::clearReachabilityStatus();
        CacheManager::cacheIOQueue()->sync([] {});
        ns::testing::runUntilIdle();
        settings.reset();
    }

    // Rebuilds the bundle info with CFBundleShortVersionString set to the given text, or to JSON
    // null when there is none, so currentAppVersion then reads nothing. The old scope is reset
    // first, so two scopes never overlap.
    void runVersion(const std::optional<std::string>& version) {
        settings.reset();
        const std::string text = version ? "\"" + *version + "\"" : "null";
        settings =
            std::make_unique<SettingsScope>(R"({"info": {"CFBundleShortVersionString": )" + text + "}}");
    }

    // A process start up to the first view: the core with its managers, then load. endStartUp adds the last
    // step of launching, recording the running version.
    Launch launch(const std::optional<std::string>& version, bool endStartUp = true) {
        runVersion(version);
        core.reset();
        // Dropping the held core and calling cleanUp makes sharedCore build a fresh core, as a new
        // process would.
        CoreDunMar::cleanUp();
        news = std::make_shared<RecordingNewsManager>();
        // Must come before sharedCore, so the new core gets the recording manager; the lambda
        // holds its own copy of the pointer.
        CoreDunMar::managerMaker(CoreDunMar::Manager::News).replace([news = news] { return news; });
        core = CoreDunMar::sharedCore();
        core->load();
        core->updateAfterLoad();
        const auto manager = core->platformManager();
        // Captured before sychronizeVersion, so the flags and events reflect load and
        // updateAfterLoad alone.
        Launch launched{manager->isNewInstall(), manager->isCoverInstall(), news->events};
        if (endStartUp) manager->sychronizeVersion();
        // Waits for cache clearing queued by load, so the folder checks that follow see its
        // result.
        CacheManager::cacheIOQueue()->sync([] {});
        return launched;
    }

    std::string userPath() const { return ns::documentsDirectory() + "/DQ"; }
    std::string recordPath() const { return userPath() + "/platform.plist"; }
    std::string articlePath() const { return ns::cachesDirectory() + "/DQ/DQ_Article"; }
    std::string channelImagePath() const { return ns::cachesDirectory() + "/DQ/DQ_ChannelImage"; }

    // The version number on disk; none when there is no readable record.
    std::optional<std::int32_t> storedVersion() const {
        // A file that is garbage, empty, or holds another class gives no Platform and therefore no
        // number.
        const auto record = ns::KeyedUnarchiver::unarchiveObjectWithFile(recordPath()).objectAs<Platform>();
        return record ? std::optional(record->oldVersion()) : std::nullopt;
    }

    // ASSERT_TRUE inside a void helper returns from the helper only, so a failed write does not by
    // itself stop the calling test.
    static void put(const std::string& path, std::string_view text = "x") {
        ns::FileManager::defaultManager().createDirectoryAtPath(ns::stringByDeletingLastPathComponent(path),
                                                                true);
        ASSERT_TRUE(ns::writeToFile(text, path));
    }
    static bool exists(const std::string& path) {
        return ns::FileManager::defaultManager().fileExistsAtPath(path);
    }

    // What a user has after using the app: the database, an account record and a recording in the user
    // directory, and cached pages and pictures.
    void putUserDataAndCaches() {
        // The first three files are user data under documents/DQ and must survive every kind of
        // launch; the last two are caches under caches/DQ.
        put(userPath() + "/DQDataBase.sqlite");
        put(userPath() + "/utemp.plist");
        put(userPath() + "/DQ_Record/my_0123");
        put(articlePath() + "/page");
        put(channelImagePath() + "/picture");
    }
    void expectUserDataKept() {
        EXPECT_TRUE(exists(userPath() + "/DQDataBase.sqlite"));
        EXPECT_TRUE(exists(userPath() + "/utemp.plist"));
        EXPECT_TRUE(exists(userPath() + "/DQ_Record/my_0123"));
    }

    testing_support::TempDir home;
    std::unique_ptr<SettingsScope> settings;
    std::shared_ptr<CoreDunMar> core;
    std::shared_ptr<RecordingNewsManager> news;
};

// ---- Version numbers

TEST(PlatformVersionNumber, DottedPartsCompareNumerically) {
    struct Case {
        const char* text;
        std::int32_t number;
    };
    // The cases show the numbering: major × 10000 + minor × 100 + patch, using only the first
    // three parts. A trailing non-digit tail is ignored ("2.0b3" gives 20000). A part above 99 is
    // capped at 99 ("1.150" gives 10000 + 9900 = 19900). A part with no leading digits counts as 0
    // ("v1.2" gives 0 + 200). The major is capped at 214747 ("999999.1" gives 2147470000 + 100),
    // which keeps the total within int32.
    const Case cases[] = {
        {"1.2", 10200}, {"1.2.3", 10203},   {"1.0", 10000},           {"2", 20000},     {"1.10", 11000},
        {"1.9", 10900}, {"1.2.3.4", 10203}, {"2.0b3", 20000},         {"1.150", 19900}, {"", 0},
        {"dev", 0},     {"v1.2", 200},      {"999999.1", 2147470100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlatformManager::changeVersionFromStringToInt(c.text), c.number) << c.text;
    }
    EXPECT_GT(PlatformManager::changeVersionFromStringToInt("1.10"),
              PlatformManager::changeVersionFromStringToInt("1.9"));
    EXPECT_GT(PlatformManager::changeVersionFromStringToInt("2.0"),
              PlatformManager::changeVersionFromStringToInt("1.99.99"));
}

TEST(PlatformVersionNumber, EarlierFormatConvertsByItsDigits) {
    struct Case {
        std::int32_t legacy;
        std::int32_t number;
    };
    // The first digit becomes the major, the second the minor, and any remaining digits together
    // the patch: 1234 gives 1, 2, 34, that is 10234. Zero and negative numbers give 0.
    const Case cases[] = {{0, 0},       {-5, 0},    {120, 10200}, {123, 10203},
                          {100, 10000}, {2, 20000}, {190, 10900}, {1234, 10234}};
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::versionNumberFromLegacyNumber(c.legacy), c.number) << c.legacy;
    }
}

// currentAppVersion is the bundle text as it stands; appVersionNumInBundle is its dotted number,
// or 0 when there is no text.
TEST_F(PlatformManagerTest, CurrentVersionIsTheBundleTextAndAbsentWithoutOne) {
    runVersion("1.3");
    EXPECT_EQ(PlatformManager::currentAppVersion(), "1.3");
    EXPECT_EQ(PlatformManager::appVersionNumInBundle(), 10300);
    runVersion(std::nullopt);
    EXPECT_EQ(PlatformManager::currentAppVersion(), std::nullopt);
    EXPECT_EQ(PlatformManager::appVersionNumInBundle(), 0);
}

// ---- Kinds of launch

TEST_F(PlatformManagerTest, FreshInstallClearsOnlyTheCachesAndRecordsTheVersionAtOnce) {
    // No record exists yet, although the user directory and the caches already hold files.
    putUserDataAndCaches();
    const Launch first = launch("1.3");
    EXPECT_TRUE(first.isNewInstall);
    EXPECT_FALSE(first.isCoverInstall);
    // A fresh install never calls updateBeforeLoad, and load runs only after the push record is
    // there.
    EXPECT_EQ(first.newsEvents, std::vector<std::string>{"load after push"});

    // The cache folders are there and empty; nothing of the user's is gone.
    EXPECT_TRUE(exists(articlePath()));
    EXPECT_TRUE(exists(channelImagePath()));
    EXPECT_FALSE(exists(articlePath() + "/page"));
    EXPECT_FALSE(exists(channelImagePath() + "/picture"));
    expectUserDataKept();

    // The record is on disk without any background entry, so the next start is no fresh install.
    EXPECT_EQ(storedVersion(), 10300);
    // A page cached after the first launch must survive the second, because only a fresh install
    // empties the caches.
    put(articlePath() + "/page");
    const Launch second = launch("1.3");
    EXPECT_FALSE(second.isNewInstall);
    EXPECT_FALSE(second.isCoverInstall);
    EXPECT_TRUE(exists(articlePath() + "/page"));
}

TEST_F(PlatformManagerTest, UpgradeHandsTheOldVersionToTheDataManagerBeforeAnythingElseLoads) {
    // The full launch writes 10200, so the next launch sees a stored version older than the
    // running one.
    launch("1.2");
    putUserDataAndCaches();

    // Without the closing step the record keeps 10200 until sychronizeVersion is called by hand
    // below.
    const Launch upgrade = launch("1.3", false);
    EXPECT_FALSE(upgrade.isNewInstall);
    EXPECT_TRUE(upgrade.isCoverInstall);
    // updateBeforeLoad receives the stored 10200 and runs before the push record loads; load
    // follows once push is in place.
    EXPECT_EQ(upgrade.newsEvents,
              (std::vector<std::string>{"updateBeforeLoad 10200 before push", "load after push"}));
    // The old number stays until start-up ends; a second load changes nothing.
    EXPECT_EQ(storedVersion(), 10200);
    core->load();
    // Three events mean load ran once more, while updateBeforeLoad did not repeat.
    EXPECT_EQ(news->events.size(), 3u);
    core->platformManager()->sychronizeVersion();
    EXPECT_EQ(storedVersion(), 10300);
    // An upgrade keeps both the user's data and the caches.
    expectUserDataKept();
    EXPECT_TRUE(exists(articlePath() + "/page"));
    EXPECT_TRUE(exists(channelImagePath() + "/picture"));

    const Launch again = launch("1.3");
    EXPECT_FALSE(again.isNewInstall);
    EXPECT_FALSE(again.isCoverInstall);
    EXPECT_EQ(again.newsEvents, std::vector<std::string>{"load after push"});
}

TEST_F(PlatformManagerTest, KindOfLaunchOverAStoredVersion) {
    struct Case {
        const char* stored;
        const char* running;
        bool cover;
        std::vector<std::string> news;
        std::int32_t storedAfter;
    };
    // Each case first deletes the record and builds it again with a full launch at the stored
    // version. A downgrade ("1.10" then "1.9") is an ordinary start, yet the record is still
    // rewritten with the running number, 10900. "dev" numbers as 0, so it is never newer, and 0 is
    // what gets stored.
    const Case cases[] = {
        {"1.3", "1.3", false, {"load after push"}, 10300},
        {"1.9", "1.10", true, {"updateBeforeLoad 10900 before push", "load after push"}, 11000},
        {"1.10", "1.9", false, {"load after push"}, 10900},
        {"1.2", "2", true, {"updateBeforeLoad 10200 before push", "load after push"}, 20000},
        // A build without a version number never counts as newer.
        {"1.2", "dev", false, {"load after push"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " then " + c.running);
        ns::FileManager::defaultManager().removeItemAtPath(recordPath());
        launch(c.stored);
        put(articlePath() + "/page");
        const Launch launched = launch(c.running);
        EXPECT_FALSE(launched.isNewInstall);
        EXPECT_EQ(launched.isCoverInstall, c.cover);
        EXPECT_EQ(launched.newsEvents, c.news);
        EXPECT_EQ(storedVersion(), c.storedAfter);
        // No case empties the caches, because none is a fresh install.
        EXPECT_TRUE(exists(articlePath() + "/page"));
    }
}

TEST_F(PlatformManagerTest, UnreadableRecordIsNeitherFreshNorUpgradeAndIsReplaced) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> write;
    };
    // Each writer leaves a file that cannot be read as a Platform of a known format. The cases
    // share one fixture, so user files and caches are written again each round.
    const Case cases[] = {
        {"garbage", [](const std::string& path) { put(path, "not an archive"); }},
        {"empty file", [](const std::string& path) { put(path, ""); }},
        {"another record",
         [](const std::string& path) {
             // A valid archive, but of the wrong class.
             ns::KeyedArchiver::archiveRootObject(std::make_shared<PushInfo>(), path);
         }},
        {"unknown format",
         [](const std::string& path) {
             auto record = std::make_shared<ForeignPlatformRecord>();
             record->version = 10200;
             record->format = 99;
             ns::KeyedArchiver::archiveRootObject(record, path);
         }},
        {"negative version",
         [](const std::string& path) {
             auto record = std::make_shared<ForeignPlatformRecord>();
             // A negative number is rejected even with the dotted format entry.
             record->version = -1;
             record->format = kPlatformVersionFormatDotted;
             ns::KeyedArchiver::archiveRootObject(record, path);
         }},
    };
    // An unreadable record sets isRecordUnreadable, not either install flag. Launch then skips
    // updateBeforeLoad, clears nothing, and replaces the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putUserDataAndCaches();
        c.write(recordPath());
        const Launch launched = launch("1.3");
        EXPECT_FALSE(launched.isNewInstall);
        EXPECT_FALSE(launched.isCoverInstall);
        EXPECT_TRUE(core->platformManager()->isRecordUnreadable());
        EXPECT_EQ(launched.newsEvents, std::vector<std::string>{"load after push"});
        expectUserDataKept();
        EXPECT_TRUE(exists(articlePath() + "/page"));
        EXPECT_TRUE(exists(channelImagePath() + "/picture"));
        // Start-up wrote a good record over it.
        EXPECT_EQ(storedVersion(), 10300);
    }
}

TEST_F(PlatformManagerTest, RecordOfTheEarlierFormatIsConvertedOnce) {
    struct Case {
        std::int32_t legacy;
        const char* running;
        bool cover;
        std::vector<std::string> news;
    };
    // Records lacking kVersionFormat are converted by their digits. 120 becomes 10200, older than
    // 1.3 (10300), so that is an upgrade. 190 becomes 10900, older than 1.10 (11000). 130 becomes
    // 10300, equal to 1.3, so that is an ordinary start.
    const Case cases[] = {
        {120, "1.3", true, {"updateBeforeLoad 10200 before push", "load after push"}},
        // The earlier numbering took 1.10 for older than 1.9; read again, it is an upgrade.
        {190, "1.10", true, {"updateBeforeLoad 10900 before push", "load after push"}},
        {130, "1.3", false, {"load after push"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legacy);
        auto record = std::make_shared<ForeignPlatformRecord>();
        record->version = c.legacy;
        // Archived directly instead of through a launch, so the file has no format entry, as
        // records of the earlier numbering do.
        ns::FileManager::defaultManager().createDirectoryAtPath(userPath(), true);
        ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(record, recordPath()));

        const Launch launched = launch(c.running);
        EXPECT_FALSE(launched.isNewInstall);
        EXPECT_EQ(launched.isCoverInstall, c.cover);
        EXPECT_EQ(launched.newsEvents, c.news);
        const std::int32_t running = PlatformManager::changeVersionFromStringToInt(c.running);
        EXPECT_EQ(storedVersion(), running);

        // Written back in the new format, the number is taken as it is.
        const Launch again = launch(c.running);
        // The rewritten record carries the format entry, so this launch takes the number as it is
        // and finds no upgrade.
        EXPECT_FALSE(again.isCoverInstall);
        EXPECT_EQ(storedVersion(), running);
    }
}

TEST_F(PlatformManagerTest, RecordKeepsItsKeysAndRoundTripsThroughTheBackground) {
    launch("1.3");
    // The change is only in memory until save writes the record.
    core->platformManager()->platform()->imageSetting()->setImageDownloadEnabled(true);
    core->save();

    // The stored layout: the version under kVersion, the setting as an object under kImageSetting.
    const auto bytes = ns::FileManager::defaultManager().contentsAtPath(recordPath());
    ASSERT_TRUE(bytes);
    // The raw property list is read without the unarchiver, so the test pins the stored class
    // names and keys themselves, not just a successful round trip.
    const auto plist = ns::PropertyListSerialization::propertyListWithData(*bytes);
    ASSERT_TRUE(plist);
    const ns::Value& top = (*plist)["$top"];
    EXPECT_EQ(top["$class"].text(), "Platform");
    EXPECT_EQ(top["$values"]["kVersion"].integer(), 10300);
    EXPECT_EQ(top["$values"]["kImageSetting"]["$class"].text(), "ImageSetting");
    EXPECT_EQ(top["$values"]["kImageSetting"]["$values"]["ImageDownloadEnabled"].boolean(), true);

    // A fresh core reads the saved switch back from disk.
    launch("1.3");
    EXPECT_TRUE(core->platformManager()->platform()->imageSetting()->imageDownloadEnabled());
}

// ---- Pictures

TEST(ImageSettingRule, AnswerForSwitchAndNetwork) {
    // wifiOnly is the switch set through setImageDownloadEnabled; before is the answer held before
    // the network status arrives.
    struct Case {
        bool wifiOnly;
        bool before;
        long status;
        bool answer;
    };
    // With the switch off the answer is always yes. With it on, Wi-Fi gives yes and WWAN gives no,
    // while NotReachable keeps whatever answer was held before.
    const Case cases[] = {
        {false, false, net::NotReachable, true},    {false, false, net::ReachableViaWWAN, true},
        {true, false, net::ReachableViaWiFi, true}, {true, true, net::ReachableViaWWAN, false},
        {true, true, net::NotReachable, true},      {true, false, net::NotReachable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wifiOnly << " " << c.before << " " << c.status);
        ImageSetting setting;
        setting.setImageDownloadEnabled(c.wifiOnly);
        setting.setCanDownloadImages(c.before);
        setting.assignCanDownloadImages(c.status);
        EXPECT_EQ(setting.canDownloadImages(), c.answer);
        // The image manager's hook gives the same answer as canDownloadImages for this URL.
        EXPECT_EQ(setting.imageManagerShouldDownloadImageForURL("http://127.0.0.1/a.png"), c.answer);
    }
}

TEST_F(PlatformManagerTest, PictureAnswerFollowsEveryNetworkChange) {
    auto record = std::make_shared<ForeignPlatformRecord>();
    record->version = 10300;
    record->format = kPlatformVersionFormatDotted;
    // The switch is on, so the answer depends on the network.
    record->imageDownloadEnabled = true;
    ns::FileManager::defaultManager().createDirectoryAtPath(userPath(), true);
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(record, recordPath()));

    net::testing::setReachabilityStatus(net::ReachableViaWWAN);
    // Starting on WWAN, launch already computes no.
    launch("1.3");
    const auto manager = core->platformManager();
    EXPECT_FALSE(manager->canDownloadImages());

    net::testing::setReachabilityStatus(net::ReachableViaWiFi);
    // Reachability changes reach the manager through queued work, so it must run before the answer
    // is read.
    ns::testing::runUntilIdle();
    EXPECT_TRUE(manager->canDownloadImages());
    net::testing::setReachabilityStatus(net::NotReachable);
    ns::testing::runUntilIdle();
    // NotReachable keeps the yes left by Wi-Fi.
    EXPECT_TRUE(manager->canDownloadImages());
    net::testing::setReachabilityStatus(net::ReachableViaWWAN);
    ns::testing::runUntilIdle();
    EXPECT_FALSE(manager->canDownloadImages());
}

TEST_F(PlatformManagerTest, PicturesLoadOnAnyNetworkWithTheSwitchOffOrMissing) {
    auto record = std::make_shared<ForeignPlatformRecord>();
    record->version = 10300;
    record->format = kPlatformVersionFormatDotted;
    // With no setting in the record, launch supplies one with the switch off, so pictures are
    // allowed on every network below.
    record->withImageSetting = false;
    ns::FileManager::defaultManager().createDirectoryAtPath(userPath(), true);
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(record, recordPath()));

    net::testing::setReachabilityStatus(net::NotReachable);
    launch("1.3");
    const auto manager = core->platformManager();
    ASSERT_TRUE(manager->platform()->imageSetting());
    EXPECT_FALSE(manager->platform()->imageSetting()->imageDownloadEnabled());
    for (long status : {net::ReachableViaWWAN, net::NotReachable, net::ReachableViaWiFi}) {
        net::testing::setReachabilityStatus(status);
        ns::testing::runUntilIdle();
        EXPECT_TRUE(manager->canDownloadImages()) << status;
    }
}

// ---- The server's version description

TEST(VersionRecord, KeepsOnlyItsArchivedTexts) {
    auto version = std::make_shared<Version>();
    version->setChangedate("2014-01-01");
    version->setDesc("修复");
    version->setDownload("http://127.0.0.1/app");
    version->setMd5("0123");
    version->setPoptime("3");
    version->setVersion("1.4");
    version->setWapurl("http://127.0.0.1/wap");
    version->setPrompt("新版本\n");
    // Archiving keeps only desc, version, wapurl and prompt; the other four come back absent. This
    // is the reverse of the parser, which fills those four and leaves wapurl unset.
    const auto back =
        ns::KeyedUnarchiver::unarchiveObjectWithData(ns::KeyedArchiver::archivedDataWithRootObject(version))
            .objectAs<Version>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->desc(), "修复");
    EXPECT_EQ(back->version(), "1.4");
    EXPECT_EQ(back->wapurl(), "http://127.0.0.1/wap");
    EXPECT_EQ(back->prompt(), "新版本\n");
    EXPECT_EQ(back->changedate(), std::nullopt);
    EXPECT_EQ(back->download(), std::nullopt);
    EXPECT_EQ(back->md5(), std::nullopt);
    EXPECT_EQ(back->poptime(), std::nullopt);
}

}  // namespace
