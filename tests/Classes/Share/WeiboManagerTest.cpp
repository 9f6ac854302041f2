/*
 * Exercises WeiboManager end to end against the scripted server of the MicroblogTest fixture. It
 * covers sharing text and pictures, service and proxy failures, refused and expired tokens,
 * profile fetches, friendship and proxy calls, storing an authorisation and the login prompt.
 * CallLog turns each callback into one string, and the fixture records the names of seven manager
 * and share-service notifications, plus any error object they carry. Most tests start from
 * loggedIn(), make calls and wait for the expected number of callbacks or notifications. They then
 * settle(), so a late outcome would show up before the final checks.
 */
#include <gtest/gtest.h>

#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"
#include "Foundation/WorkInFlight.h"
#include "MicroblogFixture.h"
#include "Render/Color.h"
#include "Share/HXLoginWeibo.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/WeiboAPI.h"
#include "Share/WeiboManager.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Recorder.h"

namespace {

// What reached a pair of callbacks, in order: "<name> ok <url>" or "<name> failed <text> <code> <url>".
struct CallLog {
    // One entry per callback, in the order they ran, in the format given above.
    std::vector<std::string> calls;
    // The result handed to the latest success callback, for checking reply fields.
    ns::Value lastResult;

    // The returned callback captures this log, so the log must outlive every request that might
    // still call it.
    WeiboRequestSuccess success(std::string name) {
        return [this, name](const ns::Value& result, const std::string& url) {
            calls.push_back(name + " ok " + url);
            lastResult = result;
        };
    }
    // Writes "-" for an absent text or error, so a failure with neither reads "name failed - -
    // url".
    WeiboRequestFailed failure(std::string name) {
        return [this, name](const std::optional<std::string>& text, const std::optional<ns::Error>& error,
                            const std::string& url) {
            calls.push_back(name + " failed " + text.value_or("-") + " " +
                            (error ? std::to_string(error->code()) : "-") + " " + url);
        };
    }
};

class WeiboManagerTest : public MicroblogTest {
protected:
    WeiboManagerTest() {
        for (const char* name : {WeiboManagerDidLoginNotification, WeiboManagerDidGetLoginOutNotification,
                                 WeiboManagerDidGetInvilidTokenNotification,
                                 WeiboManagerDidGetUserInfoSuccess, WeiboManagerDidGetUserInfoFailed,
                                 WeiboManagerDidGetUserIconImage, HXShareServiceDidCancelLoginNotification}) {
            // One observer per name; each notification appends its name, and also its object when
            // that object is an ns::Error.
            observations.push_back(ns::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const ns::Notification& n) {
                    notifications.push_back(n.name);
                    if (auto error = n.object.objectAs<ns::Error>()) errorObjects.push_back(*error);
                }));
        }
    }

    // Creates a manager with a token valid for one day, then clears the login announcement so
    // tests see only what their own calls post.
    std::shared_ptr<WeiboManager> loggedIn(const std::string& token = kMicroblogToken,
                                           const std::string& uid = kMicroblogUid) {
        auto manager = WeiboManager::create();
        manager->saveAccessToken(token, uid, ns::Date::now().dateByAddingTimeInterval(86400));
        notifications.clear();
        return manager;
    }
    // Answers what waitFor answers for the condition of at least count logged calls, so a test
    // asserts on it before indexing log.calls.
    bool waitForCalls(std::size_t count) {
        return waitFor([&] { return log.calls.size() >= count; });
    }
    // Every request the calls started has ended and what it handed to main has run, so an outcome that was
    // going to come is in.
    void settle() { ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{}); }
    // A 4x3 solid-colour image, enough to turn a share into a picture upload.
    static ui::ImagePtr picture() { return ui::Image::solidColorImage(ui::Color(0, 0.5, 1), ns::Size{4, 3}); }

    CallLog log;
    std::vector<std::string> notifications;
    std::vector<ns::Error> errorObjects;
    std::vector<ns::NotificationObservation> observations;  // after what they fill: they end first
};

