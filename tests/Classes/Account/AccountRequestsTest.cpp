// The account requests against the demo server: what each one sends, the notification it ends in with its
// exact userInfo, and the changes of the current user and its archive.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <regex>

#include "AccountFixture.h"
#include "Core/HXNetworkImageCache.h"
#include "Foundation/WorkInFlight.h"
#include "Model/NotificationVocabulary.h"
#include "Render/Image.h"

namespace {

using account_testing::AccountFixture;

using AccountRequestsTest = AccountFixture;

// Gathers a dictionary's keys into a sorted set, so tests can compare a userInfo's or a request's
// exact key set regardless of order; an empty dictionary gives an empty set.
std::set<std::string> keysOf(const ns::Dictionary& dictionary) {
    std::set<std::string> keys;
    for (const auto& [key, value] : dictionary) keys.insert(key);
    return keys;
}

// An opaque one-colour picture of the given size; later tests check the size, for example a 60 by
// 40 picture must come back as an icon 60 wide.
ui::ImagePtr solidPicture(double width, double height) {
    return ui::Image::solidColorImage(ui::Color(0.2, 0.5, 0.8, 1), {width, height});
}

// The demo server answers demo and demo123 itself. The notification must carry exactly three keys:
// the status, the result and the user record.
TEST_F(AccountRequestsTest, PasswordLoginAnnouncesTheRecordWithoutStoringIt) {
    UserManager::shareManager()->loginWithUserName(std::string("demo"), std::string("demo123"));
    const ns::Notification* done = waitFor(UserLogin_Notification);
    ASSERT_TRUE(done);
    EXPECT_EQ(keysOf(done->userInfo),
              (std::set<std::string>{"http_responsecode", "receive_result", "furtherKey_UserData"}));
    EXPECT_EQ(done->userInfo["http_responsecode"].text(), "200");
    EXPECT_EQ(done->userInfo["receive_result"].text(), "data_correct");
    auto user = done->userInfo[furtherKey_UserData].objectAs<User>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId(), "10001");
    EXPECT_EQ(user->tel(), "13800000001");
    EXPECT_FALSE(UserManager::shareManager()->isUserLogin()) << "the login screen stores the record";

    // lastFields keeps the last matching request, so these are the fields of the login just made;
    // the password is sent as typed, with no hashing.
    const ns::Dictionary fields = lastFields("mavelotte/login.json");
    EXPECT_EQ(keysOf(fields), (std::set<std::string>{"NAME", "PASSWORD", "FROM"}));
    EXPECT_EQ(fields["PASSWORD"].text(), "demo123");
}

// Every way a login can fail, with the userInfo it must end in: never a record.
TEST_F(AccountRequestsTest, FailedLoginsCarryNoRecord) {
    // Without a reply, the demo server answers on its own. status is the text expected under
    // http_responsecode; result is the expected receive_result text, with nullopt where none is
    // expected.
    struct Case {
        const char* what;
        std::optional<demo::ScriptedReply> reply;  // none: the server's own answer
        const char* status;
        std::optional<std::string> result;
    };
    // Builds a reply that sets only the body; the other ScriptedReply fields keep their defaults.
    auto json = [](std::string body) {
        demo::ScriptedReply reply;
        reply.body = std::move(body);
        return reply;
    };
    // Three failures that go past JSON parsing: an HTML body with status 200, a 500 with no body,
    // and a dropped connection, which must be reported as status "0".
    demo::ScriptedReply notJson;
    notJson.contentType = "text/html";
    notJson.body = "<html>busy</html>";
    demo::ScriptedReply serverError;
    serverError.status = 500;
    demo::ScriptedReply dropped;
    dropped.drop = true;
    const Case cases[] = {
        {"wrong password", std::nullopt, "200", "data_error"},
        {"RESULT 0 without a user", json(R"({"RESULT":0})"), "200", "data_error"},
        {"RESULT 0 with a user without id", json(R"({"RESULT":0,"user":{"name":"x"}})"), "200", "data_error"},
        {"RESULT 0 with a user that is no object", json(R"({"RESULT":0,"user":"10001"})"), "200",
         "data_error"},
        {"RESULT as text", json(R"({"RESULT":"1","user":{"id":1}})"), "200", "data_error"},
        {"a body that is no JSON", notJson, "200", std::nullopt},
        {"status 500", serverError, "500", std::nullopt},
        {"the connection dropped", dropped, "0", std::nullopt},
    };
    // posted is never cleared here, so the nth case waits until n login notifications exist and
    // reads the last one; for example, the third case waits for three.
    std::size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scripts the answer to the next login request; the first case has none and gets the
        // server's real refusal of the wrong password.
        if (c.reply) server->pushReply("mavelotte/login.json", *c.reply);
        UserManager::shareManager()->loginWithUserName(std::string("demo"), std::string("wrong"));
        const ns::Notification* done = waitFor(UserLogin_Notification, ++count);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->userInfo["http_responsecode"].text(), c.status);
        EXPECT_EQ(done->userInfo["receive_result"].text(), c.result);
        // Whatever the failure, the notification must not carry a user record.
        EXPECT_TRUE(done->userInfo[furtherKey_UserData].isMissing());
    }
}

