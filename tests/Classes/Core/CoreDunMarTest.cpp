/*
 * Tests the CoreDunMar singleton: creating its managers through installable makers, its user
 * directory, passing lifecycle calls to the managers, UI result notifications and the keyed
 * request registry. Recording managers append each construction and lifecycle call to a global
 * event list, which each test drains with takeEvents so that call order can be compared as a
 * vector. The registry tests send real requests to the demo server and park them at a gate, so
 * keys can be replaced, cancelled or removed while a request is in flight. Each fixture points the
 * home directory at a fresh temporary folder and installs the makers before the core is first
 * made.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "Core/CoreDunMar.h"
#include "Core/CoreDunMarHandler.h"
#include "Core/RequestEnvelope.h"
#include "DemoServerFixture.h"
#include "Dispatch/Queue.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Foundation/Thread.h"
#include "Foundation/WorkInFlight.h"
#include "support/TempDir.h"

namespace {

using Wrapper = HXHTTPRequestOperationWrapper;
using ns::testing::spinUntil;

// ---- Stand-ins for the managers, made through the core's makers as the real ones are.

std::mutex gEventsLock;
// Guarded by gEventsLock because sharedCore can build the managers on two threads at once, as in
// the first test.
std::vector<std::string> gEvents;
// What the platform manager reports as the version before an upgrade; empty means no upgrade, and
// SetUp resets it.
std::optional<long> gCoverInstallOldVersion;

void event(std::string text) {
    std::lock_guard lock(gEventsLock);
    gEvents.push_back(std::move(text));
}

// Hands back the events collected so far and leaves the list empty, so each check sees only what
// happened since the last take.
std::vector<std::string> takeEvents() {
    std::lock_guard lock(gEventsLock);
    return std::exchange(gEvents, {});
}

// Records the old version it receives, so a test can check that the value reached it unchanged.
struct FakeNewsManager : ns::Object, CoreDunMarHandler {
    FakeNewsManager() { event("make NewsManager"); }
    void load() override { event("NewsManager load"); }
    void updateBeforeLoad(long old) override { event("NewsManager updateBeforeLoad " + std::to_string(old)); }
};
// Overrides only clear.
struct FakeCacheManager : ns::Object, CoreDunMarHandler {
    FakeCacheManager() { event("make CacheManager"); }
    void clear() override { event("CacheManager clear"); }
};
// Overrides load and save only.
struct FakePushManager : ns::Object, CoreDunMarHandler {
    FakePushManager() { event("make PushManager"); }
    void load() override { event("PushManager load"); }
    void save() override { event("PushManager save"); }
};
// The platform manager runs the upgrade hook from inside its own load, as the real one does.
struct FakePlatformManager : ns::Object, CoreDunMarHandler, CoreDunMarUpgradeSource {
    // Also supplies the old version through CoreDunMarUpgradeSource.
    FakePlatformManager() { event("make PlatformManager"); }
    void load() override {
        event("PlatformManager load");
        // Calling back into the core here is why "NewsManager updateBeforeLoad" appears between
        // the platform load and the push load.
        CoreDunMar::sharedCore()->updateBeforeLoad();
    }
    void save() override { event("PlatformManager save"); }
    std::optional<long> coverInstallOldVersion() const override { return gCoverInstallOldVersion; }
};

// The core builds its managers through these makers, so they must be installed before sharedCore
// first creates it.
void installFakeManagers() {
    using Manager = CoreDunMar::Manager;
    CoreDunMar::managerMaker(Manager::News).install([] { return std::make_shared<FakeNewsManager>(); });
    CoreDunMar::managerMaker(Manager::Cache).install([] { return std::make_shared<FakeCacheManager>(); });
    CoreDunMar::managerMaker(Manager::Push).install([] { return std::make_shared<FakePushManager>(); });
    CoreDunMar::managerMaker(Manager::Platform).install([] {
        return std::make_shared<FakePlatformManager>();
    });
}

class CoreDunMarTest : public ::testing::Test {
protected:
    // A fresh home directory for each test keeps the user folder from carrying over; takeEvents
    // discards earlier output.
    void SetUp() override {
        ns::setHomeDirectory(home.path());
        installFakeManagers();
        takeEvents();
        gCoverInstallOldVersion.reset();
    }
    // Drains the main queue so posts from one test cannot reach the next.
    void TearDown() override { ns::testing::runUntilIdle(); }
    testing_support::TempDir home;
};

// Two threads race to make the first call; both must get the same core, and each maker must run
// once, in the order News, Cache, Push, Platform.
TEST_F(CoreDunMarTest, OneCoreForConcurrentFirstCallsWithManagersInOrder) {
    std::shared_ptr<CoreDunMar> a, b;
    std::thread first([&] { a = CoreDunMar::sharedCore(); });
    std::thread second([&] { b = CoreDunMar::sharedCore(); });
    first.join();
    second.join();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, CoreDunMar::sharedCore());
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"make NewsManager", "make CacheManager",
                                                      "make PushManager", "make PlatformManager"}));
    EXPECT_TRUE(a->managerObject(CoreDunMar::Manager::Cache));
    ASSERT_TRUE(a->networkReachability());
}

TEST_F(CoreDunMarTest, UserDirectoryIsMadeOnceAndMarkedEveryLaunch) {
    const auto core = CoreDunMar::sharedCore();
    // The user folder is DQ under the documents directory.
    const std::string expected = ns::documentsDirectory() + "/DQ";
    EXPECT_EQ(core->userPath(), expected);
    bool isDirectory = false;
    ASSERT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(expected, &isDirectory));
    EXPECT_TRUE(isDirectory);
    ns::writeToFile(std::string_view("kept"), expected + "/file");

    const auto& files = ns::FileManager::defaultManager();
    // Probes whether the file system supports extended attributes: it tries the probe file, and if
    // that fails it creates the file and tries again; the mark is checked only when this works.
    const bool marksWork = files.setExtendedAttribute(home.file("probe"), "probe", ns::Data{1}) ||
                           (ns::writeToFile(std::string_view("x"), home.file("probe")),
                            files.setExtendedAttribute(home.file("probe"), "probe", ns::Data{1}));
    if (marksWork) {
        EXPECT_EQ(files.extendedAttribute(expected, "com.apple.MobileBackup"), ns::Data{1});
        // Resetting the mark to 0 shows that the next launch wrote it again rather than finding it
        // left over.
        ns::FileManager::defaultManager().setExtendedAttribute(expected, "com.apple.MobileBackup",
                                                               ns::Data{0});
    }

    // The next launch finds the folder as it was and sets the mark again.
    CoreDunMar::cleanUp();
    const auto again = CoreDunMar::sharedCore();
    EXPECT_NE(again, core);
    // Contents written before the relaunch survive it.
    EXPECT_EQ(ns::stringWithContentsOfFile(expected + "/file"), "kept");
    if (marksWork) {
        EXPECT_EQ(files.extendedAttribute(expected, "com.apple.MobileBackup"), ns::Data{1});
    }
}

TEST_F(CoreDunMarTest, LifecycleOrder) {
    const auto core = CoreDunMar::sharedCore();
    takeEvents();
    // Without an old version, load and updateAfterLoad together record only the three loads, in
    // the order Platform, Push, News.
    core->load();
    core->updateAfterLoad();
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"PlatformManager load", "PushManager load", "NewsManager load"}));

    // After an upgrade the news manager converts its data before anything else loads.
    gCoverInstallOldVersion = 3;
    core->load();
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"PlatformManager load", "NewsManager updateBeforeLoad 3",
                                        "PushManager load", "NewsManager load"}));

    // save reaches the platform and push managers and clear reaches the cache manager; nothing
    // else is recorded.
    core->save();
    core->clear();
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"PlatformManager save", "PushManager save", "CacheManager clear"}));
}

// ---- Result notifications

struct Heard {
    // One entry per notification received, kept in arrival order, in step with the two lists
    // below.
    std::vector<ns::Dictionary> userInfos;
    std::vector<bool> onMain;
    std::vector<bool> objectWasNone;
};

class NotificationTest : public CoreDunMarTest {
protected:
    void SetUp() override {
        CoreDunMarTest::SetUp();
        core = CoreDunMar::sharedCore();
        // Observes kTestResult from any sender and records its userInfo, its thread and whether it
        // came without an object.
        token = ns::NotificationCenter::defaultCenter().addObserverForName(
            "kTestResult", nullptr, nullptr, [this](const ns::Notification& n) {
                heard.userInfos.push_back(n.userInfo);
                heard.onMain.push_back(ns::isMainThread());
                heard.objectWasNone.push_back(!n.object);
            });
    }
    void TearDown() override {
        // The observer captures this, so it is removed before the fixture goes away.
        ns::NotificationCenter::defaultCenter().removeObserver(token);
        CoreDunMarTest::TearDown();
    }
    std::shared_ptr<CoreDunMar> core;
    ns::NotificationCenter::ObserverToken token;
    Heard heard;
};

TEST_F(NotificationTest, UserInfoIsTheFurtherInformationPlusTheStatusText) {
    struct Case {
        int status;
        ns::Value further;
        ns::Dictionary userInfo;
    };
    // userInfo is the further information when it is a dictionary, plus http_responsecode as the
    // status in decimal text, which replaces any value given (999 becomes "500"). A Missing value
    // or a string adds nothing.
    const Case cases[] = {
        {0, ns::Value(), {{"http_responsecode", "0"}}},
        {-1, ns::Value(), {{"http_responsecode", "-1"}}},
        {404, ns::Value("not a map"), {{"http_responsecode", "404"}}},
        {200,
         ns::Value(ns::Dictionary{{"futherKey_Channel", "4"}, {"page", 1}}),
         {{"futherKey_Channel", "4"}, {"page", 1}, {"http_responsecode", "200"}}},
        {500,
         ns::Value(ns::Dictionary{{"http_responsecode", "999"}, {"receive_result", "data_error"}}),
         {{"http_responsecode", "500"}, {"receive_result", "data_error"}}},
    };
    for (const Case& c : cases) core->notifyUIWithNotifyName("kTestResult", c.status, c.further);
    // Posted from main: every observer has run by the time the call returns.
    ASSERT_EQ(heard.userInfos.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(heard.userInfos[i], cases[i].userInfo) << i;
        EXPECT_TRUE(heard.onMain[i]);
        // Every notification is posted without an object.
        EXPECT_TRUE(heard.objectWasNone[i]);
    }
}

TEST_F(NotificationTest, PostsFromAnotherThreadArriveOnMainLaterInOrder) {
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) core->notifyUIWithNotifyName("kTestResult", i, ns::Value());
    });
    poster.join();
    EXPECT_TRUE(heard.userInfos.empty());  // the posting calls have returned; main has not run yet
    ns::testing::runUntilIdle();
    ASSERT_EQ(heard.userInfos.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The three posts arrive in the order they were made: "0", "1", "2".
        EXPECT_EQ(heard.userInfos[i]["http_responsecode"], ns::Value(std::to_string(i)));
        EXPECT_TRUE(heard.onMain[i]);
    }
}

// ---- The request registry, with real requests to the demo server

class RegistryTest : public core_testing::DemoServerFixture {
protected:
    // Every request to held.json is parked at "gate" until a test opens it.
    void SetUp() override {
        DemoServerFixture::SetUp();
        ns::setHomeDirectory(home.path());
        installFakeManagers();
        core = CoreDunMar::sharedCore();
        demo::ScriptedReply reply;
        reply.body = R"({"RESULT":0})";
        reply.holdUntil = "gate";
        server->setReply("mavelotte/held.json", reply);
    }
    void TearDown() override {
        // The gate opens before the base teardown, so parked requests can end instead of being
        // left waiting.
        server->openGate("gate");
        DemoServerFixture::TearDown();
        ns::testing::runUntilIdle();
    }

    // A request whose blocks count and end, as every sender's do, by removing their key.
    struct Sent {
        Wrapper::Ptr wrapper;
        // The counter is shared, so blocks that copied it keep it alive and the test can still
        // read it.
        std::shared_ptr<std::atomic<int>> results = std::make_shared<std::atomic<int>>(0);
    };
    Sent send(const std::string& path, const std::string& key, std::function<void()> inBlock = nullptr) {
        Sent sent;
        // Locals are copied into the blocks so that they depend neither on the Sent value nor on
        // the fixture object.
        const auto results = sent.results;
        const auto registry = this->core;
        sent.wrapper = client->getPath(
            path, RequestEnvelope::parametersWithFields({{"FROM", "1.0"}}), 0,
            [=](const Wrapper::Ptr& wrapper, const ns::Value&) {
                if (inBlock) inBlock();
                // Passing the block's own wrapper removes the entry only while it still holds that
                // wrapper, as the later tests show.
                registry->removeRequestForKey(key, wrapper);
                ++*results;
            },
            [=](const Wrapper::Ptr& wrapper, const ns::Error&) {
                if (inBlock) inBlock();
                registry->removeRequestForKey(key, wrapper);
                ++*results;
            },
            false);
        return sent;
    }
    bool waitHeld(std::size_t count) {
        return spinUntil([&] { return server->heldCount("gate") == count; });
    }
    // Runs main until everything started so far has ended: every transfer (a later request may well overtake
    // an earlier one), the registry's queue and the result blocks.
    void settle() { ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{}); }

    testing_support::TempDir home;
    std::shared_ptr<CoreDunMar> core;
};

TEST_F(RegistryTest, NewerRequestUnderAKeyCancelsTheOlder) {
    auto older = send("mavelotte/held.json", "channel_4");
    core->setRequest(older.wrapper, "channel_4");
    ASSERT_TRUE(waitHeld(1));
    auto newer = send("mavelotte/held.json", "channel_4");
    // Registering under a key that is taken cancels the request already stored there.
    core->setRequest(newer.wrapper, "channel_4");
    EXPECT_EQ(core->requestForKey("channel_4"), newer.wrapper);
    EXPECT_EQ(older.wrapper->operation(), nullptr);  // cancelled before the newer one was stored

    server->openGate("gate");
    ASSERT_TRUE(spinUntil([&] { return *newer.results == 1; }));
    settle();
    // The cancelled older request never reports.
    EXPECT_EQ(*older.results, 0);
    EXPECT_EQ(core->requestForKey("channel_4"), nullptr);  // the newer one's block removed it
}

TEST_F(RegistryTest, MissingHandleOnlyCancelsAndMissingKeyDoesNothing) {
    auto running = send("mavelotte/held.json", "k");
    core->setRequest(running.wrapper, "k");
    ASSERT_TRUE(waitHeld(1));
    // A missing handle cancels the stored request and leaves the key empty.
    core->setRequest(nullptr, "k");
    EXPECT_EQ(core->requestForKey("k"), nullptr);
    EXPECT_EQ(running.wrapper->operation(), nullptr);

    auto other = send("mavelotte/held.json", "other");
    ASSERT_TRUE(waitHeld(2));
    // Without a key, set, cancel and remove all do nothing: nothing is stored and the request
    // keeps running.
    core->setRequest(other.wrapper, std::nullopt);
    core->cancelRequestForKey(std::nullopt);
    core->removeRequestForKey(std::nullopt);
    EXPECT_EQ(core->requestCount(), 0u);
    EXPECT_NE(other.wrapper->operation(), nullptr);  // not cancelled

    server->openGate("gate");
    ASSERT_TRUE(spinUntil([&] { return *other.results == 1; }));
    settle();
    // The request cancelled through the missing handle never reports.
    EXPECT_EQ(*running.results, 0);
}

TEST_F(RegistryTest, OlderRequestFinishingLateLeavesTheNewerRegistered) {
    Sent newer;
    // The older request's block runs as a newer request under its key is registered; its own removal must not
    // take the newer one out.
    auto older = send("mavelotte/article_list.json", "study_7", [&] {
        newer = send("mavelotte/held.json", "study_7");
        core->setRequest(newer.wrapper, "study_7");
    });
    core->setRequest(older.wrapper, "study_7");
    ASSERT_TRUE(spinUntil([&] { return *older.results == 1; }));
    EXPECT_EQ(core->requestForKey("study_7"), newer.wrapper);
    ASSERT_TRUE(waitHeld(1));

    // Still cancellable by key.
    core->cancelRequestForKey("study_7");
    EXPECT_EQ(core->requestForKey("study_7"), nullptr);
    EXPECT_EQ(newer.wrapper->operation(), nullptr);
    server->openGate("gate");
    settle();
    EXPECT_EQ(*newer.results, 0);
}

TEST_F(RegistryTest, RemovalWithAnOlderHandleFromAnyThreadLeavesTheNewerRegistered) {
    auto older = send("mavelotte/held.json", "k");
    core->setRequest(older.wrapper, "k");
    ASSERT_TRUE(waitHeld(1));
    auto newer = send("mavelotte/held.json", "k");
    core->setRequest(newer.wrapper, "k");

    // The older request's removal arrives late and from a thread of its own choosing.
    std::atomic<bool> removed = false;
    // The removal runs on a global queue, away from the main thread.
    dispatch::Queue::global()->async([&] {
        core->removeRequestForKey("k", older.wrapper);
        removed = true;
    });
    ASSERT_TRUE(spinUntil([&] { return removed.load(); }));
    EXPECT_EQ(core->requestForKey("k"), newer.wrapper);

    // Removal with the wrapper that is currently stored does take it out.
    core->removeRequestForKey("k", newer.wrapper);
    EXPECT_EQ(core->requestForKey("k"), nullptr);
}

TEST_F(RegistryTest, RemovalOutsideAResultBlockIsByKeyAndDoesNotCancel) {
    auto running = send("mavelotte/held.json", "k");
    core->setRequest(running.wrapper, "k");
    ASSERT_TRUE(waitHeld(1));
    // Removing by key alone drops the entry but leaves the request running, so its block still
    // reports once.
    core->removeRequestForKey("k");
    EXPECT_EQ(core->requestForKey("k"), nullptr);
    server->openGate("gate");
    ASSERT_TRUE(spinUntil([&] { return *running.results == 1; }));
}

TEST_F(RegistryTest, AReplyFasterThanItsRegistrationLeavesNoEntryBehind) {
    demo::ScriptedReply drop;
    drop.drop = true;
    server->setReply("mavelotte/dropped.json", drop);
    auto failed = send("mavelotte/dropped.json", "addLike_9");
    // The dropped reply fails before registration, so the block's removal finds nothing under the
    // key.
    ASSERT_TRUE(spinUntil([&] { return *failed.results == 1; }));  // its removal found nothing yet
    // Registering a request that has already finished stores nothing.
    core->setRequest(failed.wrapper, "addLike_9");
    EXPECT_EQ(core->requestForKey("addLike_9"), nullptr);

    // The key stays usable for a new request afterwards.
    auto next = send("mavelotte/article_list.json", "addLike_9");
    core->setRequest(next.wrapper, "addLike_9");
    EXPECT_EQ(core->requestForKey("addLike_9"), next.wrapper);
    ASSERT_TRUE(spinUntil([&] { return *next.results == 1; }));
    settle();
    EXPECT_EQ(*failed.results, 1);
    EXPECT_EQ(core->requestForKey("addLike_9"), nullptr);
}

TEST_F(RegistryTest, DropCancelsAndStripsTheHandle) {
    auto running = send("mavelotte/held.json", "k");
    core->setRequest(running.wrapper, "k");
    ASSERT_TRUE(waitHeld(1));
    // Dropping by key removes the entry, cancels the request and strips its blocks, so the count
    // stays 0 after the gate opens.
    core->dropRequestForKey("k");
    EXPECT_EQ(core->requestForKey("k"), nullptr);
    EXPECT_FALSE(running.wrapper->successBlock());
    EXPECT_FALSE(running.wrapper->failureBlock());
    server->openGate("gate");
    settle();
    EXPECT_EQ(*running.results, 0);
}

}  // namespace