TEST_F(WeiboManagerTest, SharesTextAndPictureWithTokenAndSource) {
    auto manager = loggedIn();
    // Text only, so the share goes to statuses/update.json.
    manager->shareWeiboText("分享一篇文章", std::nullopt, nullptr, log.success("text"), log.failure("text"));
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(log.calls[0], "text ok " + restURL("statuses/update.json"));
    EXPECT_EQ(log.lastResult["text"].text(), "分享一篇文章");
    EXPECT_TRUE(WeiboAPI::isShareApi(restURL("statuses/update.json")));

    // With a picture the share goes to statuses/upload.json, and the URL argument is not sent, as
    // the query check below shows.
    manager->shareWeiboText("带图分享", "http://ignored.example/pic.png", picture(), log.success("pic"),
                            log.failure("pic"));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(log.calls[1], "pic ok " + restURL("statuses/upload.json"));
    settle();
    // Once settled, the manager keeps no request in flight.
    EXPECT_TRUE(manager->requests().empty());

    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& upload = requests[1];
    EXPECT_EQ(upload.path, "2/statuses/upload.json");
    EXPECT_EQ(upload.query.find("ignored.example"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& part : upload.parts) names.push_back(part.name);
    // The upload is multipart with these four parts in this order; the token and the app key are
    // plain parts.
    EXPECT_EQ(names, (std::vector<std::string>{"status", "access_token", "source", "pic"}));
    EXPECT_EQ(upload.parts[1].content, kMicroblogToken);
    EXPECT_EQ(upload.parts[2].content, kMicroblogAppKey);
    // The server logs both calls, without the token.
    const auto logged = logLines();
    ASSERT_EQ(logged.size(), 2u);
    for (const auto& line : logged) EXPECT_EQ(line.find(kMicroblogToken), std::string::npos) << line;
}

TEST_F(WeiboManagerTest, ServiceFailuresReachTheFailureBlockWithTheirText) {
    auto manager = loggedIn();
    manager->shareWeiboText("同一条", std::nullopt, nullptr, log.success("a"), log.failure("a"));
    ASSERT_TRUE(waitForCalls(1));
    // Repeating the same text gets the service's code 20019, reported with its table text.
    manager->shareWeiboText("同一条", std::nullopt, nullptr, log.success("b"), log.failure("b"));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(log.calls[1],
              "b failed 相同内容请间隔10分钟再进行发布哦！ 20019 " + restURL("statuses/update.json"));
    // 141 characters exceed the limit and get code 20012.
    manager->shareWeiboText(std::string(141, 'x'), std::nullopt, nullptr, log.success("c"), log.failure("c"));
    ASSERT_TRUE(waitForCalls(3));
    EXPECT_EQ(log.calls[2], "c failed 超过140个字符 20012 " + restURL("statuses/update.json"));
    // Ordinary service failures leave the authorisation valid.
    EXPECT_TRUE(manager->isAuthValid());
}

TEST_F(WeiboManagerTest, ARefusedTokenLogsOutAndIsAnnouncedNotReported) {
    auto manager = loggedIn();
    ns::UserDefaults::standard().setObject(ns::Value(ns::dataFromString("png")),
                                           WeiboManager::kIconDefaultsKey);
    // The server now refuses this token, with a code the manager treats as a refused token (21327
    // below).
    server->microblog().revokeToken(kMicroblogToken);
    manager->shareWeiboText("过期了", std::nullopt, nullptr, log.success("a"), log.failure("a"));
    // A refused token produces two notifications, logout and then invalid token, and neither
    // callback runs.
    ASSERT_TRUE(waitFor([&] { return notifications.size() >= 2; }));
    settle();
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(notifications, (std::vector<std::string>{WeiboManagerDidGetLoginOutNotification,
                                                       WeiboManagerDidGetInvilidTokenNotification}));
    // Both notifications carry the service error as their object.
    ASSERT_EQ(errorObjects.size(), 2u);
    EXPECT_EQ(errorObjects[0].code(), 21327);
    EXPECT_FALSE(manager->accessToken());
    EXPECT_FALSE(ns::UserDefaults::standard().dataForKey(WeiboManager::kIconDefaultsKey));
    // A fresh manager reads the keychain, so this shows the record was wiped from storage and not
    // only from memory.
    EXPECT_FALSE(WeiboManager::create()->accessToken());  // gone from the keychain too

    // The next call sends nothing and calls nothing.
    const std::size_t sent = server->requestCount();
    // With no token left, the manager sends no request and calls neither callback.
    manager->shareWeiboText("再试", std::nullopt, nullptr, log.success("b"), log.failure("b"));
    settle();
    EXPECT_EQ(server->requestCount(), sent);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(WeiboManagerTest, ATokenRefusedThroughTheProxyLogsOutToo) {
    auto manager = loggedIn();
    server->microblog().revokeToken(kMicroblogToken);
    // The repost goes through the proxy; a token refused there also logs out first.
    manager->internalAPIRepostStatuses("42", "转发", log.success("a"), log.failure("a"));
    ASSERT_TRUE(waitFor([&] { return notifications.size() >= 2; }));
    EXPECT_EQ(notifications[0], WeiboManagerDidGetLoginOutNotification);
    EXPECT_FALSE(manager->isAuthValid());
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(WeiboManagerTest, AnExpiredRecordSendsNothingAndAnnouncesTheLogoutOnce) {
    auto manager = WeiboManager::create();
    // The expiry is ten seconds ahead, so advancing eleven seconds puts now past it.
    manager->saveAccessToken(kMicroblogToken, kMicroblogUid, ns::Date::now().dateByAddingTimeInterval(10));
    notifications.clear();
    ns::testing::advance(11);
    // The expired record stops the upload before anything is sent, and it posts a single logout.
    manager->shareWeiboText("迟到", std::nullopt, picture(), log.success("a"), log.failure("a"));
    settle();
    EXPECT_EQ(server->requestCount(), 0u);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(notifications, (std::vector<std::string>{WeiboManagerDidGetLoginOutNotification}));
    EXPECT_TRUE(errorObjects.empty());  // posted with a nil object
}

TEST_F(WeiboManagerTest, OnlyTheLatestCallbackPairHearsOutcomes) {
    auto manager = loggedIn();
    // The same endpoint twice: the first request is cut off without a word.
    demo::ScriptedReply held;
    // The first reply on this endpoint is held until the test opens the gate "first".
    held.holdUntil = "first";
    held.body = R"({"id":1,"text":"first"})";
    server->pushReply("2/statuses/update.json", held);
    manager->shareWeiboText("一", std::nullopt, nullptr, log.success("first"), log.failure("first"));
    // Waits until the first request is held, so the second one starts while the first is still
    // pending.
    ASSERT_TRUE(waitFor([&] { return server->heldCount("first") == 1; }));
    manager->shareWeiboText("二", std::nullopt, nullptr, log.success("second"), log.failure("second"));
    ASSERT_TRUE(waitForCalls(1));
    // The first reply is released after the second has been handled; the log shows the first pair
    // was never called.
    server->openGate("first");
    settle();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"second ok " + restURL("statuses/update.json")}));

    // Different endpoints: both outcomes reach the later pair.
    log.calls.clear();
    manager->shareWeiboText("三", std::nullopt, nullptr, log.success("update"), log.failure("update"));
    // Two different endpoints run together, and each outcome goes to the latest pair, so both
    // lines carry the friendship name.
    manager->showFriendshipWithUser("1000000002", log.success("friendship"), log.failure("friendship"));
    ASSERT_TRUE(waitForCalls(2));
    settle();
    // Sorted because the two replies may arrive in either order.
    std::sort(log.calls.begin(), log.calls.end());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"friendship ok " + restURL("friendships/show.json"),
                                                   "friendship ok " + restURL("statuses/update.json")}));
}