// With the server stopped, no HTTP answer exists. The userInfo must hold only http_responsecode,
// set to "0", and no result key.
TEST_F(AccountRequestsTest, LoginWithTheServerDownAnnouncesStatusZero) {
    server->stop();
    UserManager::shareManager()->loginWithUserName(std::string("demo"), std::string("demo123"));
    const ns::Notification* done = waitFor(UserLogin_Notification);
    ASSERT_TRUE(done);
    EXPECT_EQ(keysOf(done->userInfo), std::set<std::string>{"http_responsecode"});
    EXPECT_EQ(done->userInfo["http_responsecode"].text(), "0");
}

TEST_F(AccountRequestsTest, OutsizedAndUnusualEntriesEndInAnAnswer) {
    // 10,000 characters make a request line longer than the server takes: a failed request, never a record.
    UserManager::shareManager()->loginWithUserName(std::string(10000, 'x'), std::string("pw"));
    const ns::Notification* tooLong = waitFor(UserLogin_Notification);
    ASSERT_TRUE(tooLong);
    // Only "not 200" is required; the exact failing status is left open.
    EXPECT_NE(tooLong->userInfo["http_responsecode"].text(), "200");
    EXPECT_TRUE(tooLong->userInfo["receive_result"].isMissing());

    // An emoji nickname and a phone number with a letter travel as typed.
    UserManager::shareManager()->registerWithUserName(std::string("小鹿🦌"), std::string("pw"),
                                                      std::string("1380000000a"));
    // The registration succeeds, and the server's logged fields show the name and phone unchanged
    // byte for byte.
    const ns::Notification* made = waitFor(UserRegister_Notification);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->userInfo["receive_result"].text(), "data_correct");
    const ns::Dictionary fields = lastFields("mavelotte/addUser.json");
    EXPECT_EQ(fields["NAME"].text(), "小鹿🦌");
    EXPECT_EQ(fields["TEL"].text(), "1380000000a");
}

// Logs in with an external account id, token and type "3". The record returned must carry that id
// as thirdUserId.
TEST_F(AccountRequestsTest, ExternalLoginSendsTheAccountAndTheDeviceId) {
    UserManager::shareManager()->loginWithUserId(std::string("ext-0003"), std::string("tok"),
                                                 std::string("3"));
    const ns::Notification* done = waitFor(UserLogin_Notification);
    ASSERT_TRUE(done);
    auto user = done->userInfo[furtherKey_UserData].objectAs<User>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->thirdUserId(), "ext-0003");
    // Besides the three arguments, the request carries the device UUID and FROM, giving exactly
    // five fields.
    EXPECT_EQ(keysOf(lastFields("mavelotte/login3.json")),
              (std::set<std::string>{"OPENID", "TOKEN", "THIRDTYPE", "UUID", "FROM"}));
}

