/*
 * Drives HTTP request operations end to end against the scripted local server of the ServerTest
 * fixture. Each test queues replies with pushReply or setReply, builds a request through the
 * shared client and runs it. It then checks the outcome record, the operation's response and data,
 * and the requests the server logged. A reply given a holdUntil gate stays pending until openGate
 * names that gate, so tests can cancel, reprioritise or count operations while they are still in
 * flight. Several tests also check which thread or queue a result block or callback ran on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "Crypto/Base64.h"
#include "Crypto/DES.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/ManualClock.h"
#include "Net/ImageRequestOperation.h"
#include "Net/JSONRequestOperation.h"
#include "Net/URLError.h"
#include "Net/XMLRequestOperation.h"
#include "NetTestSupport.h"

namespace {

using nettest::Outcome;
using nettest::reply;
using nettest::ServerTest;

// Fixture for tests that expect every request to be built as the JSON operation subclass.
class JSONOperationTest : public ServerTest {
protected:
    // Registration needs the client, so it comes after the base SetUp. The Accept header, like a
    // .json path, is one of the things the JSON class accepts a request by; the request-building
    // tests show both.
    void SetUp() override {
        ServerTest::SetUp();
        client->registerHTTPOperationClass<net::JSONRequestOperation>();
        client->setDefaultHeader("Accept", "application/json");
    }
};

// Whether an outcome succeeds depends on three things: the status, the content type, and whether
// the body parses. A JSON body under text/html or text/javascript still succeeds, but under
// text/plain or with no type it fails. An empty body succeeds with no object, whatever its type. A
// 404 fails even with a JSON type and body. A body that is truncated or holds only a top-level
// scalar fails in the Cocoa error domain instead.
TEST_F(JSONOperationTest, OutcomeFollowsStatusContentTypeAndBody) {
    struct Case {
        const char* what;
        demo::ScriptedReply reply;
        bool succeeds;
        std::string domain;  // of the failure
        long code;
        ns::Value object;  // of the success
    };
    // The object expected from every case whose body is the one-key JSON dictionary.
    const ns::Value parsed(ns::Dictionary{{"RESULT", 0}});
    const std::vector<Case> cases = {
        {"JSON", reply(200, "application/json; charset=utf-8", R"({"RESULT":0})"), true, "", 0, parsed},
        {"JSON labelled HTML", reply(200, "text/html", R"({"RESULT":0})"), true, "", 0, parsed},
        {"JSON labelled text/javascript", reply(201, "text/javascript", R"({"RESULT":0})"), true, "", 0,
         parsed},
        {"empty body, any type", reply(200, "text/plain", ""), true, "", 0, ns::Value()},
        {"no content", reply(204, "", ""), true, "", 0, ns::Value()},
        {"plain text body",
         reply(200, "text/plain", R"({"RESULT":0})"),
         false,
         net::HTTPClientErrorDomain,
         -1016,
         {}},
        {"no content type", reply(200, "", R"({"RESULT":0})"), false, net::HTTPClientErrorDomain, -1016, {}},
        {"not found",
         reply(404, "application/json", R"({"RESULT":1})"),
         false,
         net::HTTPClientErrorDomain,
         -1011,
         {}},
        {"server error, empty", reply(500, "", ""), false, net::HTTPClientErrorDomain, -1011, {}},
        {"malformed JSON",
         reply(200, "application/json", "{\"RESULT\":"),
         false,
         ns::NSCocoaErrorDomain,
         3840,
         {}},
        {"top-level scalar", reply(200, "application/json", "3"), false, ns::NSCocoaErrorDomain, 3840, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case pushes one reply for the next request to the same path and then makes exactly
        // one request, so the replies are used up in case order.
        server->pushReply("reply.json", c.reply);
        const auto outcome = run(client->requestWithMethod("GET", "reply.json"));
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->onMain);
        EXPECT_EQ(outcome->status, c.reply.status);
        // The class name is checked on failures too: failing cases still go through the JSON
        // subclass.
        EXPECT_EQ(lastOperation->className(), "AFJSONRequestOperation");
        if (c.succeeds) {
            ASSERT_TRUE(outcome->succeeded);
            EXPECT_EQ(outcome->object, c.object);
            // Equality alone is not relied on to tell an absent object from a present one. Both
            // the empty-body case and the 204 case expect no object at all.
            EXPECT_EQ(outcome->object.isMissing(), c.object.isMissing());
        } else {
            ASSERT_FALSE(outcome->succeeded);
            EXPECT_EQ(outcome->error->domain(), c.domain);
            EXPECT_EQ(outcome->error->code(), c.code);
        }
    }
}

// The key parameter is a JSON envelope, encrypted with DES in ECB mode under the test cipher key
// and then base64-encoded. It travels as a GET query value, and the server decodes it back into
// fields.
TEST_F(JSONOperationTest, EnvelopeRequestReachesTheServerAndComesBackGzipped) {
    const std::string json = R"({"TYPE":"1","PAGE_SIZE":"20","USER_ID":"0","CURSOR":"0","FROM":"1.0"})";
    const std::string key = crypto::base64Encode(crypto::desECBEncrypt(json, nettest::cipherKey));
    const auto outcome = run(client->requestWithMethod("GET", "mavelotte/article_list.json",
                                                       ns::Value(ns::Dictionary{{"key", key}})));
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->succeeded) << outcome->error->localizedDescription();
    // The success object comes from the server's canned list reply for this path.
    EXPECT_EQ(outcome->object["LIST"][0]["ID"].integer(), 101);

    const auto seen = server->requests();
    ASSERT_EQ(seen.size(), 1u);
    // Reading CURSOR from the fields the server decoded shows that the envelope survived escaping,
    // transport and decryption unchanged.
    ASSERT_TRUE(seen[0].fields);
    EXPECT_EQ((*seen[0].fields)["CURSOR"].text(), "0");
    EXPECT_EQ(seen[0].header("Accept-Encoding"), "gzip");
    EXPECT_EQ(seen[0].header("Accept-Language"), "*");
    EXPECT_EQ(seen[0].header("Accept"), "application/json");
    EXPECT_EQ(seen[0].header("User-Agent"), "com.dunmar.mavelotte/1.0 (iPhone OS 7.0, iPhone)");
    // Nothing but the client's own headers and Host goes out.
    std::set<std::string> names;
    // Names go into a set, so the comparison below ignores header order and duplicates.
    for (const auto& header : seen[0].headers) {
        names.insert(header.first);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"Accept", "Accept-Encoding", "Accept-Language", "Host", "User-Agent"}));

    // The server compressed the reply (the client asked for gzip): what the app reads is the decoded body.
    const auto response = lastOperation->response();
    ASSERT_TRUE(response);
    // Looked up in lower case: the test expects header lookup on the response to ignore case.
    EXPECT_EQ(response->valueForHTTPHeaderField("content-encoding"), "gzip");
    const auto data = lastOperation->responseData();
    ASSERT_TRUE(data);
    // The stored data parses as JSON directly, so what the operation keeps is the
    // already-decompressed body.
    const auto onDisk = ns::JSONSerialization::JSONObjectWithData(*data);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ((*onDisk)["RESULT"].integer(), 0);
}

// Each case sends three copies of the text under a different coding. Comparing the size against 3
// * text.size() shows that responseData holds the decoded bytes, not the bytes on the wire.
TEST_F(ServerTest, BodiesAreDecodedWhateverTheTransferCoding) {
    const std::string text = "the same body, sent compressed, chunked, or both ";
    struct Case {
        bool gzip;
        bool chunked;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        auto r = reply(200, "text/plain; charset=utf-8", text + text + text);
        r.gzip = c.gzip;
        r.chunked = c.chunked;
        server->pushReply("coded", r);
        const auto outcome = run(client->requestWithMethod("GET", "coded"));
        ASSERT_TRUE(outcome && outcome->succeeded);
        EXPECT_EQ(lastOperation->responseString(), text + text + text);
        EXPECT_EQ(lastOperation->responseData()->size(), 3 * text.size());
    }
}

// With null parameters, the test expects PUT and PATCH to still send an explicit zero
// Content-Length.
TEST_F(ServerTest, PutAndPatchWithoutParametersSayTheirBodyIsEmpty) {
    for (const char* method : {"PUT", "PATCH"}) {
        const auto outcome =
            run(client->requestWithMethod(method, "mavelotte/article_list.json", ns::Value()));
        ASSERT_TRUE(outcome) << method;
        // The server log grows across both loop rounds, so only its last entry belongs to this
        // method.
        const auto seen = server->requests();
        ASSERT_FALSE(seen.empty()) << method;
        EXPECT_EQ(seen.back().method, method);
        EXPECT_EQ(seen.back().header("Content-Length"), "0") << method;
    }
}

TEST_F(ServerTest, ResponseStringUsesTheCharsetOfTheReply) {
    // "中文" in GB18030.
    server->pushReply("gb", reply(200, "text/plain; charset=GB18030", "\xD6\xD0\xCE\xC4"));
    ASSERT_TRUE(run(client->requestWithMethod("GET", "gb")));
    EXPECT_EQ(lastOperation->responseString(), "中文");
    // The charset name comes back lower-cased, even though the reply spelled it in capitals.
    EXPECT_EQ(lastOperation->response()->textEncodingName(), "gb18030");

    // These bytes do not decode under the reply's text type. responseString is then empty while
    // responseData still holds both raw bytes.
    server->pushReply("bad", reply(200, "text/plain", "\xFF\xFE"));
    ASSERT_TRUE(run(client->requestWithMethod("GET", "bad")));
    EXPECT_FALSE(lastOperation->responseString());
    EXPECT_EQ(lastOperation->responseData()->size(), 2u);
}

// Covers four transport failures, each mapped to its URL error code. A connection dropped before
// any reply leaves no response object. A body cut after 100 of its 1000 bytes gives the same code
// but keeps the response. A stopped server refuses the connection, and malformed or non-HTTP URLs
// fail before anything is sent.
TEST_F(ServerTest, TransportFailuresMapToURLErrors) {
    demo::ScriptedReply drop;
    drop.drop = true;
    demo::ScriptedReply truncated = reply(200, "text/plain", std::string(1000, 'x'));
    truncated.truncateAfter = 100;
    struct Case {
        const char* what;
        demo::ScriptedReply reply;
        long code;
        bool hasResponse;
    };
    for (const Case& c : {Case{"dropped before any reply", drop, net::NSURLErrorNetworkConnectionLost, false},
                          Case{"dropped mid-body", truncated, net::NSURLErrorNetworkConnectionLost, true}}) {
        SCOPED_TRACE(c.what);
        server->pushReply("fault", c.reply);
        const auto outcome = run(client->requestWithMethod("GET", "fault"));
        ASSERT_TRUE(outcome);
        ASSERT_FALSE(outcome->succeeded);
        EXPECT_EQ(outcome->error->domain(), ns::NSURLErrorDomain);
        EXPECT_EQ(outcome->error->code(), c.code);
        EXPECT_EQ(bool(lastOperation->response()), c.hasResponse);
    }

    // Nothing listens on a port that was just released.
    const int port = server->port();
    // After stop the fixture's server no longer answers. The absolute URL bypasses the client's
    // base, so the request goes straight to the freed port.
    server->stop();
    auto closed = client->requestWithMethod("GET", "http://127.0.0.1:" + std::to_string(port) + "/x");
    const auto refused = run(closed);
    ASSERT_TRUE(refused && !refused->succeeded);
    EXPECT_EQ(refused->error->code(), net::NSURLErrorCannotConnectToHost);
    // A refused connection never got a reply, so the recorded status stays 0.
    EXPECT_EQ(refused->status, 0);

    // run also takes a bare URLRequest that was not built by the client.
    const auto bad = run(net::URLRequest("not a url"));
    ASSERT_TRUE(bad && !bad->succeeded);
    EXPECT_EQ(bad->error->code(), net::NSURLErrorBadURL);
    const auto unsupported = run(net::URLRequest("ftp://127.0.0.1/x"));
    ASSERT_TRUE(unsupported && !unsupported->succeeded);
    EXPECT_EQ(unsupported->error->code(), net::NSURLErrorUnsupportedURL);
}

TEST_F(ServerTest, ARequestSilentForLongerThanItsTimeoutTimesOut) {
    demo::ScriptedReply slow = reply(200, "text/plain", "late");
    slow.holdUntil = "never";
    server->pushReply("slow", slow);
    auto request = client->requestWithMethod("GET", "slow");
    // The timeout is 0.2 seconds, and the "never" gate is not opened until run has returned. The
    // client therefore gives up first, and openGate only releases the server's held connection
    // afterwards.
    request.setTimeoutInterval(0.2);
    const auto outcome = run(request);
    server->openGate("never");
    ASSERT_TRUE(outcome && !outcome->succeeded);
    EXPECT_EQ(outcome->error->domain(), ns::NSURLErrorDomain);
    EXPECT_EQ(outcome->error->code(), net::NSURLErrorTimedOut);
}

// A 302 to /final is followed to its 200 reply, and the response URL is the final one. The loop
// reply is set with setReply rather than pushed, so every hit on /loop redirects to itself again.
// The client then stops with the too-many-redirects error.
TEST_F(ServerTest, RedirectsAreFollowedToTheFinalReply) {
    demo::ScriptedReply moved = reply(302, "text/plain", "moved");
    moved.headers = {{"Location", "/final"}};
    server->pushReply("start", moved);
    server->pushReply("final", reply(200, "text/plain", "arrived"));
    const auto outcome = run(client->requestWithMethod("GET", "start"));
    ASSERT_TRUE(outcome && outcome->succeeded);
    EXPECT_EQ(outcome->status, 200);
    EXPECT_EQ(lastOperation->responseString(), "arrived");
    EXPECT_EQ(lastOperation->response()->URL(), server->urlFor("final"));

    demo::ScriptedReply loop = reply(302, "text/plain", "");
    loop.headers = {{"Location", "/loop"}};
    server->setReply("loop", loop);
    const auto looping = run(client->requestWithMethod("GET", "loop"));
    ASSERT_TRUE(looping && !looping->succeeded);
    EXPECT_EQ(looping->error->code(), net::NSURLErrorHTTPTooManyRedirects);
    // 2 for start and final, plus 11 for loop: the first request and the 10 redirects followed
    // before the client gave up.
    EXPECT_EQ(server->requestCount(), 2u + 11u);  // start, final, then the first request and 10 redirects
}

// No subclass is registered here, so the plain operation delivers the raw body bytes. Setting the
// success callback queue moves the success block off main onto the worker queue.
TEST_F(ServerTest, ResultBlocksRunOnTheChosenQueues) {
    auto worker = dispatch::Queue::serial("test.results");
    // Atomic because the block writes it on the worker queue while the test thread reads it.
    std::atomic<bool> ranOnWorker{false};
    server->pushReply("ok", reply(200, "text/plain", "fine"));
    // The record is shared, so the block keeps it alive whichever thread finishes first.
    auto outcome = std::make_shared<nettest::OutcomeRecord>();
    auto operation = client->HTTPRequestOperationWithRequest(
        client->requestWithMethod("GET", "ok"),
        [&, outcome](const net::HTTPRequestOperation::Ptr& op, const ns::Value& object) {
            ranOnWorker = worker->isCurrent();
            outcome->record(
                Outcome{true, object, std::nullopt, op->response()->statusCode(), ns::isMainThread()});
        },
        nullptr);
    // This must be set before enqueueing, because the operation may finish as soon as it starts.
    operation->setSuccessCallbackQueue(worker);
    client->enqueueHTTPRequestOperation(operation);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return outcome->has_value(); }));
    EXPECT_TRUE(ranOnWorker);
    EXPECT_FALSE(outcome->recorded()->onMain);
    // The plain operation hands over the bytes.
    EXPECT_EQ(outcome->recorded()->object, ns::Value(ns::dataFromString("fine")));
}

// Notes where it makes its response object.
class RecordingJSONOperation : public net::JSONRequestOperation {
public:
    using JSONRequestOperation::JSONRequestOperation;
    ns::Value responseObject() override {
        parsedOnProcessingQueue = processingQueue()->isCurrent();
        return JSONRequestOperation::responseObject();
    }
    // Atomic because it is written on the processing queue and read by the test thread.
    std::atomic<bool> parsedOnProcessingQueue{false};
};

// Parsing happens on the processing queue, and only the finished object is handed to the chosen
// result queue.
TEST_F(ServerTest, JSONIsParsedOnTheProcessingQueueAndDeliveredOnTheResultQueue) {
    // Registering the subclass makes the client build it for reply.json. The dynamic cast below
    // proves it did.
    client->registerHTTPOperationClass<RecordingJSONOperation>();
    server->pushReply("reply.json", reply(200, "application/json", R"({"RESULT":0})"));
    auto results = dispatch::Queue::serial("test.results");
    std::atomic<bool> deliveredOnResults{false};
    auto outcome = std::make_shared<nettest::OutcomeRecord>();
    auto success = recordSuccess(outcome);
    auto operation = client->HTTPRequestOperationWithRequest(
        client->requestWithMethod("GET", "reply.json"),
        [&, success](const net::HTTPRequestOperation::Ptr& op, const ns::Value& object) {
            deliveredOnResults = results->isCurrent();
            success(op, object);
        },
        recordFailure(outcome));
    auto recording = std::dynamic_pointer_cast<RecordingJSONOperation>(operation);
    ASSERT_TRUE(recording);
    operation->setSuccessCallbackQueue(results);
    client->enqueueHTTPRequestOperation(operation);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return outcome->has_value(); }));
    ASSERT_TRUE(outcome->recorded()->succeeded);
    EXPECT_EQ(outcome->recorded()->object["RESULT"], ns::Value(0));
    EXPECT_TRUE(recording->parsedOnProcessingQueue);
    EXPECT_TRUE(deliveredOnResults);
}

// The held reply keeps the transfer open while cancel runs. After that the operation must finish
// as cancelled, leave the queue and never call either block, even once the server later sends its
// reply.
TEST_F(ServerTest, CancelledOperationsRunNoBlockAndStopTheirTransfer) {
    demo::ScriptedReply held = reply(200, "text/plain", "too late");
    held.holdUntil = "gate";
    server->pushReply("held", held);
    auto outcome = std::make_shared<nettest::OutcomeRecord>();
    auto operation = client->HTTPRequestOperationWithRequest(client->requestWithMethod("GET", "held"),
                                                             recordSuccess(outcome), recordFailure(outcome));
    client->enqueueHTTPRequestOperation(operation);
    // Waiting until the server holds the request makes sure the cancel hits a transfer that is in
    // progress, not one still queued.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("gate") == 1; }));
    operation->cancel();
    operation->cancel();  // twice is as once
    ASSERT_TRUE(ns::testing::spinUntil([&] { return operation->isFinished(); }));
    // The queue lets go of a finished operation on its own thread, just after it finishes.
    EXPECT_TRUE(ns::testing::spinUntil([&] { return client->operationQueue().operationCount() == 0u; }));
    server->openGate("gate");
    // Once only the test holds the operation, nothing inside can still run a result block for it.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return operation.use_count() == 1; }));
    EXPECT_FALSE(outcome->has_value());
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_EQ(operation->error()->code(), net::NSURLErrorCancelled);
}

// The reply may already be in and its result on the way to main: after cancel() returns, it must not start.
TEST_F(ServerTest, CancelAfterTheReplyArrivedStillStopsTheResultBlock) {
    // The race between finishing and delivering the result is timing-dependent, so it is tried 20
    // times.
    for (int round = 0; round < 20; ++round) {
        server->pushReply("quick", reply(200, "text/plain", "done"));
        auto outcome = std::make_shared<nettest::OutcomeRecord>();
        auto operation = client->HTTPRequestOperationWithRequest(
            client->requestWithMethod("GET", "quick"), recordSuccess(outcome), recordFailure(outcome));
        client->enqueueHTTPRequestOperation(operation);
        // Main is not pumped here, so the result cannot run before the cancel.
        while (!operation->isFinished()) {
            std::this_thread::yield();
        }
        operation->cancel();
        // Once nothing inside holds the operation, every result task it had has run or been skipped.
        ASSERT_TRUE(ns::testing::spinUntil([&] { return operation.use_count() == 1; }));
        EXPECT_FALSE(outcome->has_value()) << "round " << round;
    }
}

// Matching compares the method and the path without its query. GET a and GET a?page=2 are
// cancelled, while POST a and GET b are not, and nullopt for both cancels the rest. Three of the
// requests hit path a, so its reply is set rather than pushed once.
TEST_F(ServerTest, CancelAllHTTPOperationsMatchesMethodAndPath) {
    demo::ScriptedReply held = reply(200, "text/plain", "");
    held.holdUntil = "gate";
    server->setReply("a", held);
    server->setReply("b", held);
    std::vector<net::HTTPRequestOperation::Ptr> operations;
    for (auto [method, path] : std::vector<std::pair<std::string, std::string>>{
             {"GET", "a"}, {"POST", "a"}, {"GET", "b"}, {"GET", "a?page=2"}}) {
        operations.push_back(client->HTTPRequestOperationWithRequest(client->requestWithMethod(method, path),
                                                                     nullptr, nullptr));
        client->enqueueHTTPRequestOperation(operations.back());
    }
    // All four must be held at the server first, so that the cancels act on running operations.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("gate") == 4; }));
    client->cancelAllHTTPOperationsWithMethod(std::string("GET"), std::string("a"));
    EXPECT_TRUE(operations[0]->isCancelled());
    EXPECT_FALSE(operations[1]->isCancelled());
    EXPECT_FALSE(operations[2]->isCancelled());
    EXPECT_TRUE(operations[3]->isCancelled());  // same path, other query
    client->cancelAllHTTPOperationsWithMethod(std::nullopt, std::nullopt);
    EXPECT_TRUE(operations[1]->isCancelled() && operations[2]->isCancelled());
    server->openGate("gate");
}

// Four blocker requests fill the queue's four running places. Seven followers then wait behind
// them with mixed priorities; one is raised and one is cancelled while still waiting. Each blocker
// is released on its own, and the test records which follower starts in the freed place.
TEST_F(ServerTest, AtMostFourRunAndWaitingOnesStartByPriority) {
    // Four blockers fill the queue; each is released on its own so exactly one place frees at a time.
    for (int i = 0; i < 4; ++i) {
        demo::ScriptedReply block = reply(200, "text/plain", "");
        block.holdUntil = "block" + std::to_string(i);
        server->pushReply("block" + std::to_string(i), block);
        client->enqueueHTTPRequestOperation(client->HTTPRequestOperationWithRequest(
            client->requestWithMethod("GET", "block" + std::to_string(i)), nullptr, nullptr));
    }
    ASSERT_TRUE(ns::testing::spinUntil(
        [&] {
            int held = 0;
            for (int i = 0; i < 4; ++i) held += int(server->heldCount("block" + std::to_string(i)));
            return held == 4;
        },
        20));

    // Waiting: enqueued in this order with these priorities; "late" is raised to very high while it waits,
    // and "dropped" is cancelled while it waits.
    struct Waiting {
        std::string name;
        long priority;
    };
    const std::vector<Waiting> waiting = {{"normal1", 0}, {"low", -4},    {"high", 4},    {"normal2", 0},
                                          {"late", -8},   {"dropped", 8}, {"veryhigh", 8}};
    std::map<std::string, net::HTTPRequestOperation::Ptr> operations;
    for (const Waiting& w : waiting) {
        demo::ScriptedReply r = reply(200, "text/plain", "");
        r.holdUntil = "follower-" + w.name;
        server->pushReply(w.name, r);
        auto operation = client->HTTPRequestOperationWithRequest(client->requestWithMethod("GET", w.name),
                                                                 nullptr, nullptr);
        operation->setQueuePriority(w.priority);
        client->enqueueHTTPRequestOperation(operation);
        operations[w.name] = operation;
    }
    EXPECT_EQ(server->requestCount(), 4u);  // nothing more started
    // 4 running plus 7 waiting.
    EXPECT_EQ(client->operationQueue().operationCount(), 11u);
    operations["late"]->setQueuePriority(net::NSOperationQueuePriorityVeryHigh);
    // A waiting operation that is cancelled leaves the queue at once, which is why the count drops
    // to 10 without any request being sent.
    operations["dropped"]->cancel();
    EXPECT_EQ(client->operationQueue().operationCount(), 10u);

    std::vector<std::string> started;
    for (int i = 0; i < 4; ++i) {
        const std::size_t before = server->requestCount();
        // Releasing exactly one blocker frees one place, so exactly one new request reaches the
        // server.
        server->openGate("block" + std::to_string(i));
        ASSERT_TRUE(ns::testing::spinUntil([&] { return server->requestCount() == before + 1; }));
        started.push_back(server->requests().back().path);
        // A started operation keeps its place whatever its priority becomes.
        operations[started.back()]->setQueuePriority(net::NSOperationQueuePriorityVeryLow);
    }
    // "late" and "veryhigh" end up equal: the earlier added goes first.
    EXPECT_EQ(started, (std::vector<std::string>{"late", "veryhigh", "high", "normal1"}));
    // Each running follower that finishes gives its place to the best one still waiting.
    for (const auto& [finishing, next] :
         std::vector<std::pair<std::string, std::string>>{{"late", "normal2"}, {"veryhigh", "low"}}) {
        const std::size_t before = server->requestCount();
        server->openGate("follower-" + finishing);
        ASSERT_TRUE(ns::testing::spinUntil([&] { return server->requestCount() == before + 1; }));
        EXPECT_EQ(server->requests().back().path, next);
    }
    // Opening every follower gate, including ones already opened, lets the four still running
    // finish.
    for (const Waiting& w : waiting) {
        server->openGate("follower-" + w.name);
    }
    const auto all = server->requests();
    // 4 blockers plus 6 followers; "dropped" never reached the server.
    EXPECT_EQ(all.size(), 10u);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return client->operationQueue().operationCount() == 0; }));
    for (const auto& entry : all) {
        EXPECT_NE(entry.path, "dropped");
    }
}

// The upload is a 100000-byte form field and the download a 200000-byte body. Both progress blocks
// must run on main and end with their totals equal to the full sizes.
TEST_F(ServerTest, ProgressIsReportedOnMain) {
    const std::string body(200000, 'p');
    server->pushReply("big", reply(200, "application/octet-stream", body));
    auto request = client->requestWithMethod("POST", "big",
                                             ns::Value(ns::Dictionary{{"data", std::string(100000, 'u')}}));
    // Plain locals are enough because every write is expected on main, where the test itself
    // spins.
    long long uploaded = 0;
    long long uploadExpected = 0;
    long long downloaded = 0;
    long long downloadExpected = 0;
    bool allOnMain = true;
    auto outcome = std::make_shared<nettest::OutcomeRecord>();
    auto operation =
        client->HTTPRequestOperationWithRequest(request, recordSuccess(outcome), recordFailure(outcome));
    operation->setUploadProgressBlock([&](long long, long long total, long long expected) {
        allOnMain = allOnMain && ns::isMainThread();
        uploaded = total;
        uploadExpected = expected;
    });
    operation->setDownloadProgressBlock([&](long long, long long total, long long expected) {
        allOnMain = allOnMain && ns::isMainThread();
        downloaded = total;
        downloadExpected = expected;
    });
    client->enqueueHTTPRequestOperation(operation);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return outcome->has_value(); }));
    // Progress calls queued to main may still be pending when the outcome lands, so main is
    // drained before reading them.
    ns::testing::runUntilIdle();
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(uploaded, static_cast<long long>(request.HTTPBody().size()));
    // The upload's expected size is known up front, so at the end it equals the bytes sent.
    EXPECT_EQ(uploadExpected, uploaded);
    EXPECT_EQ(downloaded, static_cast<long long>(body.size()));
    EXPECT_EQ(downloadExpected, static_cast<long long>(body.size()));
    const auto seen = server->requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body.size(), request.HTTPBody().size());
}

// Plain fields come first, in dictionary order (z before a, not sorted), followed by the appended
// file part. The filename and the non-ASCII value reach the server intact. The server finds no
// urlencoded fields, because the body is multipart.
TEST_F(ServerTest, MultipartUploadIsReadByTheServer) {
    const ns::Data png = {0x89, 'P', 'N', 'G', 0, 1, 2};
    const auto request = client->multipartFormRequestWithMethod(
        "POST", "mavelotte/userpic.json", ns::Value(ns::Dictionary{{"z", "last?"}, {"a", "中"}}),
        [&](net::MultipartFormData& form) {
            form.appendPartWithFileData(png, "upload", "2014-01-01 08:00:00.png", "image/png");
        });
    const auto outcome = run(request);
    ASSERT_TRUE(outcome && outcome->succeeded);
    const auto seen = server->requests();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].parts.size(), 3u);
    EXPECT_EQ(seen[0].parts[0].name, "z");
    EXPECT_EQ(seen[0].parts[0].content, "last?");
    EXPECT_EQ(seen[0].parts[1].name, "a");
    EXPECT_EQ(seen[0].parts[1].content, "中");
    EXPECT_EQ(seen[0].parts[2].name, "upload");
    EXPECT_EQ(seen[0].parts[2].filename, "2014-01-01 08:00:00.png");
    EXPECT_EQ(seen[0].parts[2].contentType, "image/png");
    EXPECT_EQ(seen[0].parts[2].content, std::string(png.begin(), png.end()));
    EXPECT_FALSE(seen[0].fields);
}

// Once both classes are registered, a .png path gets the image operation and a .xml path gets the
// XML one. The image operation hands over the raw bytes and rejects an HTML reply. The XML
// operation builds an element tree and reports malformed XML in the XML parser's error domain.
TEST_F(ServerTest, ImageAndXMLOperationsDeliverTheirObjects) {
    client->registerHTTPOperationClass<net::ImageRequestOperation>();
    client->registerHTTPOperationClass<net::XMLRequestOperation>();

    server->pushReply("pic.png", reply(200, "image/png", "\x89PNGdata"));
    const auto image = run(client->requestWithMethod("GET", "pic.png"));
    ASSERT_TRUE(image && image->succeeded);
    EXPECT_EQ(lastOperation->className(), "AFImageRequestOperation");
    EXPECT_EQ(image->object, ns::Value(ns::dataFromString("\x89PNGdata")));
    EXPECT_EQ(std::static_pointer_cast<net::ImageRequestOperation>(lastOperation)->imageContentType(),
              "image/png");

    // The .png path still picks the image class, so the HTML content type is refused rather than
    // passed through.
    server->pushReply("notpic.png", reply(200, "text/html", "<html/>"));
    const auto notImage = run(client->requestWithMethod("GET", "notpic.png"));
    ASSERT_TRUE(notImage && !notImage->succeeded);
    EXPECT_EQ(notImage->error->code(), net::HTTPClientErrorUnacceptableContentType);

    server->pushReply("feed.xml",
                      reply(200, "text/xml", R"(<feed id="1"><item>a</item><item>b</item></feed>)"));
    const auto xml = run(client->requestWithMethod("GET", "feed.xml"));
    ASSERT_TRUE(xml && xml->succeeded);
    // objectAs gives null when the object is not an XML element, which the assertion below relies
    // on.
    const auto root = xml->object.objectAs<net::XMLElement>();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "feed");
    EXPECT_EQ(root->attribute("id"), "1");
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[1]->text, "b");

    server->pushReply("broken.xml", reply(200, "application/xml", "<feed><item></feed>"));
    const auto broken = run(client->requestWithMethod("GET", "broken.xml"));
    ASSERT_TRUE(broken && !broken->succeeded);
    EXPECT_EQ(broken->error->domain(), "NSXMLParserErrorDomain");
}

}  // namespace