TEST_F(WeiboManagerTest, TheProfileFetchFillsTheRecordAndCachesTheIcon) {
    auto manager = loggedIn(kMicroblogToken, "1000000003");
    // Maps the token to the user whose profile the server knows.
    server->microblog().setAccounts({{kMicroblogToken, "1000000003"}});
    // Loading posts the profile success first, then the icon notification once the image has been
    // fetched.
    manager->loadUserInfo();
    ASSERT_TRUE(waitFor([&] {
        return std::count(notifications.begin(), notifications.end(), WeiboManagerDidGetUserIconImage) == 1;
    }));
    EXPECT_EQ(notifications[0], WeiboManagerDidGetUserInfoSuccess);
    EXPECT_EQ(manager->userScreenName(), "山歌");
    EXPECT_EQ(manager->userDescription(), "女");  // no reason, no description: by gender
    EXPECT_EQ(manager->iconUrl(), server->baseURL() + "media/avatar/user-10003.png");
    EXPECT_TRUE(manager->iconImage());
    // All six items are now stored.
    auto reread = WeiboManager::create();
    // A fresh manager reads the profile back from storage.
    EXPECT_EQ(reread->userScreenName(), "山歌");
    EXPECT_TRUE(reread->hasUserInfo());

    notifications.clear();
    manager->loadUserInfo();  // known already: announced at once
    EXPECT_EQ(notifications, (std::vector<std::string>{WeiboManagerDidGetUserInfoSuccess}));
}