// The demo server already has this phone for user 10001, the number seen in the first login test,
// so the first registration is refused without a record.
TEST_F(AccountRequestsTest, RegistrationRefusesATakenPhoneAndAcceptsANewOne) {
    auto manager = UserManager::shareManager();
    manager->registerWithUserName(std::string("someone"), std::string("pw"), std::string("13800000001"));
    const ns::Notification* taken = waitFor(UserRegister_Notification);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->userInfo["receive_result"].text(), "data_error");
    EXPECT_TRUE(taken->userInfo[furtherKey_UserData].isMissing());

    manager->registerWithUserName(std::string("newuser"), std::string("pw"), std::string("13800000002"));
    // Waits for a count of 2, because the refused registration's notification is still in posted.
    const ns::Notification* made = waitFor(UserRegister_Notification, 2);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->userInfo["http_responsecode"].text(), "200");
    EXPECT_EQ(made->userInfo["receive_result"].text(), "data_correct");
    auto user = made->userInfo[furtherKey_UserData].objectAs<User>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId(), "10002");
    EXPECT_EQ(user->thirdUserId(), std::nullopt) << "registration replies carry no external account";
    EXPECT_EQ(keysOf(lastFields("mavelotte/addUser.json")),
              (std::set<std::string>{"NAME", "PASSWORD", "UUID", "TEL", "FROM"}));
}

TEST_F(AccountRequestsTest, VerifyCodeRepliesCarryTheCodeOrTheServersText) {
    // tel is sent and echoed back; scripted, when set, replaces the server's answer; code and
    // result are the texts expected under the verify-code and result keys.
    struct Case {
        const char* tel;
        std::optional<std::string> scripted;
        std::optional<std::string> code;
        std::optional<std::string> result;
    };
    // The cases cover four answers. A new number gets the server's code and data_correct. A
    // registered number gets the server's own message as the result and no code. RESULT 1 gives
    // neither. RESULT 0 with a CODE passes that code through.
    const Case cases[] = {
        {"13800000009", std::nullopt, "246810", "data_correct"},
        {"13800000001", std::nullopt, std::nullopt, "该手机号已注册"},
        {"13800000009", R"({"RESULT":1})", std::nullopt, std::nullopt},
        {"13800000009", R"({"RESULT":0,"CODE":"1234"})", "1234", "data_correct"},
    };
    std::size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tel);
        if (c.scripted) {
            demo::ScriptedReply reply;
            reply.body = *c.scripted;
            server->pushReply("mavelotte/sms.json", reply);
        }
        // The first argument is the code parameter; the final check shows it never reaches the
        // server.
        UserManager::shareManager()->sendVerifyCode(std::string("000000"), std::string(c.tel));
        const ns::Notification* done = waitFor(UserVerifyCode_Notification, ++count);
        ASSERT_TRUE(done);
        // Every case reports status 200, including refusals; a refusal shows only in the result
        // and the missing code.
        EXPECT_EQ(done->userInfo["http_responsecode"].text(), "200");
        EXPECT_EQ(done->userInfo[furtherKey_UserTel].text(), c.tel);
        EXPECT_EQ(done->userInfo[furtherKey_UserVerifyCode].text(), c.code);
        EXPECT_EQ(done->userInfo["receive_result"].text(), c.result);
    }
    EXPECT_EQ(keysOf(lastFields("mavelotte/sms.json")), (std::set<std::string>{"TEL", "UUID", "FROM"}))
        << "the code argument is not sent";
}

