/*
 * Tests the API client end to end against the demo server. Each test scripts replies on the
 * fixture's server, sends requests through the shared client, spins the main loop until an Outcome
 * shows a block ran, then checks what the blocks saw and what the server received and logged.
 * Outcome hands out the success and failure blocks and records the result, thread, status and byte
 * count seen inside them. Replies held at a named gate park a request in flight, so that
 * cancelling, dropping, the limit on running requests and resending can be observed while it
 * waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Core/RequestEnvelope.h"
#include "DemoServerFixture.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Thread.h"

namespace {

using Wrapper = HXHTTPRequestOperationWrapper;
using ns::testing::spinUntil;

// What one request's blocks saw.
struct Outcome {
    // Counters and the thread flag are atomic because with the global flag the blocks run off the
    // main thread while the test thread polls done().
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::atomic<bool> onMainThread{false};
    ns::Value object;
    long statusInBlock = -1;  // -1: no response inside the block
    std::size_t bytesInBlock = 0;
    // True once either block has run; tests that care which one ran check the two counters
    // separately.
    bool done() const { return successes + failures > 0; }

    // The block captures this, so an Outcome must stay alive for as long as its request's blocks
    // can still run.
    Wrapper::SuccessBlock success() {
        return [this](const Wrapper::Ptr& wrapper, const ns::Value& value) {
            object = value;
            record(wrapper);
            ++successes;
        };
    }
    Wrapper::FailureBlock failure() {
        return [this](const Wrapper::Ptr& wrapper, const ns::Error&) {
            record(wrapper);
            ++failures;
        };
    }

private:
    // Reads the response and data from inside the block because the wrapper no longer holds them
    // once the block has returned.
    void record(const Wrapper::Ptr& wrapper) {
        onMainThread = ns::isMainThread();
        if (const auto response = wrapper->response()) statusInBlock = response->statusCode();
        if (const auto data = wrapper->responseData()) bytesInBlock = data->size();
    }
};

class ApiClientTest : public core_testing::DemoServerFixture {
protected:
    // Defaults to priority 0 and main-queue delivery; the parameters carry only FROM=1.0 through
    // the request envelope.
    Wrapper::Ptr get(const std::string& path, Outcome& outcome, long priority = 0, bool global = false) {
        return client->getPath(path, RequestEnvelope::parametersWithFields({{"FROM", "1.0"}}), priority,
                               outcome.success(), outcome.failure(), global);
    }

    // A 200 reply that the server parks until openGate(gate) is called; heldCount(gate) tells how
    // many requests are parked there.
    demo::ScriptedReply held(const std::string& gate, std::string body = R"({"RESULT":0})") {
        demo::ScriptedReply reply;
        reply.body = std::move(body);
        reply.holdUntil = gate;
        return reply;
    }
};

TEST_F(ApiClientTest, EncipheredGetReachesTheServerAndItsReplyTheSuccessBlock) {
    const ns::Dictionary fields{
        {"TYPE", "1"}, {"PAGE_SIZE", "20"}, {"USER_ID", "0"}, {"CURSOR", "0"}, {"FROM", "1.0"}};
    Outcome outcome;
    const auto wrapper =
        client->getPath("mavelotte/article_list.json", RequestEnvelope::parametersWithFields(fields), 0,
                        outcome.success(), outcome.failure(), false);
    // Stops the test if neither block ran within spinUntil's wait, since every later check depends
    // on it.
    ASSERT_TRUE(spinUntil([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.object["RESULT"].integer(), 0);
    EXPECT_EQ(outcome.statusInBlock, 200);
    EXPECT_GT(outcome.bytesInBlock, 0u);
    // The reply is readable only inside the block.
    EXPECT_EQ(wrapper->response(), nullptr);
    // After completion the client keeps no operation on the wrapper and no longer counts it.
    EXPECT_EQ(wrapper->operation(), nullptr);
    EXPECT_EQ(client->wrapperCount(), 0u);

    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    const demo::LoggedRequest& seen = requests[0];
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, "mavelotte/article_list.json");
    ASSERT_TRUE(seen.fields);
    // The server deciphers the enciphered key back into fields, so it must equal the plain
    // dictionary sent.
    EXPECT_EQ(*seen.fields, fields);
    // Only the key travels, escaped so that no Base64 "+", "/" or "=" reaches the query as it stands.
    ASSERT_TRUE(seen.query.starts_with("key="));
    // Searching from index 4 skips the "key=" prefix; an "&" after it would mean a second query
    // parameter had travelled besides the key.
    EXPECT_EQ(seen.query.find_first_of("+/=&", 4), std::string::npos);
    EXPECT_EQ(seen.header("Accept"), "application/json");
    EXPECT_EQ(seen.header("Accept-Encoding"), "gzip");
    EXPECT_EQ(seen.header("Accept-Language"), "*");
    EXPECT_TRUE(seen.header("User-Agent").has_value());

    // The server's log line shows the deciphered fields and never the key text.
    const auto logged = logLines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(R"("TYPE":"1")"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(R"("PAGE_SIZE":"20")"), std::string::npos) << logged[0];
    // substr(4) is the escaped key text, which must not appear anywhere in the log line.
    EXPECT_EQ(logged[0].find(seen.query.substr(4)), std::string::npos);
}

TEST_F(ApiClientTest, ReplyAcceptanceRules) {
    struct Case {
        const char* name;
        int status;
        std::string contentType;
        std::string body;
        bool drop;
        bool succeeds;
        long statusInBlock;
        ns::Value::Kind objectKind;
    };
    // Rules these cases encode: a 200, 201 or 204 succeeds with a JSON body labelled
    // application/json, text/html or text/javascript, or with an empty body of any type, whose
    // object is Missing. JSON labelled text/plain, an unparsable body and 404 or 500 fail with the
    // status still visible. A dropped connection fails with no response at all (-1).
    const Case cases[] = {
        {"json", 200, "application/json", R"({"RESULT":0})", false, true, 200, ns::Value::Kind::Dictionary},
        {"html-labelled json", 200, "text/html; charset=utf-8", R"({"RESULT":0})", false, true, 200,
         ns::Value::Kind::Dictionary},
        {"text/javascript", 201, "text/javascript", R"({"RESULT":1})", false, true, 201,
         ns::Value::Kind::Dictionary},
        {"empty body", 200, "application/json", "", false, true, 200, ns::Value::Kind::Missing},
        {"empty body, any type", 204, "text/plain", "", false, true, 204, ns::Value::Kind::Missing},
        {"plain text", 200, "text/plain", R"({"RESULT":0})", false, false, 200, ns::Value::Kind::Missing},
        {"not json", 200, "application/json", "<html>", false, false, 200, ns::Value::Kind::Missing},
        {"not found", 404, "application/json", R"({"RESULT":0})", false, false, 404,
         ns::Value::Kind::Missing},
        {"server error", 500, "text/html", "oops", false, false, 500, ns::Value::Kind::Missing},
        {"dropped", 200, "application/json", "", true, false, -1, ns::Value::Kind::Missing},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own path, such as mavelotte/case3.json, so a reply scripted for one
        // case cannot answer another.
        const std::string path = "mavelotte/case" + std::to_string(index++) + ".json";
        demo::ScriptedReply reply;
        reply.status = c.status;
        reply.contentType = c.contentType;
        reply.body = c.body;
        reply.drop = c.drop;
        server->setReply(path, reply);
        Outcome outcome;
        get(path, outcome);
        ASSERT_TRUE(spinUntil([&] { return outcome.done(); }));
        EXPECT_EQ(outcome.successes, c.succeeds ? 1 : 0);
        EXPECT_EQ(outcome.failures, c.succeeds ? 0 : 1);
        EXPECT_EQ(outcome.statusInBlock, c.statusInBlock);
        // A failure leaves the object Missing because only the success block assigns it.
        EXPECT_EQ(outcome.object.kind(), c.objectKind);
    }
}

// With global set to true the blocks run off the main thread, and the response is still readable
// there (status 200).
TEST_F(ApiClientTest, ResultQueueFollowsTheFlag) {
    Outcome onMain, onGlobal;
    get("mavelotte/article_list.json", onMain, 0, false);
    get("mavelotte/article_list.json", onGlobal, 0, true);
    ASSERT_TRUE(spinUntil([&] { return onMain.done() && onGlobal.done(); }));
    EXPECT_TRUE(onMain.onMainThread);
    EXPECT_FALSE(onGlobal.onMainThread);
    EXPECT_EQ(onGlobal.statusInBlock, 200);
}

TEST_F(ApiClientTest, CancelledHandleHearsNothing) {
    server->setReply("mavelotte/held.json", held("gate"));
    Outcome cancelled, later;
    const auto wrapper = get("mavelotte/held.json", cancelled);
    // Waiting until the server holds the request makes the cancel hit a request in flight rather
    // than one still queued.
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("gate") == 1; }));
    // A pointer to the operation is kept first because cancel clears it from the wrapper.
    const auto operation = wrapper->operation();
    ASSERT_TRUE(operation);
    wrapper->cancel();
    wrapper->cancel();  // a second cancel is as the first
    EXPECT_EQ(wrapper->operation(), nullptr);
    EXPECT_EQ(wrapper->response(), nullptr);
    EXPECT_TRUE(operation->isCancelled());
    server->openGate("gate");
    // Opening the gate lets the cancelled transfer end, so isFinished shows the operation wound
    // down.
    ASSERT_TRUE(spinUntil([&] { return operation->isFinished(); }));
    // A request sent afterwards completes through the same queues; anything of the cancelled one would be
    // ahead.
    get("mavelotte/article_list.json", later);
    ASSERT_TRUE(spinUntil([&] { return later.done(); }));
    // Drains the main queue so any late block of the cancelled request would have run before the
    // check below.
    ns::testing::runUntilIdle();
    EXPECT_EQ(cancelled.successes + cancelled.failures, 0);
    EXPECT_EQ(client->wrapperCount(), 0u);

    // Cancelling a handle that already finished changes nothing.
    const auto finished = get("mavelotte/article_list.json", later);
    ASSERT_TRUE(spinUntil([&] { return later.successes == 2; }));
    finished->cancel();
    ns::testing::runUntilIdle();
    EXPECT_EQ(later.successes, 2);
}

TEST_F(ApiClientTest, DroppedHandleLetsGoOfEverything) {
    server->setReply("mavelotte/held.json", held("gate"));
    Outcome outcome;
    const auto wrapper = get("mavelotte/held.json", outcome);
    wrapper->setSettings(ns::Dictionary{{"x", 1}});
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("gate") == 1; }));
    // Dropping clears the blocks, the settings and the request, so nothing remains to call back
    // even once the gate opens.
    wrapper->drop();
    EXPECT_FALSE(wrapper->successBlock());
    EXPECT_FALSE(wrapper->failureBlock());
    EXPECT_FALSE(wrapper->settings());
    EXPECT_TRUE(wrapper->request().URL().empty());
    server->openGate("gate");
    // A fresh request serves as a barrier: once it completes, anything belonging to the dropped
    // one would already have arrived.
    Outcome later;
    get("mavelotte/article_list.json", later);
    ASSERT_TRUE(spinUntil([&] { return later.done(); }));
    EXPECT_FALSE(outcome.done());
}

TEST_F(ApiClientTest, AtMostFourRunAndWaitingRequestsStartByPriority) {
    // Four requests hold the four places, each until its own gate opens.
    Outcome holders[4];
    for (int i = 0; i < 4; ++i) {
        const std::string path = "mavelotte/slot" + std::to_string(i) + ".json";
        server->setReply(path, held("slot" + std::to_string(i)));
        get(path, holders[i]);
    }
    // All four must be parked before more are sent, so the client's four running places are truly
    // occupied.
    ASSERT_TRUE(spinUntil([&] {
        int held = 0;
        for (int i = 0; i < 4; ++i) held += static_cast<int>(server->heldCount("slot" + std::to_string(i)));
        return held == 4;
    }));
    Outcome normalA, normalB, urgent;
    const auto a = get("mavelotte/article_list.json?n=a", normalA, 0);
    const auto b = get("mavelotte/article_list.json?n=b", normalB, 0);
    // Priority 8 outranks the two requests at 0 that were sent before it.
    const auto u = get("mavelotte/article_list.json?n=u", urgent, 8);
    // Queued and not executing, and the server has still seen only the four holders.
    EXPECT_FALSE(a->operation()->isExecuting());
    EXPECT_FALSE(u->operation()->isExecuting());
    EXPECT_EQ(server->requestCount(), 4u);

    // One place frees at a time: the urgent request goes first, then the others in the order they came.
    server->openGate("slot0");
    ASSERT_TRUE(spinUntil([&] { return normalA.done() && normalB.done() && urgent.done(); }));
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 7u);
    std::vector<std::string> order;
    for (std::size_t i = 4; i < requests.size(); ++i) {
        // The query starts with the path's own "n=x" and the key follows after "&"; for
        // "n=u&key=..." this yields "n=u".
        order.push_back(requests[i].query.substr(0, requests[i].query.find('&')));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"n=u", "n=a", "n=b"}));
    // The remaining holders are released so that no request is still parked when the fixture tears
    // down.
    for (int i = 1; i < 4; ++i) server->openGate("slot" + std::to_string(i));
    ASSERT_TRUE(spinUntil([&] { return holders[1].done() && holders[2].done() && holders[3].done(); }));
}

TEST_F(ApiClientTest, MultipartUploadCarriesItsFilePart) {
    Outcome outcome;
    // Four bytes of file content, whose size is checked on arrival.
    const ns::Data png{0x89, 'P', 'N', 'G'};
    client->uploadPath(
        "mavelotte/userpic.json", ns::Value(),
        [&](net::MultipartFormData& form) {
            form.appendPartWithFileData(png, "upload", "a.png", "image/png");
        },
        outcome.success(), outcome.failure());
    ASSERT_TRUE(spinUntil([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_TRUE(outcome.onMainThread);
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    ASSERT_EQ(requests[0].parts.size(), 1u);
    EXPECT_EQ(requests[0].parts[0].name, "upload");
    EXPECT_EQ(requests[0].parts[0].contentType, "image/png");
    EXPECT_EQ(requests[0].parts[0].content.size(), png.size());
    // With an empty Value as parameters the server finds no enciphered fields in the upload.
    EXPECT_FALSE(requests[0].fields);
}

// Returning nullopt from handleError swallows the error, so the request's failure block is never
// called.
class SwallowingHandler : public ns::Object, public HXNetworkErrorHandler {
public:
    std::atomic<int> seen{0};
    std::optional<ns::Error> handleError(const ns::Error&, const Wrapper::Ptr&) override {
        ++seen;
        return std::nullopt;
    }
};

TEST_F(ApiClientTest, ErrorHandlerMaySwallowFailures) {
    // A separate client keeps the handler away from the shared client that the other tests use.
    const auto local = std::make_shared<HXNewsNetworkClientWithBaseURL>(server->baseURL());
    // An object that does not implement HXNetworkErrorHandler is rejected.
    EXPECT_FALSE(local->registerErrorHandlerClass(std::make_shared<ns::Object>()));
    const auto handler = std::make_shared<SwallowingHandler>();
    EXPECT_TRUE(local->registerErrorHandlerClass(handler));
    EXPECT_FALSE(local->registerErrorHandlerClass(std::make_shared<ns::Object>()));  // keeps the handler

    demo::ScriptedReply error;
    error.status = 500;
    server->setReply("mavelotte/fail.json", error);
    Outcome swallowed, reported;
    // This getPath form takes no priority or queue flag.
    local->getPath("mavelotte/fail.json", ns::Value(), swallowed.success(), swallowed.failure());
    ASSERT_TRUE(spinUntil([&] { return handler->seen == 1; }));
    local->clearErrorHandlerClass();
    local->getPath("mavelotte/fail.json", ns::Value(), reported.success(), reported.failure());
    ASSERT_TRUE(spinUntil([&] { return reported.done(); }));
    // Drains the main queue so that a late failure block for the swallowed request would show up
    // in the checks.
    ns::testing::runUntilIdle();
    EXPECT_FALSE(swallowed.done());
    EXPECT_EQ(reported.failures, 1);
    EXPECT_EQ(reported.statusInBlock, 500);
}

TEST_F(ApiClientTest, ResendGoesOutAgainWithTheAddedFieldsAfterAPause) {
    server->setReply("mavelotte/held.json", held("gate"));
    Outcome outcome;
    const auto wrapper = get("mavelotte/held.json", outcome);
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("gate") == 1; }));
    // The resend does not go out at once: the server still counts only the first request.
    wrapper->resendWithProperties({{"again", "1"}});
    EXPECT_EQ(server->requestCount(), 1u);
    // Advancing the manual clock by 0.2 lets the delayed resend go out.
    ns::testing::advance(0.2);
    // Two requests now wait at the gate: the original one and the resend.
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("gate") == 2; }));
    server->openGate("gate");
    ASSERT_TRUE(spinUntil([&] { return outcome.done(); }));
    ns::testing::runUntilIdle();
    EXPECT_EQ(outcome.successes, 1);  // the first exchange was cancelled
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    // The added property travels as an extra query parameter after the key.
    EXPECT_NE(requests[1].query.find("&again=1"), std::string::npos);
}

}  // namespace