TEST_F(WeiboManagerTest, ProfileTextsFollowReasonThenDescriptionThenGender) {
    auto manager = loggedIn(kMicroblogToken, "1000000002");
    server->microblog().setAccounts({{kMicroblogToken, "1000000002"}});
    manager->getUserInfoSuccessed(log.success("p"), log.failure("p"));
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(manager->userDescription(), "民族音乐人");
    // The success result holds the manager's own UserWeiboInformation.
    EXPECT_EQ(log.lastResult.objectAs<UserWeiboInformation>(), manager->userWeiboInformation());

    // A profile reply without a screen name fails without text or error.
    demo::ScriptedReply nameless;
    nameless.body = R"({"id":1000000002,"screen_name":""})";
    // Queues this body for the next profile request; its empty screen name makes the fetch fail.
    server->pushReply("2/users/show.json", nameless);
    manager->getUserInfoSuccessed(log.success("q"), log.failure("q"));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(log.calls[1], "q failed - - " + restURL("users/show.json"));
}

TEST_F(WeiboManagerTest, ProxyCallsSendFormEncodedBodiesAndUnwrapTheEnvelope) {
    auto manager = loggedIn();
    // The comment contains & and =, which must reach the proxy form-encoded, as checked at the
    // end.
    manager->internalAPICreateComments("42", "x&id=1", log.success("comment"), log.failure("comment"));
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(log.lastResult["text"].text(), "x&id=1");
    EXPECT_EQ(log.lastResult["status"]["id"].text(), "42");

    // Attitude type 4 comes back as "heart" in the result.
    manager->internalAPIAttitudesCreate("42", 4, log.success("heart"), log.failure("heart"));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(log.lastResult["attitude"].text(), "heart");

    // The proxy's own failure shows its message.
    manager->internalAPICreateComments("42", "", log.success("empty"), log.failure("empty"));
    ASSERT_TRUE(waitForCalls(3));
    EXPECT_EQ(log.calls[2], "empty failed 评论内容为空 300 " + server->baseURL() +
                                "weibo/proxyweibo.json?xt=comments_create");

    // Calls missing what they need send nothing.
    const std::size_t sent = server->requestCount();
    // Each of these calls lacks an id, a text or a user, or asks for attitude type 5, and none of
    // them sends a request or calls back.
    manager->internalAPIAttitudesCreate("42", 5, log.success("x"), log.failure("x"));
    manager->internalAPIAttitudesCreate(std::nullopt, 0, log.success("x"), log.failure("x"));
    manager->internalAPICreateComments("42", std::nullopt, log.success("x"), log.failure("x"));
    manager->internalAPIRepostStatuses(std::nullopt, "t", log.success("x"), log.failure("x"));
    manager->internalAPIAttitudesDestroy(std::nullopt, log.success("x"), log.failure("x"));
    manager->addUserToFriend(std::nullopt, log.success("x"), log.failure("x"));
    manager->showFriendshipWithUser(std::nullopt, log.success("x"), log.failure("x"));
    settle();
    EXPECT_EQ(server->requestCount(), sent);
    // Still three: none of the refused calls reached either callback.
    EXPECT_EQ(log.calls.size(), 3u);

    const auto comment = server->requests().at(0);
    EXPECT_EQ(comment.query, "xt=comments_create");
    // The form body lists id, comment, token and app key, each followed by &, with the comment
    // percent-encoded.
    EXPECT_EQ(comment.body, std::string("id=42&comment=x%26id%3D1&access_token=") + kMicroblogToken +
                                "&source=" + kMicroblogAppKey + "&");
}