TEST_F(AccountRequestsTest, ProfileUpdateMergesBeforeItIsAnnounced) {
    logIn("10001");
    auto edited = std::make_shared<User>();
    edited->setUserName("新名字");
    edited->setCity("西宁");
    std::optional<std::string> nameSeen;
    // The observer reads the current user's name when the notification fires. Seeing the new name
    // proves the edit was merged into the stored record before the announcement.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        UserUploadInfo_Notification, nullptr, nullptr,
        [&](const ns::Notification&) { nameSeen = UserManager::shareManager()->user()->userName(); });
    UserManager::shareManager()->uploadUserInfo(edited);
    const ns::Notification* done = waitFor(UserUploadInfo_Notification);
    ns::NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->userInfo["receive_result"].text(), "data_correct");
    // The userInfo carries the very object passed in, so this compares pointers, not values.
    EXPECT_EQ(done->userInfo[furtherKey_UserData].objectAs<User>(), edited);
    EXPECT_EQ(nameSeen, "新名字");
    const auto user = UserManager::shareManager()->user();
    // The merged record keeps the id from logIn and leaves the email unset, because the edit had
    // none.
    EXPECT_EQ(user->userId(), "10001");
    EXPECT_EQ(user->email(), std::nullopt);
    const ns::Dictionary fields = lastFields("mavelotte/updateUser.json");
    // The city travels as AREA. Unset fields such as email are not sent, so only the envelope
    // keys, USER_ID, NAME and AREA remain.
    EXPECT_EQ(keysOf(fields), (std::set<std::string>{"UUID", "USER_ID", "FROM", "NAME", "AREA"}))
        << "an empty field is left out";

    // A RESULT 1 answer to a second edit must give data_error and leave the name from the first
    // edit in place.
    demo::ScriptedReply refused;
    refused.body = R"({"RESULT":1})";
    server->pushReply("mavelotte/updateUser.json", refused);
    auto again = std::make_shared<User>();
    again->setUserName("不会保存");
    UserManager::shareManager()->uploadUserInfo(again);
    const ns::Notification* failed = waitFor(UserUploadInfo_Notification, 2);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->userInfo["receive_result"].text(), "data_error");
    EXPECT_EQ(UserManager::shareManager()->user()->userName(), "新名字");
}

TEST_F(AccountRequestsTest, ProfileFetchReplacesTheRecordOrReportsAMissingUser) {
    // The stale record has a third token. A successful fetch replaces the whole record rather than
    // merging into it, so the server's email appears and the token is gone.
    auto stale = std::make_shared<User>();
    stale->setUserId("10001");
    stale->setThirdToken("secret");
    UserManager::shareManager()->updateUser(stale);
    UserManager::shareManager()->getUserInfoFromNet();
    const ns::Notification* fetched = waitFor(UserManagerDidGetUserInfoSuccess);
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->userInfo.empty());
    EXPECT_EQ(UserManager::shareManager()->user()->email(), "demo@example.com");
    EXPECT_EQ(UserManager::shareManager()->user()->thirdToken(), std::nullopt);

    // User 999 is unknown to the demo server. The fetch ends in the failure notification with
    // status 200 only, and the stored record stays as it was.
    logIn("999");
    UserManager::shareManager()->getUserInfoFromNet();
    const ns::Notification* missing = waitFor(UserManagerDidGetUserInfoFailed);
    ASSERT_TRUE(missing);
    EXPECT_EQ(keysOf(missing->userInfo), std::set<std::string>{"http_responsecode"});
    EXPECT_EQ(missing->userInfo["http_responsecode"].text(), "200");
    EXPECT_EQ(UserManager::shareManager()->user()->userId(), "999")
        << "a failed fetch keeps the stored record";
}

