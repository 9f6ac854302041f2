// The account record and its store: utemp.plist across restarts, uid and login state, merge and local logout.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Account/User.h"
#include "Account/UserManager.h"
#include "Account/UserParser.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/Sandbox.h"
#include "Model/AccountIdentity.h"
#include "Model/CacheManager.h"
#include "support/TempDir.h"

namespace {

using Text = std::optional<std::string>;

// Parses the text. A parse failure yields a default ns::Value instead of an error, so bad input
// reaches the code under test as an empty value.
ns::Value json(std::string_view text) {
    return ns::JSONSerialization::JSONObjectWithData(text).value_or(ns::Value());
}

// Reads a whole reply file from the fixtures replies directory. A missing file gives empty text,
// and so a default value.
ns::Value fixture(const std::string& name) {
    std::ifstream in(std::string(DQ_FIXTURES_DIR) + "/replies/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return json(text.str());
}

// Builds a user carrying only the given id, which may be absent or empty.
UserPtr userWithId(Text id) {
    auto user = std::make_shared<User>();
    user->setUserId(std::move(id));
    return user;
}

class UserManagerTest : public ::testing::Test {
protected:
    // The home directory is a temporary one, and the user directory is created so the archive has
    // a folder to be written into.
    void SetUp() override {
        ns::setHomeDirectory(home.path());
        ns::FileManager::defaultManager().createDirectoryAtPath(CacheManager::userPath(), true);
    }
    // Waiting for queued writes here keeps an archive write from running after the test is over.
    void TearDown() override { waitForWrites(); }

    // Archive writes and removals run on the cache I/O queue; an empty task behind them marks them done.
    static void waitForWrites() {
        CacheManager::cacheIOQueue()->sync([] {});
    }
    static bool archiveExists() {
        return ns::FileManager::defaultManager().fileExistsAtPath(UserManager::userArchivePath());
    }

    // A new process: a fresh manager loading what the last one stored.
    static std::shared_ptr<UserManager> restarted() {
        // Waiting first makes the new manager read the last saved file and not an earlier state of
        // it.
        waitForWrites();
        auto manager = std::make_shared<UserManager>();
        manager->loadUserData();
        return manager;
    }

    testing_support::TempDir home;
};

TEST_F(UserManagerTest, FirstStartIsLoggedOutWithUidZero) {
    auto manager = restarted();
    // With no archive, loading gives an empty user, not a null one. It is logged out with uid "0",
    // and loading alone writes no file.
    ASSERT_TRUE(manager->user());
    EXPECT_EQ(manager->user()->userId(), std::nullopt);
    EXPECT_FALSE(manager->isUserLogin());
    EXPECT_FALSE(manager->hasUserInfo());
    EXPECT_EQ(manager->uid(), "0");
    waitForWrites();
    EXPECT_FALSE(archiveExists());
}

TEST_F(UserManagerTest, OnlyANonEmptyUserIdIsLoggedIn) {
    struct Case {
        UserPtr user;
        bool loggedIn;
        std::string uid;
    };
    // A null user, an absent id and an empty id are all logged out with uid "0". Only "10001"
    // counts as logged in.
    const Case cases[] = {
        {nullptr, false, "0"},
        {userWithId(std::nullopt), false, "0"},
        {userWithId(""), false, "0"},
        {userWithId("10001"), true, "10001"},
    };
    UserManager manager;
    for (const Case& c : cases) {
        manager.setUser(c.user);
        EXPECT_EQ(manager.isUserLogin(), c.loggedIn);
        EXPECT_EQ(manager.uid(), c.uid);
    }
}

TEST_F(UserManagerTest, LoggedInUserSurvivesARestartWithoutPasswordOrToken) {
    UserParser parser;
    UserPtr user = parser.parseLoginData(fixture("login_reply.json"));
    ASSERT_TRUE(user);
    // The password is set just before the save, so its absence after the restart shows it was left
    // out of the archive.
    user->setPassword("secret");
    auto manager = restarted();
    manager->updateUser(user);

    // A second restart reads the record the first manager saved, with every profile field intact.
    auto next = restarted();
    ASSERT_TRUE(next->isUserLogin());
    EXPECT_EQ(next->uid(), "42");
    const UserPtr loaded = next->user();
    EXPECT_EQ(loaded->userName(), Text("demo"));
    EXPECT_EQ(loaded->email(), Text("demo@example.com"));
    EXPECT_EQ(loaded->gender(), Text("女"));
    EXPECT_EQ(loaded->age(), Text("26"));
    EXPECT_EQ(loaded->lastName(), Text("李"));
    EXPECT_EQ(loaded->job(), Text("教师"));
    EXPECT_EQ(loaded->sign(), Text("每天学一句新话。"));
    EXPECT_EQ(loaded->avatar(), Text("http://h/avatar/user-42.png"));
    EXPECT_EQ(loaded->city(), Text("西宁"));
    EXPECT_EQ(loaded->tel(), Text("13800000001"));
    EXPECT_EQ(loaded->thirdUserId(), Text("ext-0003"));
    EXPECT_EQ(loaded->thirdType(), Text("3"));
    // Neither secret reaches the disk.
    EXPECT_EQ(loaded->password(), std::nullopt);
    EXPECT_EQ(loaded->thirdToken(), std::nullopt);
}

// An archive written by an older build that still stored the external token.
class UserWithStoredToken : public User {
public:
    // Writes the usual fields, then adds a token under the key DQUserThirdToken, producing an
    // archive that holds a token.
    void encodeWithCoder(ns::KeyedArchiver& coder) const override {
        User::encodeWithCoder(coder);
        coder.encodeObject(ns::Value("old-token"), "DQUserThirdToken");
    }
};

TEST_F(UserManagerTest, AStoredTokenIsReadButNeverWrittenAgain) {
    auto old = std::make_shared<UserWithStoredToken>();
    old->setUserId("7");
    // The archive is written straight to the user archive path, without going through the manager.
    ASSERT_TRUE(ns::KeyedArchiver::archiveRootObject(ns::Value(old), UserManager::userArchivePath()));

    auto manager = restarted();
    EXPECT_EQ(manager->user()->thirdToken(), Text("old-token"));
    // Loading still reads the token, but saving writes the record without it, so the next restart
    // has none.
    manager->saveUserData();
    EXPECT_EQ(restarted()->user()->thirdToken(), std::nullopt);
}

TEST_F(UserManagerTest, DamagedArchiveStartsLoggedOut) {
    // A file that is not an archive loads as a non-null, logged-out user.
    std::ofstream(UserManager::userArchivePath()) << "not an archive";
    auto manager = restarted();
    ASSERT_TRUE(manager->user());
    EXPECT_FALSE(manager->isUserLogin());
}

TEST_F(UserManagerTest, LogoutRemovesTheRecordEvenWithASaveStillQueued) {
    auto manager = restarted();
    manager->updateUser(userWithId("10001"));
    // No wait: the save is still queued when the logout comes.
    manager->loginOut();
    // After logout the user is null, unlike a first start, which gives an empty user.
    EXPECT_EQ(manager->user(), nullptr);
    EXPECT_FALSE(manager->isUserLogin());
    EXPECT_EQ(manager->uid(), "0");
    waitForWrites();
    // The queued save and the removal both run on the cache I/O queue, and after both the file is
    // absent.
    EXPECT_FALSE(archiveExists());
    EXPECT_FALSE(restarted()->isUserLogin());

    // Logged out, a profile merge has nothing to change and writes nothing.
    auto edited = userWithId("99");
    edited->setUserName("someone");
    manager->updateUserInfo(edited);
    EXPECT_EQ(manager->user(), nullptr);
    waitForWrites();
    EXPECT_FALSE(archiveExists());

    // A new login saves again, and a restart finds the new uid.
    manager->updateUser(userWithId("10002"));
    EXPECT_EQ(restarted()->uid(), "10002");
}

TEST_F(UserManagerTest, UpdatingWithNoUserLogsOutInMemoryButKeepsTheFile) {
    auto manager = restarted();
    manager->updateUser(userWithId("10001"));
    // A null user clears only the in-memory record. The file is left as it was, so a restart still
    // reads 10001.
    manager->updateUser(nullptr);
    EXPECT_FALSE(manager->isUserLogin());
    EXPECT_EQ(restarted()->uid(), "10001");
}

TEST_F(UserManagerTest, ProfileMergeTakesTheEightProfileFieldsOnly) {
    auto manager = restarted();
    auto current = userWithId("10001");
    current->setUserName("demo");
    current->setGender("男");
    current->setEmail("old@example.com");
    current->setAvatar("http://h/avatar/old.png");
    current->setTel("13800000001");
    current->setThirdUserId("ext-1");
    current->setThirdType("2");
    manager->updateUser(current);

    auto edited = userWithId("999");
    edited->setUserName("新名字");
    edited->setAge("30");
    edited->setCity("北京");
    edited->setLastName("王");
    edited->setJob("医生");
    edited->setSign("你好");
    edited->setAvatar("http://h/avatar/new.png");
    edited->setTel("13900000000");
    // gender and email are absent in the edit: the merge clears them.
    manager->updateUserInfo(edited);

    // The same values must hold both in memory and after a restart.
    for (const UserPtr& user : {manager->user(), restarted()->user()}) {
        EXPECT_EQ(user->userId(), Text("10001"));
        EXPECT_EQ(user->userName(), Text("新名字"));
        EXPECT_EQ(user->gender(), std::nullopt);
        EXPECT_EQ(user->age(), Text("30"));
        EXPECT_EQ(user->city(), Text("北京"));
        EXPECT_EQ(user->lastName(), Text("王"));
        EXPECT_EQ(user->job(), Text("医生"));
        EXPECT_EQ(user->email(), std::nullopt);
        EXPECT_EQ(user->sign(), Text("你好"));
        EXPECT_EQ(user->avatar(), Text("http://h/avatar/old.png"));
        EXPECT_EQ(user->tel(), Text("13800000001"));
        EXPECT_EQ(user->thirdUserId(), Text("ext-1"));
        EXPECT_EQ(user->thirdType(), Text("2"));
    }
    // A record already handed out to a reader is not changed under it.
    EXPECT_EQ(current->userName(), Text("demo"));
}

TEST_F(UserManagerTest, SharedManagerAnswersTheDataManagersUserId) {
    auto manager = UserManager::shareManager();
    manager->updateUser(userWithId("10001"));
    // AccountIdentity::uid follows the shared manager, falling back to "0" after logout.
    EXPECT_EQ(AccountIdentity::uid(), "10001");
    manager->loginOut();
    EXPECT_EQ(AccountIdentity::uid(), "0");
}

TEST(User, DisplayNameFallsBackToThePhoneNumber) {
    struct Case {
        Text name, tel, expected;
    };
    // The name is used when it is non-empty; otherwise the phone number. With neither, the result
    // is absent.
    const Case cases[] = {
        {"demo", "138", "demo"},
        {"", "138", "138"},
        {std::nullopt, "138", "138"},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        User user;
        user.setUserName(c.name);
        user.setTel(c.tel);
        EXPECT_EQ(user.displayName(), c.expected);
    }
}

TEST(UserParser, LoginAndProfileRepliesFillTheirFields) {
    UserParser login;
    // A numeric id in the login reply becomes the text "42", and the external token and type are
    // filled.
    const UserPtr loggedIn = login.parseLoginData(fixture("login_reply.json"));
    ASSERT_TRUE(loggedIn);
    EXPECT_EQ(loggedIn->userId(), Text("42"));  // a number arrives as its decimal digits
    EXPECT_EQ(loggedIn->thirdToken(), Text("demo-token-0003"));
    EXPECT_EQ(loggedIn->thirdType(), Text("3"));

    UserParser profile;
    // Parsed as a profile, the same reply fills the name but none of the three external fields.
    const UserPtr fetched = profile.parseRegisterData(fixture("login_reply.json"));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->userName(), Text("demo"));
    EXPECT_EQ(fetched->thirdUserId(), std::nullopt);
    EXPECT_EQ(fetched->thirdToken(), std::nullopt);
    EXPECT_EQ(fetched->thirdType(), std::nullopt);

    UserParser empty;
    // RESULT 0 with no user yields a non-null user with no id.
    const UserPtr blank = empty.parseRegisterData(json(R"({"RESULT":0})"));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->userId(), std::nullopt);

    // A non-zero RESULT, a user that is an array, an id that is an object, and a top-level array
    // each give null and set hasError. A fresh parser per input keeps each error flag separate.
    for (const char* bad : {R"({"RESULT":1,"user":{"id":1}})", R"({"RESULT":0,"user":[{"id":1}]})",
                            R"({"RESULT":0,"user":{"id":{"x":1}}})", R"([])"}) {
        UserParser parser;
        EXPECT_EQ(parser.parseLoginData(json(bad)), nullptr) << bad;
        EXPECT_TRUE(parser.hasError()) << bad;
    }
}

}  // namespace
