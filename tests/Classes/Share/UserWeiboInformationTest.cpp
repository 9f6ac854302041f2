/*
 * Tests the stored login record. UserWeiboInformation saves a token, a user id, an expiry and
 * three profile texts as six keychain items under one service, and read() restores them into a
 * fresh instance. The fixture listens for the logout notification, so each test can check how
 * often a logout is announced and with what object. Together the tests pin down four rules. Saving
 * needs the token, the user and the expiry. Items are written and wiped as one unit. An incomplete
 * or expired record logs itself out once. The expiry is stored as zone-local text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/TimeZone.h"
#include "Foundation/UserDefaults.h"
#include "Kits/Keychain.h"
#include "Share/UserWeiboInformation.h"
#include "Share/WeiboManager.h"
#include "ShareFixture.h"
#include "UIKit/Recorder.h"

namespace {

// The six keychain item names of the record. storedItemCount and the snapshot lambda both read
// them under the service "HXSinaWeiboDataProcessing".
const char* const kItems[] = {"kHXSinaWBShareService_accessToken", "kHXSinaWBShareService_userId",
                              "kHXSinaWBShareService_expire",      "kUserWeiboInformation_screenName",
                              "kUserWeiboInformation_description", "kUserWeiboInformation_iconUrl"};

class UserWeiboInformationTest : public ShareTest {
protected:
    UserWeiboInformationTest() {
        // Each logout notification appends the identity of its object, so a vector holding one
        // nullptr means exactly one logout was posted with no object.
        observations.push_back(ns::NotificationCenter::defaultCenter().observe(
            WeiboManagerDidGetLoginOutNotification, nullptr,
            [this](const ns::Notification& n) { logouts.push_back(n.object.identity()); }));
    }

    // Counts how many of the six items exist right now: 0 means wiped, 3 means only token, user
    // and expiry, and 6 means a full record.
    static std::size_t storedItemCount() {
        std::size_t count = 0;
        for (const char* item : kItems)
            count += kits::Keychain::read(item, "HXSinaWeiboDataProcessing") ? 1 : 0;
        return count;
    }
    // An expiry 86400 s after the clock's now, well beyond the 60 s the clock tests move forward.
    static ns::Date inOneDay() { return ns::Date::now().dateByAddingTimeInterval(86400); }
    // Sets all six fields, so save() has everything it needs to answer true; the non-ASCII texts
    // exercise the text round trip.
    static void fillAll(UserWeiboInformation& record, ns::Date expiry) {
        record.setAccessTokenKey("2.00secretToken");
        record.setUserIDKey("1000000001");
        record.setExpirationDateKey(expiry);
        record.setScreenName("民族文化爱好者");
        record.setIconURL("http://127.0.0.1/avatar.png");
        record.setUserDescription("女");
    }

    std::vector<const void*> logouts;
    std::vector<ns::NotificationObservation> observations;  // after what they fill: they end first
};

TEST_F(UserWeiboInformationTest, ASavedRecordReadsBackWholeAndToTheSecond) {
    UserWeiboInformation record;
    // The 0.75 s fraction checks precision: the stored value keeps only whole seconds, so the
    // reread expiry is expected 0.75 s earlier, at now + 7200.
    const ns::Date expiry = ns::Date(ns::Date::now().timeIntervalSince1970() + 7200.75);
    fillAll(record, expiry);
    ASSERT_TRUE(record.save());
    EXPECT_EQ(storedItemCount(), 6u);

    UserWeiboInformation again;
    again.read();
    EXPECT_EQ(again.accessTokenKey(), "2.00secretToken");
    EXPECT_EQ(again.userIDKey(), "1000000001");
    EXPECT_EQ(again.screenName(), "民族文化爱好者");
    EXPECT_EQ(again.iconURL(), "http://127.0.0.1/avatar.png");
    EXPECT_EQ(again.userDescription(), "女");
    ASSERT_TRUE(again.expirationDateKey());
    EXPECT_EQ(again.expirationDateKey()->timeIntervalSince1970(), expiry.timeIntervalSince1970() - 0.75);
    EXPECT_TRUE(again.isAuthValid());

    // The keychain is a private file, and its writes are recorded by item name only.
    struct stat info {};
    // After a save the keychain file must exist and be readable and writable by its owner only,
    // mode 0600.
    ASSERT_EQ(::stat(kits::Keychain::path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Every recorded side effect, its summary and each detail value, is searched for the token
    // text, so any record that named the token fails here.
    for (const auto& effect : ui::testing::recorded()) {
        EXPECT_EQ(effect.summary.find("secretToken"), std::string::npos);
        for (const auto& [key, value] : effect.details)
            EXPECT_EQ(value.description().find("secretToken"), std::string::npos);
    }
}

TEST_F(UserWeiboInformationTest, OnlyTokenUserAndExpiryTogetherAreWritten) {
    UserWeiboInformation record;
    record.setAccessTokenKey("t");
    record.setUserIDKey("1");
    // Without an expiry the record refuses to save and writes nothing, not even the keychain file,
    // as the next two checks show.
    EXPECT_FALSE(record.save());  // no expiry
    EXPECT_EQ(storedItemCount(), 0u);
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExistsAtPath(kits::Keychain::path()));

    // The usual first save after a login: no profile yet. The three are stored, the answer is still NO.
    record.setExpirationDateKey(inOneDay());
    // With token, user and expiry but no profile, save() still answers false, yet the three items
    // are stored and a fresh read counts as logged in.
    EXPECT_FALSE(record.save());
    EXPECT_EQ(storedItemCount(), 3u);
    UserWeiboInformation again;
    again.read();
    EXPECT_TRUE(again.isLoggedIn());
    EXPECT_FALSE(again.screenName());
}

// The six items go to the keychain in one write: a write that fails (a full disk) leaves the record stored
// before whole, never a new token beside the old account, and the same holds for a logout.
TEST_F(UserWeiboInformationTest, TheRecordIsWrittenAndWipedWholeOrNotAtAll) {
    UserWeiboInformation before;
    fillAll(before, inOneDay());
    ASSERT_TRUE(before.save());
    // Snapshots all six items as optional strings, so comparing two snapshots tells whether any
    // item changed, appeared or vanished.
    auto storedItems = [] {
        std::vector<std::optional<std::string>> items;
        for (const char* item : kItems)
            items.push_back(kits::Keychain::read(item, "HXSinaWeiboDataProcessing"));
        return items;
    };
    const auto stored = storedItems();

    UserWeiboInformation after;
    after.setAccessTokenKey("2.00otherToken");
    after.setUserIDKey("2000000002");
    after.setExpirationDateKey(inOneDay().dateByAddingTimeInterval(3600));
    after.setScreenName("另一个账号");
    after.setIconURL("http://127.0.0.1/other.png");
    after.setUserDescription("男");
    // Exactly one file write fails; since the whole record goes out in that one write, the six
    // earlier items must stay as they were.
    ns::testing::failNextFileWrites(1);
    EXPECT_FALSE(after.save());
    EXPECT_EQ(storedItems(), stored);

    // The same single failing write for loginOut: the wipe fails as a whole and the earlier record
    // stays readable.
    ns::testing::failNextFileWrites(1);
    after.loginOut();
    EXPECT_EQ(storedItems(), stored);

    UserWeiboInformation again;
    again.read();
    EXPECT_EQ(again.accessTokenKey(), "2.00secretToken");
    EXPECT_EQ(again.userIDKey(), "1000000001");
    EXPECT_TRUE(again.isAuthValid());
}

TEST_F(UserWeiboInformationTest, AnIncompleteRecordLogsOutOnceThenAnswersQuietly) {
    UserWeiboInformation full;
    fillAll(full, inOneDay());
    ASSERT_TRUE(full.save());
    // Removing only the user id leaves a record that lacks one of its three required items.
    ASSERT_TRUE(kits::Keychain::remove("kHXSinaWBShareService_userId", "HXSinaWeiboDataProcessing"));
    // An icon cached in user defaults, which the logout must drop as well.
    ns::UserDefaults::standard().setObject(ns::Value(ns::dataFromString("png")), "weiboIcon");

    UserWeiboInformation record;
    record.read();
    // On the incomplete record, isAuthValid logs out. It wipes every keychain item and the cached
    // icon, clears the in-memory fields and posts one logout with no object.
    EXPECT_FALSE(record.isAuthValid());
    EXPECT_EQ(storedItemCount(), 0u);
    EXPECT_FALSE(record.accessTokenKey());
    EXPECT_FALSE(record.screenName());
    EXPECT_FALSE(ns::UserDefaults::standard().dataForKey("weiboIcon"));
    EXPECT_EQ(logouts, (std::vector<const void*>{nullptr}));

    // Asked again, the now empty record answers false without posting a second logout.
    EXPECT_FALSE(record.isAuthValid());
    EXPECT_EQ(logouts.size(), 1u);
}

TEST_F(UserWeiboInformationTest, TheExpiryIsStrict) {
    UserWeiboInformation record;
    fillAll(record, ns::Date::now().dateByAddingTimeInterval(60));
    ASSERT_TRUE(record.save());
    // Moves the manual clock 60 s forward, so now equals the expiry exactly.
    ns::testing::advance(60);
    EXPECT_TRUE(record.isAuthValid());  // expiring exactly now is not yet expired
    EXPECT_TRUE(logouts.empty());
    // One second past the expiry the record is invalid, and that same call logs out: it posts one
    // notification and wipes all six items.
    ns::testing::manualClock().setNow(ns::Date::now().timeIntervalSince1970() + 1);
    EXPECT_FALSE(record.isAuthValid());
    EXPECT_EQ(logouts.size(), 1u);
    EXPECT_EQ(storedItemCount(), 0u);
}

TEST_F(UserWeiboInformationTest, LoggingOutAnEmptyRecordStillDropsTheIcon) {
    ns::UserDefaults::standard().setObject(ns::Value(ns::dataFromString("png")), "weiboIcon");
    UserWeiboInformation record;
    // Logging out with nothing stored still removes the cached icon, and it posts nothing.
    record.loginOut();
    EXPECT_FALSE(ns::UserDefaults::standard().dataForKey("weiboIcon"));
    EXPECT_EQ(storedItemCount(), 0u);
    EXPECT_FALSE(record.isAuthValid());
    EXPECT_TRUE(logouts.empty());  // no token, nothing to announce
}

TEST_F(UserWeiboInformationTest, TheExpiryTextFollowsTheDeviceZone) {
    // Replaces the bundle settings with the shared services settings plus a platform time zone, so
    // later saves and reads use that zone.
    auto zoned = [](const char* zone) {
        ns::Dictionary platform{{"timeZone", zone}};
        ns::Bundle::setSettingsOverride(
            ns::Value(ns::Dictionary{{"services", shareServicesSettings()}, {"platform", platform}}));
    };
    zoned("Asia/Shanghai");
    UserWeiboInformation record;
    const ns::Date expiry(ns::testing::ManualClock::defaultStart + 86400);
    fillAll(record, expiry);
    ASSERT_TRUE(record.save());
    // The expiry is written as wall-clock text in the device zone, with no offset; here that is
    // Shanghai time one day after the clock's start.
    EXPECT_EQ(kits::Keychain::read("kHXSinaWBShareService_expire", "HXSinaWeiboDataProcessing"),
              "2014-01-02 08:00:00");
    zoned("UTC");
    UserWeiboInformation again;
    again.read();
    ASSERT_TRUE(again.expirationDateKey());
    // Under UTC the same text is taken as UTC wall time. 08:00 read in UTC falls 8 hours after
    // 08:00 in Shanghai, hence 8 * 3600 s.
    EXPECT_EQ(again.expirationDateKey()->timeIntervalSinceDate(expiry), 8 * 3600);
}

TEST_F(UserWeiboInformationTest, TheSmallRecordKeepsTokenUserAndExpiryUnderItsOwnService) {
    HXSinaWeiboAuthorization authorization;
    // The smaller authorization record refuses a save without a user id.
    EXPECT_FALSE(authorization.saveAccessToken("t", std::nullopt, inOneDay()));
    EXPECT_TRUE(authorization.saveAccessToken("t", "1", inOneDay()));
    // It writes under its own service, "HXSinaWeiboAuthorization", so the six items of the larger
    // record stay absent.
    EXPECT_EQ(kits::Keychain::read("kHXSinaWBShareService_accessToken", "HXSinaWeiboAuthorization"), "t");
    EXPECT_EQ(storedItemCount(), 0u);  // the big record's service is untouched
    HXSinaWeiboAuthorization again;
    EXPECT_EQ(again.userId(), "1");
    // logout answers true when it deleted something and false when nothing was left, as the second
    // call shows.
    EXPECT_TRUE(again.logout());
    EXPECT_FALSE(again.accessToken());
    EXPECT_FALSE(again.logout());  // nothing left to delete
}

}  // namespace