TEST_F(AccountRequestsTest, AProfileArrivingAfterALogoutIsDropped) {
    logIn("10001");
    demo::ScriptedReply held;
    // The server holds this reply until the "logout" gate opens. Spinning until it is held
    // guarantees the request reached the server before the logout.
    held.holdUntil = "logout";
    held.body = R"({"RESULT":0,"user":{"id":10001}})";
    server->pushReply("mavelotte/getUser.json", held);
    UserManager::shareManager()->getUserInfoFromNet();
    ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("logout") == 1; }));
    UserManager::shareManager()->loginOut();
    server->openGate("logout");
    // The key disappearing from the core's registry means the fetch ended. runUntilIdle then
    // drains main, so any notification it would post has already arrived.
    ASSERT_TRUE(ns::testing::spinUntil(
        [&] { return !CoreDunMar::sharedCore()->requestForKey(RequestKeyGetUserInfo); }));
    ns::testing::runUntilIdle();
    EXPECT_EQ(countOf(UserManagerDidGetUserInfoSuccess) + countOf(UserManagerDidGetUserInfoFailed), 0u);
    EXPECT_FALSE(UserManager::shareManager()->isUserLogin());
}

// Two login taps in quick succession: the first tap's answer was already on its way when the second was
// registered. Its end must leave the second one registered, so that it can still be cancelled.
TEST_F(AccountRequestsTest, AnOlderLoginEndingLateLeavesTheNewerOneRegistered) {
    auto core = CoreDunMar::sharedCore();
    auto manager = UserManager::shareManager();
    // Both logins get held replies with the same settings, copied from first, and differ only in
    // their gate. Each is released separately.
    demo::ScriptedReply first;
    first.holdUntil = "first";
    first.pass = true;
    server->pushReply("mavelotte/login.json", first);
    demo::ScriptedReply second = first;
    second.holdUntil = "second";
    server->pushReply("mavelotte/login.json", second);

    // loginToNetWithUserName returns the request it registered, so it can be compared with what
    // the core holds under the login key.
    const auto older = manager->loginToNetWithUserName(std::string("demo"), std::string("demo123"));
    ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("first") == 1; }));
    ASSERT_EQ(core->requestForKey(RequestKeyUserLogin), older);

    // The registry waits while the second tap registers and the first answer arrives, so the older request's
    // removal comes after the newer registration, whatever the threads do.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    // This block parks the registry queue until release is set. Whatever the network threads do,
    // the newer registration and the older removal queue up behind it in that order.
    core->registryQueue()->async([&] {
        std::unique_lock lock(mutex);
        // The predicate form returns at once if release was already set, and it ignores spurious
        // wake-ups.
        released.wait(lock, [&] { return release; });
    });
    const auto newer = manager->loginToNetWithUserName(std::string("demo"), std::string("demo123"));
    ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("second") == 1; }));
    server->openGate("first");
    // The older request's block has returned: its removal is queued behind the newer registration.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return older->hasDeliveredResult() && !older->operation(); }));
    {
        // release is set under the mutex so the parked block cannot miss it between its check and
        // its wait; notify_all then wakes it.
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();

    // Once the queue has run both steps, the older request's removal must not have removed the
    // newer entry under the shared key.
    EXPECT_EQ(core->requestForKey(RequestKeyUserLogin), newer);
    ASSERT_TRUE(waitFor(UserLogin_Notification));
    // Cancelling through the key reaches the newer request only because it is still registered;
    // afterwards the key is empty and the operation gone.
    core->cancelRequestForKey(std::string(RequestKeyUserLogin));
    EXPECT_EQ(core->requestForKey(RequestKeyUserLogin), nullptr);
    EXPECT_FALSE(newer->operation()) << "the newer login was cancelled";
    server->openGate("second");
    // The released answer, had its transfer still been running, would have been announced by now.
    ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    // The single notification is the older login's; the cancelled newer one adds none.
    EXPECT_EQ(countOf(UserLogin_Notification), 1u) << "a cancelled login announces nothing";
}

