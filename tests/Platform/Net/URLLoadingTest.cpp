/*
 * Exercises the networking layer against a local scripted test server and against settings
 * overrides. Asynchronous URL connections report each stage to a RecordingDelegate, and each test
 * spins the main loop until that delegate has heard an end before comparing its event list with
 * the expected order. The synchronous load is called from a thread started by std::async.
 * Reachability monitors take their status from the "platform" settings dictionary or from a test
 * hook, and tests watch their change notifications through the default notification center. The
 * reachability fixture and the hardware-address test put the settings override back to none when
 * they finish.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/WorkInFlight.h"
#include "Net/HardwareAddress.h"
#include "Net/NetworkThread.h"
#include "Net/Reachability.h"
#include "Net/URLConnection.h"
#include "Net/URLError.h"
#include "NetTestSupport.h"

namespace {

using nettest::reply;
using nettest::ServerTest;

// Writes down every delegate call, and may cancel the connection at a chosen one.
class RecordingDelegate : public net::URLConnectionDelegate {
public:
    // Records the status code and ANDs the main-thread check into onMain, so a single call off
    // main leaves it false for good. When cancelAt is "response" it cancels from inside the call,
    // which lets a test check that no further call follows.
    void connectionDidReceiveResponse(net::URLConnection& connection,
                                      const net::HTTPURLResponsePtr& r) override {
        events.push_back("response " + std::to_string(r->statusCode()));
        onMain = onMain && ns::isMainThread();
        if (cancelAt == "response") {
            connection.cancel();
        }
    }
    // Back-to-back chunks collapse into one "data" event, so the expected list does not depend on
    // how the transfer is split up. The body still gathers every chunk in arrival order.
    void connectionDidReceiveData(net::URLConnection&, const ns::Data& data) override {
        if (events.empty() || events.back() != "data") {
            events.push_back("data");
        }
        body += ns::stringFromData(data);
    }
    // Returns false to turn the caching down; the "cache" event only shows that the question was
    // asked, between the data and the finish.
    bool connectionWillCacheResponse(net::URLConnection&, const net::HTTPURLResponsePtr&) override {
        events.push_back("cache");
        return false;
    }
    void connectionDidFinishLoading(net::URLConnection&) override { events.push_back("finished"); }
    void connectionDidFailWithError(net::URLConnection&, const ns::Error& error) override {
        events.push_back("failed " + std::to_string(error.code()));
    }

    std::vector<std::string> events;
    std::string body;
    std::string cancelAt;
    bool onMain = true;
    // Done once the last event is "finished" or begins with "failed". rfind with position 0 is a
    // prefix test, so "failed -1005" counts as an end.
    bool done() const {
        return !events.empty() && (events.back() == "finished" || events.back().rfind("failed", 0) == 0);
    }
};

TEST_F(ServerTest, ConnectionReportsTheExchangeOnMainInOrder) {
    server->pushReply("page.html", reply(404, "text/html", "<p>no such page</p>"));
    auto delegate = std::make_shared<RecordingDelegate>();
    net::URLRequest request(server->urlFor("page.html"));
    request.setHTTPMethod("POST");
    request.setHTTPBody(ns::dataFromString("a=1"));
    request.setTimeoutInterval(180);
    // The handle stays in a local for the whole test, because releasing the last reference stops
    // the transfer (see NothingFollowsACancelOrTheLastRelease).
    auto connection = net::URLConnection::connectionWithRequest(request, delegate);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return delegate->done(); }));
    // The status is the delegate's business: a 404 page finishes like any other.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"response 404", "data", "cache", "finished"}));
    EXPECT_EQ(delegate->body, "<p>no such page</p>");
    EXPECT_TRUE(delegate->onMain);

    // The server logs exactly one request. Content-Type is expected even though the test set only
    // a body, alongside the default User-Agent and Accept-Encoding headers.
    const auto seen = server->requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "a=1");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].header("User-Agent"), "mavelotte/1.0");
    EXPECT_EQ(seen[0].header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(ServerTest, ConnectionFailsWithTheTransportError) {
    // A dropped reply closes the connection without answering, so the delegate hears only a
    // failure, with no response or data first.
    demo::ScriptedReply drop;
    drop.drop = true;
    server->pushReply("gone", drop);
    auto delegate = std::make_shared<RecordingDelegate>();
    auto connection =
        net::URLConnection::connectionWithRequest(net::URLRequest(server->urlFor("gone")), delegate);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return delegate->done(); }));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"failed -1005"}));
}

TEST_F(ServerTest, NothingFollowsACancelOrTheLastRelease) {
    // Cancelled from inside the response call: no data, no finish.
    server->pushReply("a", reply(200, "text/plain", "body"));
    auto delegate = std::make_shared<RecordingDelegate>();
    delegate->cancelAt = "response";
    auto connection =
        net::URLConnection::connectionWithRequest(net::URLRequest(server->urlFor("a")), delegate);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !delegate->events.empty(); }));
    // The connection's use_count falling to 1 means only the test's handle is left. Waiting for
    // that, then draining the main queue, gives any late delegate call the chance to show up
    // before the check.
    ASSERT_TRUE(
        ns::testing::spinUntil([&] { return connection.use_count() == 1 && server->requestCount() == 1; }));
    ns::testing::runUntilIdle();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"response 200"}));

    // Released while the server still holds the reply: nothing is heard, and the transfer stops.
    demo::ScriptedReply held = reply(200, "text/plain", "late");
    held.holdUntil = "gate";
    server->pushReply("b", held);
    auto second = std::make_shared<RecordingDelegate>();
    auto released = net::URLConnection::connectionWithRequest(net::URLRequest(server->urlFor("b")), second);
    // Waiting until the server is holding the reply makes sure the release below happens in the
    // middle of the transfer.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("gate") == 1; }));
    released.reset();
    server->openGate("gate");
    // The network thread's transfer count reaching zero shows the released transfer stopped.
    // Running until idle then flushes anything it might have posted to main.
    ASSERT_TRUE(ns::testing::spinUntil(
        [&] { return net::detail::NetworkThread::shared().activeTransferCount() == 0; }));
    ns::testing::runUntilIdle();
    EXPECT_TRUE(second->events.empty());
}

TEST_F(ServerTest, SynchronousLoadAlwaysAnswersStatusBodyAndError) {
    server->pushReply("lyric.lrc", reply(200, "text/plain; charset=utf-8", "[00:01.00]歌词"));
    server->pushReply("missing.lrc", reply(404, "text/html", "not here"));
    // Each load runs sendSynchronousRequest on a new thread and blocks on get(), so the call never
    // runs on the test's thread.
    auto load = [](std::string url) {
        // The synchronous form is for background threads.
        return std::async(std::launch::async,
                          [url] { return net::URLConnection::sendSynchronousRequest(net::URLRequest(url)); })
            .get();
    };
    const auto ok = load(server->urlFor("lyric.lrc"));
    EXPECT_FALSE(ok.error);
    EXPECT_EQ(ok.statusCode(), 200);
    EXPECT_EQ(ns::stringFromData(ok.data), "[00:01.00]歌词");

    const auto missing = load(server->urlFor("missing.lrc"));
    // A 404 is not an error here: the status and body arrive just as they do for a 200.
    EXPECT_FALSE(missing.error);
    EXPECT_EQ(missing.statusCode(), 404);
    EXPECT_EQ(ns::stringFromData(missing.data), "not here");

    // The port is read before stopping, so the same address now refuses the connection. The result
    // then carries an error, status 0 and no data.
    const int port = server->port();
    server->stop();
    const auto refused = load("http://127.0.0.1:" + std::to_string(port) + "/x");
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code(), net::NSURLErrorCannotConnectToHost);
    EXPECT_EQ(refused.statusCode(), 0);
    EXPECT_TRUE(refused.data.empty());
}

class ReachabilityTest : public ::testing::Test {
protected:
    void TearDown() override {
        net::testing::clearReachabilityStatus();
        ns::Bundle::setSettingsOverride(std::nullopt);
    }
};

TEST_F(ReachabilityTest, StatusComesFromTheSettingsSource) {
    struct Case {
        ns::Value source;
        long internet;
        long localWiFi;
    };
    // Each row gives a reachability setting and the statuses expected from the internet and local
    // Wi-Fi monitors. "fixed:9" and the number 42 fall back to the default 1/1, while "fixed:2"
    // leaves the Wi-Fi monitor at 0.
    const Case cases[] = {
        {ns::Value(), 1, 1},                                          // the default: fixed Wi-Fi
        {"fixed:2", 2, 0},     {"fixed:0", 0, 0}, {"fixed:9", 1, 1},  // nonsense reads as the default
        {ns::Value(42), 1, 1},
    };
    for (const Case& c : cases) {
        ns::Dictionary platform;
        // A missing value leaves the key out entirely, which is what tests the default row.
        if (!c.source.isMissing()) {
            platform.set("reachability", c.source);
        }
        ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{{"platform", platform}}));
        EXPECT_EQ(net::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus(),
                  c.internet)
            << c.source.description();
        EXPECT_EQ(net::Reachability::reachabilityForLocalWiFi()->currentReachabilityStatus(), c.localWiFi);
    }
}

TEST_F(ReachabilityTest, StartedMonitorsPostOnlyRealChangesOnMain) {
    auto internet = net::Reachability::reachabilityForInternetConnection();
    auto wifi = net::Reachability::reachabilityForLocalWiFi();
    auto stopped = net::Reachability::reachabilityForInternetConnection();
    std::vector<std::pair<const void*, long>> posts;
    // A null object subscribes to posts from any monitor. Each post records the sender's identity
    // and the status it reads at that moment, so the order and count of posts can be compared
    // exactly.
    const ns::NotificationObservation observation = ns::NotificationCenter::defaultCenter().observe(
        net::kHXNetworkReachabilityChangedNotification, nullptr, [&](const ns::Notification& n) {
            EXPECT_TRUE(ns::isMainThread());
            auto monitor = n.object.objectAs<net::Reachability>();
            ASSERT_TRUE(monitor);
            posts.emplace_back(n.object.identity(), monitor->currentReachabilityStatus());
        });
    internet->startNotifier();
    // Starting the same monitor twice must not double its posts; the counts below allow exactly
    // one post per change.
    internet->startNotifier();
    wifi->startNotifier();

    net::testing::setReachabilityStatus(1);  // no change from the default
    EXPECT_TRUE(posts.empty());
    net::testing::setReachabilityStatus(2);  // both change: cellular, and the Wi-Fi monitor goes unreachable
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0], (std::pair<const void*, long>(internet.get(), 2)));
    EXPECT_EQ(posts[1], (std::pair<const void*, long>(wifi.get(), 0)));
    net::testing::setReachabilityStatus(0);  // only the internet monitor changes
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[2], (std::pair<const void*, long>(internet.get(), 0)));

    // From another thread the post still comes on main.
    internet->stopNotifier();
    // With the internet monitor stopped, only the Wi-Fi monitor posts. The change is made on
    // another thread, and runUntilIdle lets the post, delivered on main, arrive before the count
    // is checked.
    std::async(std::launch::async, [] { net::testing::setReachabilityStatus(1); }).get();
    ns::testing::runUntilIdle();
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[3], (std::pair<const void*, long>(wifi.get(), 1)));
    EXPECT_EQ(stopped->currentReachabilityStatus(), 1);  // readable without a notifier
}

// A process-wide owner made before the first monitor (as the core is) stops its monitor while the process
// exits, after every static made later is gone; the live watcher thread must end then too.
TEST_F(ReachabilityTest, AMonitorStoppedByAStaticAtExitStillFindsItsList) {
    // EXPECT_EXIT runs the block in a child process and passes only if it exits with code 0. A
    // crash or a failure while the static Owner stops its live monitor during exit would show up
    // as a different outcome.
    EXPECT_EXIT(
        {
            struct Owner {
                std::shared_ptr<net::Reachability> monitor;
                ~Owner() {
                    if (monitor) monitor->stopNotifier();
                }
            };
            static Owner owner;
            ns::Bundle::setSettingsOverride(
                ns::Value(ns::Dictionary{{"platform", ns::Dictionary{{"reachability", "live"}}}}));
            owner.monitor = net::Reachability::reachabilityForInternetConnection();
            owner.monitor->startNotifier();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HardwareAddress, ReadsTheInterfaceOfTheSettingOrSaysWhichStepFailed) {
    ns::Bundle::setSettingsOverride(
        ns::Value(ns::Dictionary{{"platform", ns::Dictionary{{"hardwareAddressInterface", "lo"}}}}));
    // The setting's interface wins over the "en0" argument. Loopback gives a successful result of
    // six zero bytes, while an unknown interface reports the Interface step as the failure.
    const auto loopback = net::hardwareAddressOfInterface("en0");
    EXPECT_TRUE(loopback.ok());
    EXPECT_EQ(loopback.bytes, (std::array<std::uint8_t, 6>{0, 0, 0, 0, 0, 0}));

    ns::Bundle::setSettingsOverride(
        ns::Value(ns::Dictionary{{"platform", ns::Dictionary{{"hardwareAddressInterface", "nosuch0"}}}}));
    EXPECT_EQ(net::hardwareAddressOfInterface("en0").failure, net::HardwareAddressFailure::Interface);
    ns::Bundle::setSettingsOverride(std::nullopt);
}

}  // namespace

// What the test main waits for at each test's end: a transfer is in flight until its delegate has heard the
// end, named by its address without the query (which may carry a request's key).
TEST_F(ServerTest, ATransferIsWorkInFlightUntilItsEndIsHandedOn) {
    demo::ScriptedReply held = reply(200, "text/plain", "late");
    held.holdUntil = "gate";
    server->pushReply("slow", held);
    auto delegate = std::make_shared<RecordingDelegate>();
    // This test sits outside the anonymous namespace but in the same file, so RecordingDelegate is
    // still visible. The query is there to show that the in-flight name leaves it out.
    auto connection = net::URLConnection::connectionWithRequest(
        net::URLRequest(server->urlFor("slow") + "?key=secret"), delegate);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("gate") == 1; }));
    // With a 0.05 wait, settling still returns the held transfer, named by its address without the
    // query.
    const auto running = ns::testing::settleWorkInFlight(0.05);
    EXPECT_EQ(running, std::vector<std::string>{"an HTTP transfer of " + server->urlFor("slow")});

    server->openGate("gate");
    // Without an argument, settling waits until nothing is left. The delegate being done
    // afterwards shows the end reached main before the transfer stopped counting as in flight.
    EXPECT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    EXPECT_TRUE(delegate->done()) << "what the transfer handed to main has run";
}
