/*
 * Sends hostile or oversized replies through the HTTP client and checks that each fails with a set
 * error, delivered on main, while memory growth stays under 100 MiB. Replies are generated by the
 * demo server from repeated parts, optionally gzip-compressed, so large bodies cost little to
 * script. The response cap is checked as a per-request setting on decoded bytes, with its default
 * taken from the bundle settings, and also for plain synchronous loading. A parse held by a gated
 * operation subclass shows that one reply's parse does not delay a later request.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "Net/JSONRequestOperation.h"
#include "Net/URLConnection.h"
#include "Net/URLError.h"
#include "NetTestSupport.h"
#include "support/PeakMemory.h"

namespace {

using nettest::Outcome;
using nettest::ServerTest;

constexpr long long kMiB = 1 << 20;

// Builds a reply from parts the server repeats; with gzip set, the body is sent compressed.
demo::ScriptedReply generated(std::vector<demo::BodyPart> parts, bool gzip = false) {
    demo::ScriptedReply r;
    r.generatedBody = std::move(parts);
    r.gzip = gzip;
    return r;
}

// The four kinds of reply a hostile or broken server sends.
demo::ScriptedReply deepArrays() {
    // 200,000 opening brackets then as many closing ones: valid JSON nested 200,000 deep.
    return generated({{"[", 200000}, {"]", 200000}});
}
demo::ScriptedReply deepObjects() {
    // The same depth of objects, each holding the next under key "a", with 1 at the centre.
    return generated({{"{\"a\":", 200000}, {"1"}, {"}", 200000}});
}
// 64 MiB of text packed into about 64 KB.
demo::ScriptedReply gzipBomb() {
    // A 16-byte run repeated 4 Mi times makes the 64 MiB padding string.
    return generated({{"{\"RESULT\":0,\"PAD\":\""}, {"0000000000000000", 4 * kMiB}, {"\"}"}}, true);
}
demo::ScriptedReply endlessReply() {
    // The element part has a count of 0 and the list is never closed; the case below expects the
    // size cap, not the end of the body, to stop it.
    return generated({{"{\"RESULT\":0,\"LIST\":["}, {"{\"ID\":1},", 0}});
}

class HostileReplyTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // Replies are parsed as JSON by the operations the client creates, and each request asks
        // for JSON.
        client->registerHTTPOperationClass<net::JSONRequestOperation>();
        client->setDefaultHeader("Accept", "application/json");
    }
};

TEST_F(HostileReplyTest, FailsSoftWithBoundedMemory) {
    struct Case {
        const char* what;
        demo::ScriptedReply reply;
        std::string domain;
        long code;
    };
    const Case cases[] = {
        {"200,000 nested arrays", deepArrays(), ns::NSCocoaErrorDomain, 3840},
        {"200,000 nested objects", deepObjects(), ns::NSCocoaErrorDomain, 3840},
        {"gzip bomb", gzipBomb(), ns::NSURLErrorDomain, net::NSURLErrorDataLengthExceedsMaximum},
        {"endless chunked reply", endlessReply(), ns::NSURLErrorDomain,
         net::NSURLErrorDataLengthExceedsMaximum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::PeakMemory memory;
        server->pushReply("reply.json", c.reply);
        const auto outcome = run(client->requestWithMethod("GET", "reply.json"));
        ASSERT_TRUE(outcome);
        ASSERT_FALSE(outcome->succeeded);
        // Even failures are delivered on main.
        EXPECT_TRUE(outcome->onMain);
        EXPECT_EQ(outcome->error->domain(), c.domain);
        EXPECT_EQ(outcome->error->code(), c.code);
        if (c.code == net::NSURLErrorDataLengthExceedsMaximum) {
            EXPECT_EQ(outcome->error->localizedDescription(), "resource exceeds maximum size");
            // For a capped reply the operation keeps no response data, not even the part under the
            // cap.
            EXPECT_TRUE(lastOperation->responseData().value_or(ns::Data{}).empty())
                << "no part of it is kept";
        }
        // Releasing the last operation drops whatever it held of this reply before memory is
        // judged.
        lastOperation.reset();
        EXPECT_TRUE(memory.stayedUnder(100 * kMiB)) << memory.growth() << " bytes";
    }
}

TEST_F(HostileReplyTest, AnEnormousTitleArrivesWhole) {
    server->pushReply(
        "reply.json",
        generated({{"{\"RESULT\":0,\"LIST\":[{\"ID\":1,\"TITLE\":\""}, {"长", 100000}, {"\"}]}"}}));
    const auto outcome = run(client->requestWithMethod("GET", "reply.json"));
    ASSERT_TRUE(outcome && outcome->succeeded);
    // 100,000 copies of a character three bytes long in UTF-8 give 300,000 bytes: one long string
    // within the cap arrives whole.
    EXPECT_EQ(outcome->object["LIST"][0]["TITLE"].textPtr()->size(), 300000u);
}

// The cap counts decoded bytes, is the request's own, and defaults to the setting.
TEST_F(HostileReplyTest, TheCapIsARequestSettingOnDecodedBytes) {
    const auto plain = [](long long bytes, bool gzip) {
        // bytes/1024 copies of a 1 KiB run between brackets: 7 MiB gives 7,168 copies, that is 7
        // MiB plus 4 bytes of JSON.
        return generated({{"[\""}, {std::string(1024, 'x'), std::uint64_t(bytes / 1024)}, {"\"]"}}, gzip);
    };
    struct Case {
        const char* what;
        demo::ScriptedReply reply;
        std::optional<long long> cap;  // none: the default
        bool succeeds;
    };
    const Case cases[] = {
        {"7 MiB under the default", plain(7 * kMiB, false), std::nullopt, true},
        {"9 MiB over the default", plain(9 * kMiB, false), std::nullopt, false},
        {"9 MiB packed small, over the default unpacked", plain(9 * kMiB, true), std::nullopt, false},
        {"9 MiB with a raised cap", plain(9 * kMiB, true), 16 * kMiB, true},
        {"64 KiB over a lowered cap", plain(64 << 10, false), 32 << 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->pushReply("reply.json", c.reply);
        net::URLRequest request = client->requestWithMethod("GET", "reply.json");
        if (c.cap) request.setMaximumResponseLength(*c.cap);
        const auto outcome = run(request);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->succeeded, c.succeeds);
        if (!c.succeeds) {
            EXPECT_EQ(outcome->error->code(), net::NSURLErrorDataLengthExceedsMaximum);
        }
    }

    EXPECT_EQ(net::URLRequest::defaultMaximumResponseLength(), 8 * kMiB);
    EXPECT_GT(net::URLRequest::downloadMaximumResponseLength(), 8 * kMiB);
    ns::Value settings = nettest::testSettings();
    // Lowers the setting to 1 MiB; a request made afterwards takes it as its cap, and TearDown
    // clears the override.
    settings.dictionary()->find("platform")->dictionary()->set("maximumResponseBytes", 1 << 20);
    ns::Bundle::setSettingsOverride(settings);
    EXPECT_EQ(net::URLRequest().maximumResponseLength(), 1 << 20);
    server->pushReply("reply.json", plain(2 * kMiB, false));
    const auto outcome = run(client->requestWithMethod("GET", "reply.json"));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeeded) << "the setting is the default cap";
}

TEST_F(HostileReplyTest, PlainLoadingKeepsNothingOfAnOversizedReply) {
    server->pushReply("bomb", gzipBomb());
    // Plain synchronous loading of the 64 MiB bomb, outside the client.
    const auto result = net::URLConnection::sendSynchronousRequest(net::URLRequest(server->urlFor("bomb")));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), net::NSURLErrorDataLengthExceedsMaximum);
    // No part of the body is returned with the error.
    EXPECT_TRUE(result.data.empty());
    EXPECT_EQ(result.statusCode(), 200) << "the response that came is still answered";
}

// Holds the parse of one chosen reply until the test lets it go.
class GatedJSONOperation : public net::JSONRequestOperation {
public:
    using JSONRequestOperation::JSONRequestOperation;
    ns::Value responseObject() override {
        // Only requests whose URL contains "slow" are held; others parse at once.
        if (request().URL().find("slow") != std::string::npos) {
            std::unique_lock lock(gateMutex);
            held = true;
            // A bound, so a regression fails the test instead of hanging it.
            gateOpened.wait_for(lock, std::chrono::seconds(20), [] { return open; });
        }
        return JSONRequestOperation::responseObject();
    }
    // Shared by every instance and read across threads, so each is touched under gateMutex; open
    // stays set once a test sets it.
    static inline std::mutex gateMutex;
    static inline std::condition_variable gateOpened;
    static inline bool open = false;
    static inline bool held = false;
};

TEST_F(HostileReplyTest, AReplyBeingParsedDoesNotHoldUpALaterOne) {
    client->registerHTTPOperationClass<GatedJSONOperation>();
    server->setReply("slow.json", generated({{"{\"RESULT\":0}"}}));
    server->setReply("quick.json", generated({{"{\"RESULT\":1}"}}));
    auto slow = std::make_shared<nettest::OutcomeRecord>();
    client->enqueueHTTPRequestOperation(client->HTTPRequestOperationWithRequest(
        client->requestWithMethod("GET", "slow.json"), recordSuccess(slow), recordFailure(slow)));
    // Waits until the slow reply's parse is actually held.
    ASSERT_TRUE(ns::testing::spinUntil(
        [] {
            std::lock_guard lock(GatedJSONOperation::gateMutex);
            return GatedJSONOperation::held;
        },
        20));

    const auto quick = run(client->requestWithMethod("GET", "quick.json"));
    // Sampled before the gate opens, so it tells whether the quick reply finished while the slow
    // one was still held.
    const bool slowStillHeld = !slow->has_value();
    {
        std::lock_guard lock(GatedJSONOperation::gateMutex);
        // Set under the lock, then notified, so the waiting parse's predicate sees it.
        GatedJSONOperation::open = true;
    }
    GatedJSONOperation::gateOpened.notify_all();
    ASSERT_TRUE(quick && quick->succeeded);
    EXPECT_EQ(quick->object["RESULT"], ns::Value(1));
    EXPECT_TRUE(slowStillHeld) << "the later reply arrived while the earlier one was still being parsed";
    ASSERT_TRUE(ns::testing::spinUntil([&] { return slow->has_value(); }));
    // Once released, the held parse completes and succeeds.
    EXPECT_TRUE(slow->recorded()->succeeded);
}

}  // namespace