// A profile fetch or an avatar upload sent for one user, answered after he logged out and another logged in:
// the answer is dropped, and the second user's record and archive stay his.
TEST_F(AccountRequestsTest, AnAnswerForAUserWhoLoggedOutIsNotAppliedToTheNext) {
    // Three request kinds run the same scenario. posted is cleared for each, so counts and toasts
    // refer to the current case only.
    enum class Request { ProfileFetch, AvatarUpload, ProfileUpdate };
    struct Case {
        const char* what;
        Request request;
        const char* path;
    };
    const Case cases[] = {
        {"profile fetch", Request::ProfileFetch, "mavelotte/getUser.json"},
        {"avatar upload", Request::AvatarUpload, "mavelotte/userpic.json"},
        {"profile update", Request::ProfileUpdate, "mavelotte/updateUser.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posted.clear();
        // The first user has an avatar address of his own, so the check can tell his address from
        // the second user's.
        logIn("10001", std::string("http://old/first.png"));
        demo::ScriptedReply held;
        held.holdUntil = c.path;
        held.pass = true;
        server->pushReply(c.path, held);
        auto edited = std::make_shared<User>();
        edited->setUserName("第一位的新名字");
        if (c.request == Request::ProfileFetch)
            UserManager::shareManager()->getUserInfoFromNet();
        else if (c.request == Request::AvatarUpload)
            UserManager::shareManager()->uploadAvatar(solidPicture(8, 8));
        else
            UserManager::shareManager()->uploadUserInfo(edited);
        ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount(c.path) == 1; }));

        // Logout and the second login both happen while the first user's answer is held; only then
        // is the gate opened.
        UserManager::shareManager()->loginOut();
        logIn("10002", std::string("http://old/second.png"));
        server->openGate(c.path);
        // Main is drained inside the spin so that answers delivered to main get applied. The loop
        // ends when no account request key remains and the server holds nothing for this path.
        ASSERT_TRUE(ns::testing::spinUntil([&] {
            ns::testing::runUntilIdle();
            return !CoreDunMar::sharedCore()->requestForKey(RequestKeyGetUserInfo) &&
                   !CoreDunMar::sharedCore()->requestForKey(RequestKeyUplodaAvartar) &&
                   !CoreDunMar::sharedCore()->requestForKey(RequestKeyUploadInfo) &&
                   server->heldCount(c.path) == 0;
        }));
        ns::testing::runUntilIdle();

        // The second user's id, avatar and name must be untouched by the first user's late answer.
        const auto user = UserManager::shareManager()->user();
        EXPECT_EQ(user->userId(), "10002");
        EXPECT_EQ(user->avatar(), "http://old/second.png");
        EXPECT_NE(user->userName(), edited->userName())
            << "the first user's edit is not merged into the second";
        EXPECT_EQ(countOf(UserManagerDidGetUserInfoSuccess) + countOf(UserManagerDidGetUserInfoFailed), 0u);
        // An upload answer would be followed by a bind request to updatepic; none may be sent, and
        // no toast may show.
        EXPECT_TRUE(lastFields("mavelotte/updatepic.json").empty()) << "no address bound to the second user";
        EXPECT_TRUE(toasts().empty());
        // The empty sync waits for pending archive writes; a fresh UserManager loading from disk
        // shows that the stored copy is also the second user's.
        CacheManager::cacheIOQueue()->sync([] {});
        auto restarted = std::make_shared<UserManager>();
        restarted->loadUserData();
        EXPECT_EQ(restarted->user()->userId(), "10002");
        EXPECT_EQ(restarted->user()->avatar(), "http://old/second.png");
        EXPECT_NE(restarted->user()->userName(), edited->userName());
    }
}