TEST_F(WeiboManagerTest, FriendshipCalls) {
    auto manager = loggedIn();
    manager->addUserToFriend("1000000002", log.success("follow"), log.failure("follow"));
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(log.lastResult["screen_name"].text(), "草原歌声");
    // Following the same user twice gets code 20506.
    manager->addUserToFriend("1000000002", log.success("again"), log.failure("again"));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(log.calls[1], "again failed 已经关注此用户 20506 " + restURL("friendships/create.json"));
    manager->showFriendshipWithUser("1000000002", log.success("show"), log.failure("show"));
    ASSERT_TRUE(waitForCalls(3));
    // The friendship reply reports that the source user now follows the target.
    EXPECT_EQ(log.lastResult["source"]["following"].boolean(), true);
}

TEST_F(WeiboManagerTest, StoringAnAuthorisationNeedsAllThree) {
    auto manager = WeiboManager::create();
    // Without an expiry nothing is stored and nothing is announced.
    EXPECT_FALSE(manager->saveAccessToken(kMicroblogToken, kMicroblogUid, std::nullopt));
    EXPECT_FALSE(manager->accessToken());
    EXPECT_TRUE(notifications.empty());
    // A keychain that cannot be written keeps nothing for the next launch: answered NO, and announced to
    // nobody.
    ns::testing::failNextFileWrites(1);
    EXPECT_FALSE(manager->saveAccessToken(kMicroblogToken, kMicroblogUid,
                                          ns::Date::now().dateByAddingTimeInterval(60)));
    EXPECT_FALSE(WeiboManager::create()->accessToken());
    EXPECT_TRUE(notifications.empty()) << "a refused login is not announced";
    // A first login has no profile yet: the authorisation is stored, announced, and answered YES.
    EXPECT_TRUE(manager->saveAccessToken(kMicroblogToken, kMicroblogUid,
                                         ns::Date::now().dateByAddingTimeInterval(60)));
    // A stored first login is announced with the login notification.
    EXPECT_EQ(notifications, (std::vector<std::string>{WeiboManagerDidLoginNotification}));
    EXPECT_EQ(WeiboManager::create()->userIDKey(), kMicroblogUid);
    manager->loginOut();
    EXPECT_FALSE(WeiboManager::create()->accessToken());
    EXPECT_EQ(notifications.size(), 1u);  // an explicit logout is not announced
}

TEST_F(WeiboManagerTest, TheLoginPromptLogsOutAndAnswersItsButtons) {
    // Uses the shared manager, which is the one the prompt logs out.
    auto manager = WeiboManager::shareWeiboManager();
    manager->saveAccessToken(kMicroblogToken, kMicroblogUid, ns::Date::now().dateByAddingTimeInterval(60));
    notifications.clear();
    auto root = std::make_shared<ui::ViewController>();
    // Showing the prompt logs the current session out at once and posts the logout.
    HXLoginWeibo::sharedHXLoginWeibo()->loginWeiboWithRootViewController(root);
    EXPECT_EQ(ui::testing::recordedSummaries("alert").back(), "登录后继续操作");
    EXPECT_FALSE(manager->accessToken());
    EXPECT_EQ(notifications, (std::vector<std::string>{WeiboManagerDidGetLoginOutNotification}));

    // Cancel posts the share service's cancel-login notification once the run loop is idle.
    ui::testing::tapAlertButton("取消");
    ns::testing::runUntilIdle();
    EXPECT_EQ(notifications.back(), HXShareServiceDidCancelLoginNotification);

    HXLoginWeibo::sharedHXLoginWeibo()->loginWeiboWithRootViewController(root);
    notifications.clear();
    // The login button posts none of the watched notifications.
    ui::testing::tapAlertButton("登录");
    ns::testing::runUntilIdle();
    EXPECT_TRUE(notifications.empty());
}

}  // namespace
