/*
 * Tests how the push manager turns a device token into text, uploads it to the demo server's
 * addToken path, and remembers it in user defaults only after the server confirms it. Each fixture
 * test gets a fresh home directory, the demo server, and settings that point the core at that
 * server. relaunch() drops the core and push manager and builds new ones, so a test can check what
 * survives only through files. Other tests cover the push record file read at launch, the badge
 * set by clear(), cancelling an owed switch request on return to the foreground, and keeping
 * secrets and tokens out of every log line.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Core/CoreDunMar.h"
#include "Core/PushManager.h"
#include "Core/RequestEnvelope.h"
#include "Core/getddidsdk.h"
#include "DemoServerFixture.h"
#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/Log.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/PropertyListSerialization.h"
#include "Foundation/Sandbox.h"
#include "Foundation/UserDefaults.h"
#include "UIKit/Application.h"
#include "support/TempDir.h"

namespace {

using ns::testing::spinUntil;
using Wrapper = HXHTTPRequestOperationWrapper;

// The path token uploads go to; replies are scripted against it, and uploads() filters the
// server's request log by it.
constexpr const char* kAddToken = "mavelotte/addToken.json";

// Fills 32 bytes counting up from first, wrapped to a byte by the cast; tokenBytes(0xe0) gives e0
// through ff. A different first byte gives a different token, so tests can tell tokens apart.
ns::Data tokenBytes(std::uint8_t first) {
    ns::Data bytes(32);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// Dropping the in-memory defaults first means the value comes only from what synchronize() wrote;
// nullopt when the key is absent.
std::optional<std::string> rememberedToken() {
    // Read back from the file, as the next launch would.
    ns::UserDefaults::resetStandardUserDefaults();
    return ns::UserDefaults::standard().stringForKey(kDeviceTokenDefaultsKey);
}

// A nullopt removes the key instead of storing an empty value; synchronize() writes it out so a
// later relaunch() or rememberedToken() reads it.
void rememberToken(const std::optional<std::string>& token) {
    auto& defaults = ns::UserDefaults::standard();
    if (token) {
        defaults.setObject(ns::Value(*token), kDeviceTokenDefaultsKey);
    } else {
        defaults.removeObjectForKey(kDeviceTokenDefaultsKey);
    }
    defaults.synchronize();
}

class PushManagerTest : public core_testing::DemoServerFixture {
protected:
    // The home directory is set before the fixture's SetUp, so files written later in the test
    // land under the temporary directory.
    void SetUp() override {
        ns::setHomeDirectory(home.path());
        DemoServerFixture::SetUp();
        // The server's cipher key and address, a fixed device, and the running version.
        settings.reset();
        // The reset on the line above matters: make_unique builds the new scope before the
        // assignment destroys the old one, and the old destructor clears the override, which would
        // wipe the new settings. The base URL comes from the server the fixture's SetUp started.
        settings = std::make_unique<core_testing::SettingsScope>(
            R"({"api": {"requestCipherKey": "12345678", "baseURL": ")" + server->baseURL() + R"("},
                "platform": {"systemVersion": "7.0",
                             "advertisingIdentifier": "1E2DFA89-496A-47FD-9941-DF1FC4E6484A",
                             "identifierForVendor": "0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9",
                             "timeZone": "Asia/Shanghai",
                             "locale": "zh_CN", "firstWeekday": 2, "minimumDaysInFirstWeek": 4},
                "info": {"CFBundleShortVersionString": "1.3"}})");
        // The first core is built only now, so it reads these settings.
        relaunch();
    }
    // The push manager and core are released before the fixture tears down; runUntilIdle then
    // drains anything those releases left queued.
    void TearDown() override {
        push.reset();
        core.reset();
        DemoServerFixture::TearDown();
        ns::testing::runUntilIdle();
    }

    // A new process on the same device: a new core and push manager, the push record loaded.
    void relaunch() {
        push.reset();
        core.reset();
        // Both pointers are dropped before cleanUp, so the following sharedCore() call returns a
        // fresh core instead of the previous one.
        CoreDunMar::cleanUp();
        core = CoreDunMar::sharedCore();
        push = core->pushManager();
        ASSERT_TRUE(push);
        // Reads the push record from disk; the record test depends on this happening at every
        // relaunch.
        push->load();
    }

    // A running upload is registered under kRequestKeyUploadDeviceToken (the first upload test
    // checks this), so an empty slot means it finished or never started.
    bool uploadFinished() { return !core->requestForKey(kRequestKeyUploadDeviceToken); }

    // Keeps only the token uploads, in the order the server logged them.
    std::vector<demo::LoggedRequest> uploads() {
        std::vector<demo::LoggedRequest> found;
        for (auto& request : server->requests()) {
            if (request.path == kAddToken) found.push_back(std::move(request));
        }
        return found;
    }

    // Only status and body are set; every other field of the scripted reply keeps its default.
    static demo::ScriptedReply reply(int status, std::string body) {
        demo::ScriptedReply scripted;
        scripted.status = status;
        scripted.body = std::move(body);
        return scripted;
    }

    testing_support::TempDir home;
    std::shared_ptr<CoreDunMar> core;
    std::shared_ptr<PushManager> push;
};

// Two lower-case hex digits per byte, in order: 32 bytes give 64 characters, and no bytes give
// empty text.
TEST(PushToken, TextIsLowerCaseHexOfEveryByteInOrder) {
    EXPECT_EQ(PushManager::tokenTextFromData({0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
    EXPECT_EQ(PushManager::tokenTextFromData({}), "");
    const std::string full = PushManager::tokenTextFromData(tokenBytes(0xe0));
    EXPECT_EQ(full.size(), 64u);
    EXPECT_EQ(full.substr(0, 8), "e0e1e2e3");
}

// Confirmed only for a 2xx status and a dictionary whose RESULT is 0 as a number, as text, or
// absent. Status 0, 500, a non-zero RESULT, an array or a missing value all fail.
TEST(PushToken, OnlyA2xxReplyWithResultZeroConfirmsTheUpload) {
    struct Case {
        long status;
        ns::Value reply;
        bool confirmed;
    };
    const Case cases[] = {
        {200, ns::Dictionary{{"RESULT", 0}}, true},
        {204, ns::Dictionary{{"RESULT", "0"}}, true},
        {200, ns::Dictionary{}, true},  // a missing RESULT counts as 0
        {200, ns::Dictionary{{"RESULT", 1}}, false},
        {200, ns::Dictionary{{"RESULT", "3"}}, false},
        {500, ns::Dictionary{{"RESULT", 0}}, false},
        {0, ns::Dictionary{{"RESULT", 0}}, false},
        {200, ns::Array{}, false},
        {200, ns::Value(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PushManager::isUploadConfirmed(c.status, c.reply), c.confirmed)
            << c.status << " " << c.reply.description();
    }
}

// Holding the reply until the "upload" gate opens lets the test look at the state mid-upload: the
// token is set in memory and the request is registered, but nothing is remembered yet.
TEST_F(PushManagerTest, FirstTokenIsUploadedOnceAndRememberedWhenTheServerConfirms) {
    const std::string token = PushManager::tokenTextFromData(tokenBytes(1));
    auto held = reply(200, R"({"RESULT":0})");
    held.holdUntil = "upload";
    server->pushReply(kAddToken, held);

    // Returns the upload's handle when an upload starts and null when there is nothing to send, as
    // the relaunch at the end shows.
    const auto wrapper = push->registerDeviceToken(token);
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(push->deviceToken(), token);
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("upload") == 1; }));
    EXPECT_EQ(core->requestForKey(kRequestKeyUploadDeviceToken), wrapper);
    EXPECT_EQ(rememberedToken(), std::nullopt);

    // Releases the held reply; only after it is handled does the token become remembered.
    server->openGate("upload");
    ASSERT_TRUE(spinUntil([&] { return uploadFinished(); }));
    EXPECT_EQ(rememberedToken(), token);

    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    ASSERT_TRUE(sent[0].fields);
    EXPECT_EQ((*sent[0].fields)["TOKEN"].text(), token);
    // UUID is getddidsdk's old device id, and FROM is CFBundleShortVersionString from the
    // settings, 1.3.
    EXPECT_EQ((*sent[0].fields)["UUID"].text(), getddidsdk::oldDeviceId());
    EXPECT_EQ((*sent[0].fields)["FROM"].text(), "1.3");

    // The next launch is handed the same token: nothing is sent.
    relaunch();
    // The token equals the remembered one, so no upload starts, but deviceToken() is still set.
    EXPECT_EQ(push->registerDeviceToken(token), nullptr);
    EXPECT_EQ(push->deviceToken(), token);
    // Runs pending work first, so an upload queued late would still show up in the count.
    ns::testing::runUntilIdle();
    EXPECT_EQ(uploads().size(), 1u);
}

// The remembered token differs from the new one, so an upload goes out, and its confirmation
// replaces the remembered value.
TEST_F(PushManagerTest, ChangedTokenIsUploadedInPlaceOfTheRememberedOne) {
    const std::string before = PushManager::tokenTextFromData(tokenBytes(1));
    const std::string after = PushManager::tokenTextFromData(tokenBytes(2));
    rememberToken(before);

    ASSERT_TRUE(push->registerDeviceToken(after));
    EXPECT_EQ(push->deviceToken(), after);
    ASSERT_TRUE(spinUntil([&] { return uploadFinished(); }));
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ((*sent[0].fields)["TOKEN"].text(), after);
    EXPECT_EQ(rememberedToken(), after);
}

// Each failure leaves the earlier token remembered. At the next launch the same token still
// differs from it, so the upload is sent again.
TEST_F(PushManagerTest, UnconfirmedUploadIsSentAgainAtTheNextLaunch) {
    struct Case {
        const char* name;
        demo::ScriptedReply first;
    };
    demo::ScriptedReply dropped;
    dropped.drop = true;
    const Case cases[] = {
        {"server error", reply(500, R"({"RESULT":0})")},
        {"refused", reply(200, R"({"RESULT":1})")},
        {"refused as text", reply(200, R"({"RESULT":"2"})")},
        {"no object", reply(200, "[]")},
        {"connection dropped", dropped},
    };
    const std::string remembered = PushManager::tokenTextFromData(tokenBytes(1));
    const std::string token = PushManager::tokenTextFromData(tokenBytes(9));
    // Each case restores the remembered token and relaunches after scripting the reply, so the
    // fresh core starts from the same remembered state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rememberToken(remembered);
        // For every request: the client may send a request again once when a kept-alive connection drops.
        server->setReply(kAddToken, c.first);
        relaunch();
        ASSERT_TRUE(push->registerDeviceToken(token));
        ASSERT_TRUE(spinUntil([&] { return uploadFinished(); }));
        EXPECT_EQ(rememberedToken(), remembered);

        // Next launch, same token: sent again, and this time confirmed.
        server->clearReplies();
        server->clearRequests();
        relaunch();
        ASSERT_TRUE(push->registerDeviceToken(token));
        ASSERT_TRUE(spinUntil([&] { return uploadFinished(); }));
        EXPECT_EQ(rememberedToken(), token);
        const auto sent = uploads();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ((*sent[0].fields)["TOKEN"].text(), token);
    }
}

// Without a record file both flags start true.
TEST_F(PushManagerTest, PushRecordIsReadAtLaunchAndNewWhenMissingOrUnreadable) {
    // Missing: both flags YES.
    EXPECT_TRUE(push->isPushOpened());
    EXPECT_TRUE(push->shouldRequest());

    push->changePushSwitch(false);
    // Only the explicit save writes the record; the relaunch then reads false for both flags.
    push->savePushInfo(true);
    relaunch();
    EXPECT_FALSE(push->isPushOpened());
    EXPECT_FALSE(push->shouldRequest());

    // The stored keys, shouldRequest's under its historical name.
    const auto bytes = ns::FileManager::defaultManager().contentsAtPath(PushManager::recordPath());
    ASSERT_TRUE(bytes);
    const auto plist = ns::PropertyListSerialization::propertyListWithData(*bytes);
    ASSERT_TRUE(plist);
    const ns::Value& values = (*plist)["$top"]["$values"];
    EXPECT_EQ(values["isPushOpened"].boolean(), false);
    EXPECT_EQ(values["requestSuccess"].boolean(), false);
    EXPECT_FALSE(values.dictionary()->contains("shouldRequest"));

    // Entering the background does not write it.
    push->changePushSwitch(true);
    // core->save() does not write the push record, so the switch set to true is lost at the
    // relaunch.
    core->save();
    relaunch();
    EXPECT_FALSE(push->isPushOpened());

    // An unreadable file is treated like a missing one, and both flags return to true.
    ASSERT_TRUE(ns::writeToFile(std::string_view("not an archive"), PushManager::recordPath()));
    relaunch();
    EXPECT_TRUE(push->isPushOpened());
    EXPECT_TRUE(push->shouldRequest());
}

// clear() sets the badge to -1 whatever it held before, including -1 itself.
TEST_F(PushManagerTest, BecomingActiveSetsTheBadgeToMinusOne) {
    auto& application = ui::Application::sharedApplication();
    for (long badge : {0L, 5L, -1L}) {
        application.setApplicationIconBadgeNumber(badge);
        push->clear();
        EXPECT_EQ(application.applicationIconBadgeNumber(), -1) << badge;
    }
}

// While shouldRequest is true, the foreground notification cancels and unregisters the request
// under the switch key; neither of its blocks runs. While it is false the request stays registered
// and completes normally, running one block. In both passes nothing but that request is sent.
TEST_F(PushManagerTest, ReturnToForegroundCancelsTheSwitchRequestWhileOneIsOwedAndSendsNothing) {
    for (bool owed : {true, false}) {
        SCOPED_TRACE(owed);
        push->setShouldRequest(owed);
        auto held = reply(200, R"({"RESULT":0})");
        // A different gate per pass, so a held count left from the first pass cannot satisfy the
        // second.
        held.holdUntil = owed ? "owed" : "settled";
        server->pushReply("mavelotte/article_list.json", held);
        std::atomic<int> blocksRan{0};
        const auto earlier = client->getPath(
            "mavelotte/article_list.json", RequestEnvelope::parametersWithFields({{"FROM", "1.3"}}), 0,
            [&](const Wrapper::Ptr&, const ns::Value&) { ++blocksRan; },
            [&](const Wrapper::Ptr&, const ns::Error&) { ++blocksRan; }, false);
        // The notification acts only on the request registered under this key.
        core->setRequest(earlier, std::string(kRequestKeyPushChannelSwitch));
        ASSERT_TRUE(spinUntil([&] { return server->heldCount(held.holdUntil) == 1; }));

        ns::NotificationCenter::defaultCenter().post(ui::UIApplicationWillEnterForegroundNotification);
        if (owed) {
            EXPECT_EQ(core->requestForKey(kRequestKeyPushChannelSwitch), nullptr);
            server->openGate(held.holdUntil);
            // No wrappers left means the cancelled operation has ended, so a block that was going
            // to run would already have run.
            ASSERT_TRUE(spinUntil([&] { return client->wrapperCount() == 0; }));
            EXPECT_EQ(blocksRan, 0);
        } else {
            EXPECT_EQ(core->requestForKey(kRequestKeyPushChannelSwitch), earlier);
            server->openGate(held.holdUntil);
            ASSERT_TRUE(spinUntil([&] { return blocksRan == 1; }));
            // In the settled pass the request is still registered, so the test unregisters it
            // before the next pass.
            core->removeRequestForKey(std::string(kRequestKeyPushChannelSwitch));
        }
        ns::testing::runUntilIdle();
        // Every logged request is the article list, so no switch request or token upload was sent.
        for (const auto& request : server->requests()) EXPECT_EQ(request.path, "mavelotte/article_list.json");
    }
}

// A failed login, a confirmed upload and a dropped upload run with the log captured. Then neither
// the client's lines nor the server's may contain the password, either token, or "key=", the name
// of the enciphered parameter.
TEST_F(PushManagerTest, NothingLoggedCarriesASecretOrTheRequestKey) {
    ns::testing::CapturedLog log;
    const std::string password = "pw-4711-secret";
    const std::string token = PushManager::tokenTextFromData(tokenBytes(0x40));
    const std::string failedToken = PushManager::tokenTextFromData(tokenBytes(0x80));

    // A login, answered with an error as a wrong password is.
    server->pushReply("mavelotte/login.json", reply(200, R"({"RESULT":2,"ERROR":"密码错误"})"));
    std::atomic<bool> loggedIn = false;
    client->getPath(
        "mavelotte/login.json",
        RequestEnvelope::parametersWithFields({{"TEL", "13800000009"}, {"PASSWORD", password}}),
        [&](const Wrapper::Ptr&, const ns::Value&) { loggedIn = true; },
        [&](const Wrapper::Ptr&, const ns::Error&) { loggedIn = true; }, true);
    ASSERT_TRUE(spinUntil([&] { return loggedIn.load(); }));

    // A token upload the server takes, then one whose connection drops.
    server->pushReply(kAddToken, reply(200, R"({"RESULT":0})"));
    ASSERT_TRUE(push->registerDeviceToken(token));
    ASSERT_TRUE(spinUntil([&] { return uploadFinished(); }));
    demo::ScriptedReply dropped;
    dropped.drop = true;
    server->pushReply(kAddToken, dropped);
    ASSERT_TRUE(push->registerDeviceToken(failedToken));
    ASSERT_TRUE(spinUntil([&] { return uploadFinished(); }));
    ns::testing::runUntilIdle();
    const std::vector<std::string> captured = log.lines();

    // The server saw the real values, and its own log masks them.
    const auto sent = server->requests();
    // Login plus two uploads at least; a dropped connection may be retried, so the count can be
    // higher.
    ASSERT_GE(sent.size(), 3u);
    ASSERT_EQ(sent.front().path, "mavelotte/login.json");
    ASSERT_TRUE(sent.front().fields && sent.back().fields);
    EXPECT_EQ((*sent.front().fields)["PASSWORD"].text(), password);
    // The last request is the dropped upload or its retry, and both carry failedToken.
    EXPECT_EQ((*sent.back().fields)["TOKEN"].text(), failedToken);
    const auto serverLines = logLines();
    ASSERT_FALSE(serverLines.empty());
    EXPECT_NE(serverLines[0].find(R"("PASSWORD":"***")"), std::string::npos) << serverLines[0];

    std::vector<std::string> everything = captured;
    everything.insert(everything.end(), serverLines.begin(), serverLines.end());
    EXPECT_GE(captured.size(), 2u);  // the upload's two result lines at least
    for (const std::string& line : everything) {
        // "key=" catches a logged query string even though its enciphered value differs for each
        // request.
        for (const std::string& secret : {password, token, failedToken, std::string("key=")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
        }
    }
}

}  // namespace