TEST_F(AccountRequestsTest, AvatarUploadSetsTheAddressBindsItAndRefreshesTheIcon) {
    logIn("10001");
    UserManager::shareManager()->uploadAvatar(solidPicture(60, 40));
    // The icon notification is the point where the upload's answer has been applied to the
    // manager.
    ASSERT_TRUE(waitFor(UserManagerDidGetUserIconImage));

    // Keeps the last upload request the server logged.
    std::optional<demo::LoggedRequest> upload;
    for (const auto& request : server->requests())
        if (request.path == "mavelotte/userpic.json") upload = request;
    ASSERT_TRUE(upload);
    // The upload is sent as a multipart body with a single PNG part named "upload", and with no
    // query envelope.
    EXPECT_TRUE(upload->query.empty()) << "the upload carries no envelope";
    ASSERT_EQ(upload->parts.size(), 1u);
    EXPECT_EQ(upload->parts[0].name, "upload");
    EXPECT_EQ(upload->parts[0].contentType, "image/png");
    // The part's file name is a timestamp, year-month-day then hours:minutes:seconds, with a .png
    // ending.
    EXPECT_TRUE(std::regex_match(upload->parts[0].filename,
                                 std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.png)")))
        << upload->parts[0].filename;

    const auto avatar = UserManager::shareManager()->user()->avatar();
    ASSERT_TRUE(avatar);
    // rfind with a start of 0 tests for a prefix: the new address must begin with the server's
    // base URL and the uploaded-avatar path.
    EXPECT_EQ(avatar->rfind(server->baseURL() + "media/avatar/uploaded-", 0), 0u) << *avatar;
    auto icon = UserManager::shareManager()->iconImage();
    ASSERT_TRUE(icon);
    // The icon is the picture given, so its width is the 60 of the 60 by 40 input.
    EXPECT_EQ(icon->size().width, 60);
    // The bind request to updatepic follows the upload asynchronously, so the test spins until it
    // is logged. It must carry the new address as PIC and the user id as ID.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !lastFields("mavelotte/updatepic.json").empty(); }));
    const ns::Dictionary bound = lastFields("mavelotte/updatepic.json");
    EXPECT_EQ(bound["PIC"].text(), avatar);
    EXPECT_EQ(bound["ID"].text(), "10001");

    // After the archive writes are drained, a fresh manager must load the new address from disk.
    CacheManager::cacheIOQueue()->sync([] {});
    auto restarted = std::make_shared<UserManager>();
    restarted->loadUserData();
    EXPECT_EQ(restarted->user()->avatar(), avatar);
}

TEST_F(AccountRequestsTest, ARefusedAvatarUploadSaysSoAndChangesNothing) {
    // The old address is set so the check can show the refusal left it in place.
    logIn("10001", std::string("http://old/avatar.png"));
    demo::ScriptedReply refused;
    refused.body = R"({"RESULT":1})";
    server->pushReply("mavelotte/userpic.json", refused);
    UserManager::shareManager()->uploadAvatar(solidPicture(8, 8));
    // A RESULT 1 refusal is reported only as a toast with the failure text, so the test waits for
    // the first toast and checks the last one.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !toasts().empty(); }));
    EXPECT_EQ(toasts().back(), kUserManagerAvatarUploadFailedText);
    EXPECT_EQ(UserManager::shareManager()->user()->avatar(), "http://old/avatar.png");
}

TEST_F(AccountRequestsTest, ACameraSizedAvatarIsEncodedOffTheMainThreadAndArrives) {
    logIn("10001");
    // A 6000 by 4000 picture. Zero requests right after the call show that it returned before
    // encoding or sending anything.
    UserManager::shareManager()->uploadAvatar(solidPicture(6000, 4000));
    // The call returned before any encoding: main keeps running while the picture is made and sent.
    EXPECT_EQ(server->requestCount(), 0u);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return countOf(UserManagerDidGetUserIconImage) == 1; }, 120));
    auto icon = UserManager::shareManager()->iconImage();
    ASSERT_TRUE(icon);
    // The icon keeps the full 6000 width, so it is not shrunk on its way back.
    EXPECT_EQ(icon->size().width, 6000);
}

TEST_F(AccountRequestsTest, TheArchiveIsReadableByTheUserOnly) {
    logIn("10001");
    // The empty sync waits until the archive file is written, so stat can find it.
    CacheManager::cacheIOQueue()->sync([] {});
    struct stat info {};
    ASSERT_EQ(::stat(UserManager::userArchivePath().c_str(), &info), 0);
    // Of the nine permission bits, only the owner's read and write may be set: mode 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
