/*
 * Drives demo::DemoServer against a throwaway content folder: deciphering the key envelope,
 * picking reply files by fields, serving static files, shortening links, recording requests and
 * log lines, and playing scripted replies (queued, standing, held, dropped, truncated, chunked and
 * close-delimited). Fixture tests get a fresh server on a loopback port, with content written in
 * SetUp and a sibling folder as an escape target. The log callback collects lines under a mutex
 * because the server may call it from other threads. Further tests load a reply script from a
 * file, run the built executable as a child process, and check that a second server cannot start
 * on the first one's port.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Crypto/Base64.h"
#include "Crypto/DES.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace {

// Given to the server in SetUp and used by keyQuery, so both sides encipher with the same key.
constexpr const char* cipherKey = "12345678";

// The envelope as the app builds it: Base64 of the DES cipher of the JSON text, query-escaped.
std::string keyQuery(const std::string& json) {
    // Percent-escapes the three Base64 characters that are query syntax. It returns the whole
    // "key=..." parameter, which tests compare with the recorded query or cut after its
    // 4-character "key=" prefix.
    const std::string base64 = crypto::base64Encode(crypto::desECBEncrypt(json, cipherKey));
    std::string escaped;
    for (char c : base64) {
        if (c == '+') {
            escaped += "%2B";
        } else if (c == '/') {
            escaped += "%2F";
        } else if (c == '=') {
            escaped += "%3D";
        } else {
            escaped += c;
        }
    }
    return "key=" + escaped;
}

void writeFile(const std::string& path, const std::string& text) {
    // Missing parent folders are made first, so a nested content path is written in one call. The
    // stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The base reply, a variant named by TYPE then CURSOR (1-0), and a variant named by TYPE
        // alone (2). The variant test uses these to show each step of the fallback.
        writeFile(content.file("mavelotte/article_list.json"), R"({"RESULT":0,"LIST":[]})");
        writeFile(content.file("mavelotte/article_list/1-0.json"), R"({"RESULT":0,"PAGE":"1-0"})");
        writeFile(content.file("mavelotte/article_list/2.json"), R"({"RESULT":0,"PAGE":"2"})");
        writeFile(content.file("pics/a.png"), "\x89PNG-ish");
        writeFile(outside.file("secret.json"), R"({"SECRET":1})");
        demo::DemoServer::Options options;
        options.contentDir = content.path();
        options.cipherKey = cipherKey;
        // Appends under linesMutex; logLines() copies under the same lock, so the test reads a
        // consistent snapshot while the server goes on logging.
        options.logLine = [this](const std::string& line) {
            std::lock_guard lock(linesMutex);
            lines.push_back(line);
        };
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        // Keep replies byte-exact: no compression asked for.
        client->set_decompress(false);
    }

    std::vector<std::string> logLines() {
        std::lock_guard lock(linesMutex);
        return lines;
    }

    // Members are destroyed in reverse order: client, server, lines, mutex, then the folders. The
    // server therefore stops before the callback's mutex and vector go, and before its content
    // folder is removed.
    testing_support::TempDir content;
    testing_support::TempDir outside;
    std::mutex linesMutex;
    std::vector<std::string> lines;
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<httplib::Client> client;
};

// TYPE 1 with CURSOR 0 picks the 1-0 variant. The request record holds the deciphered fields and
// the raw query; the log line holds method, path without its leading slash, fields as JSON and
// status.
TEST_F(DemoServerTest, DeciphersTheEnvelopeAndLogsFieldsButNeverTheKey) {
    const std::string json = R"({"TYPE":"1","PAGE_SIZE":"20","USER_ID":"0","CURSOR":"0","FROM":"1.0"})";
    const std::string query = keyQuery(json);
    auto res = client->Get("/mavelotte/article_list.json?" + query);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, R"({"RESULT":0,"PAGE":"1-0"})");

    const auto seen = server->requests();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_TRUE(seen[0].fields);
    EXPECT_EQ((*seen[0].fields)["TYPE"].text(), "1");
    EXPECT_EQ((*seen[0].fields)["FROM"].text(), "1.0");
    EXPECT_EQ(seen[0].query, query);

    const auto log = logLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], R"({"method":"GET","path":"mavelotte/article_list.json","fields":)" + json +
                          R"(,"status":200})");
    // The Base64 text after "key=" must not appear anywhere in the log line.
    EXPECT_EQ(log[0].find(query.substr(4)), std::string::npos);
}

TEST_F(DemoServerTest, RefusesAKeyThatDoesNotDecipher) {
    struct Case {
        std::string query;
        std::string note;
    };
    // Valid Base64 enciphered under a different 8-byte key, escaped with httplib's own query
    // encoder.
    const std::string otherKey =
        crypto::base64Encode(crypto::desECBEncrypt(std::string_view(R"({"A":"1"})"), "87654321"));
    const Case cases[] = {
        {"key=%%%", "key is not Base64"},
        {"key=QUJD", "key does not decipher"},
        {"key=" + httplib::detail::encode_query_param(otherKey), "key does not decipher"},
        {keyQuery("[1,2]"), "key does not hold a JSON object"},
        {"", "no key"},
    };
    // Records are cleared per case, so the single record seen belongs to this request. Each
    // refusal must be a 400 whose note gives the reason, record no fields, and put the note in the
    // last log line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        server->clearRequests();
        auto res = client->Get("/mavelotte/addLike.json?" + c.query);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        const auto seen = server->requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].note, c.note);
        EXPECT_FALSE(seen[0].fields);
        EXPECT_NE(logLines().back().find(c.note), std::string::npos);
    }
}

TEST_F(DemoServerTest, PicksReplyVariantsByFieldsAndNeverLeavesTheFolder) {
    struct Case {
        std::string json;
        std::string body;
    };
    // Fallback order: the TYPE-CURSOR file, then the TYPE-only file, then the path's own file.
    // TYPE 3 has neither variant and gets article_list.json. "../../x" is not a plain token, so it
    // gets the base file as well.
    const Case cases[] = {
        {R"({"TYPE":"1","CURSOR":"0"})", R"({"RESULT":0,"PAGE":"1-0"})"},
        {R"({"TYPE":"2","CURSOR":"55"})", R"({"RESULT":0,"PAGE":"2"})"},  // no 2-55: the TYPE-only file
        {R"({"TYPE":"3","CURSOR":"0"})", R"({"RESULT":0,"LIST":[]})"},
        // A value that is no plain token never names a file.
        {R"({"TYPE":"../../x","CURSOR":"0"})", R"({"RESULT":0,"LIST":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto res = client->Get("/mavelotte/article_list.json?" + keyQuery(c.json));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, c.body);
    }
    // A path without its own file still answers success.
    auto like = client->Get("/mavelotte/addLike.json?" + keyQuery(R"({"ART_ID":"1"})"));
    ASSERT_TRUE(like);
    // With no content file for addLike.json, the body is exactly the bare success object.
    EXPECT_EQ(like->body, R"({"RESULT":0})");
}

TEST_F(DemoServerTest, ServesStaticFilesAndAnswers404ForEverythingElse) {
    auto png = client->Get("/pics/a.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(png->body, "\x89PNG-ish");

    // Both TempDirs are made in the same temporary folder, so this relative path from the content
    // folder would reach the other folder's secret.json.
    const std::string escape =
        "../" + std::filesystem::path(outside.path()).filename().string() + "/secret.json";
    // All must be 404: an unknown API path, a missing file, any path with "..", even
    // "/pics/../pics/a.png" whose target exists, the escape, a folder and the root.
    for (const std::string& path :
         std::vector<std::string>{"/mavelotte/unknown.json", "/pics/none.png", "/pics/../pics/a.png",
                                  std::string("/") + escape, "/pics/", "/"}) {
        auto res = client->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
}

// Only source=1234567890 is accepted. The short link lies under the base URL plus "s/"; the same
// long link gets the same short one again, and a different link gets a different one.
TEST_F(DemoServerTest, ShortensLongLinksForTheAppsKeyAlone) {
    const std::string query = "/2/short_url/shorten.json?source=1234567890&url_long=";
    auto first = client->Get(query + "http%3A%2F%2Fa.example%2F1.html%3Fx%3D1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    const std::string prefix =
        R"({"urls":[{"result":true,"type":0,"url_long":"http://a.example/1.html?x=1","url_short":")";
    EXPECT_EQ(first->body.rfind(prefix + server->baseURL() + "s/", 0), 0u) << first->body;
    auto again = client->Get(query + "http%3A%2F%2Fa.example%2F1.html%3Fx%3D1");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, first->body) << "the same long link keeps its short one";
    auto other = client->Get(query + "http%3A%2F%2Fa.example%2F2.html");
    ASSERT_TRUE(other);
    EXPECT_NE(other->body, first->body);

    struct Refusal {
        std::string target;
        int status;
        const char* code;
    };
    // A missing url_long answers 400 with error code 10016. A missing source answers 403 with
    // 10006.
    for (const Refusal& r : {Refusal{"/2/short_url/shorten.json?source=1234567890", 400, "10016"},
                             Refusal{"/2/short_url/shorten.json?url_long=x", 403, "10006"}}) {
        auto res = client->Get(r.target);
        ASSERT_TRUE(res) << r.target;
        EXPECT_EQ(res->status, r.status) << r.target;
        EXPECT_NE(res->body.find(std::string("\"error_code\":") + r.code), std::string::npos) << res->body;
    }
}

TEST_F(DemoServerTest, KeepsMultipartPartsInBodyOrder) {
    // Fields are deliberately not in name order ("zeta" before "alpha"), so a record sorted by
    // name would fail the order checks.
    httplib::MultipartFormDataItems items = {
        {"zeta", "1", "", ""},
        {"upload", "\x89PNG...", "2014-01-01 00:00:00.png", "image/png"},
        {"alpha", "2", "", ""},
    };
    auto res = client->Post("/mavelotte/userpic.json", items);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const auto seen = server->requests();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].parts.size(), 3u);
    EXPECT_EQ(seen[0].parts[0].name, "zeta");
    EXPECT_EQ(seen[0].parts[1].filename, "2014-01-01 00:00:00.png");
    EXPECT_EQ(seen[0].parts[1].contentType, "image/png");
    EXPECT_EQ(seen[0].parts[1].content, "\x89PNG...");
    EXPECT_EQ(seen[0].parts[2].name, "alpha");
    // The log line names the uploaded part's file name.
    EXPECT_NE(logLines().back().find(R"("filename":"2014-01-01 00:00:00.png")"), std::string::npos);
}

TEST_F(DemoServerTest, ScriptedRepliesComeOnceInOrderThenTheStandingOne) {
    demo::ScriptedReply first;
    first.status = 500;
    first.body = "first";
    demo::ScriptedReply second;
    second.status = 201;
    second.contentType = "text/plain";
    second.body = "second";
    second.headers = {{"X-Extra", "yes"}};
    demo::ScriptedReply standing;
    standing.body = "standing";
    // The same path given with and without its leading slash feeds one queue. The query on the
    // first request does not change which reply answers.
    server->pushReply("/scripted", first);
    server->pushReply("scripted", second);
    // Queued replies answer once each in push order; the standing reply answers every request
    // after the queue is empty. Here that means 500, then 201 with its headers, then "standing"
    // for good.
    server->setReply("scripted", standing);

    auto a = client->Get("/scripted?x=1");
    auto b = client->Get("/scripted");
    auto c = client->Get("/scripted");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->status, 500);
    EXPECT_EQ(a->body, "first");
    EXPECT_EQ(b->status, 201);
    EXPECT_EQ(b->get_header_value("Content-Type"), "text/plain");
    EXPECT_EQ(b->get_header_value("X-Extra"), "yes");
    EXPECT_EQ(c->body, "standing");
}

TEST_F(DemoServerTest, ScriptedTransportFaults) {
    demo::ScriptedReply drop;
    drop.drop = true;
    server->pushReply("/drop", drop);
    auto dropped = client->Get("/drop");
    // A dropped reply closes the connection without an answer, so Get returns no result.
    EXPECT_FALSE(dropped);

    demo::ScriptedReply truncated;
    truncated.body = std::string(100, 'x');
    truncated.truncateAfter = 10;
    server->pushReply("/truncated", truncated);
    std::string received;
    // The content receiver collects bytes as they arrive, so the first 10 are seen even though the
    // request as a whole then fails.
    auto cut = client->Get("/truncated", [&](const char* data, size_t length) {
        received.append(data, length);
        return true;
    });
    EXPECT_FALSE(cut);
    EXPECT_EQ(received, std::string(10, 'x'));

    demo::ScriptedReply chunked;
    chunked.body = "a body sent in several chunks";
    chunked.chunked = true;
    server->pushReply("/chunked", chunked);
    auto whole = client->Get("/chunked");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->body, chunked.body);
    // The body arrives whole over chunked encoding, with no Content-Length header.
    EXPECT_FALSE(whole->has_header("Content-Length"));

    // Close-delimited: the client cannot tell a body cut by a dying server from a whole one.
    demo::ScriptedReply closing;
    closing.body = std::string(100, 'y');
    closing.closeDelimited = true;
    server->pushReply("/closing", closing);
    // The same reply object is pushed again after changing only truncateAfter. The test expects
    // /closing to keep its full 100 bytes, so the change reaches /closing-cut alone.
    closing.truncateAfter = 10;
    server->pushReply("/closing-cut", closing);
    for (const auto& [path, expected] :
         {std::pair{"/closing", std::string(100, 'y')}, std::pair{"/closing-cut", std::string(10, 'y')}}) {
        SCOPED_TRACE(path);
        auto reply = client->Get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        // The cut copy still reads as a successful 200 with only 10 bytes, and neither length
        // header is present.
        EXPECT_EQ(reply->body, expected);
        EXPECT_FALSE(reply->has_header("Content-Length"));
        EXPECT_FALSE(reply->has_header("Transfer-Encoding"));
    }
}

TEST_F(DemoServerTest, HeldRepliesWaitForTheirGate) {
    demo::ScriptedReply held;
    held.holdUntil = "gate";
    held.body = "released";
    server->pushReply("/held", held);
    std::optional<std::string> body;
    // The request runs on its own thread with its own client, because it blocks until the gate
    // opens and the test thread must stay free to open it.
    std::thread requester([&] {
        httplib::Client other("127.0.0.1", server->port());
        if (auto res = other.Get("/held")) {
            body = res->body;
        }
    });
    // Spins until the server counts the request as held. body is set only once a reply arrives,
    // which cannot happen before openGate, so reading it here does not race the requester.
    while (server->heldCount("gate") == 0) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(body);
    server->openGate("gate");
    requester.join();
    EXPECT_EQ(body, "released");
    // Once the gate has let the request go, nothing is counted as held there any more.
    EXPECT_EQ(server->heldCount("gate"), 0u);
}

// A generated body stops at a part's gate, what came before already sent, until the gate opens.
TEST_F(DemoServerTest, AGeneratedBodyWaitsAtAPartsGate) {
    demo::ScriptedReply halves;
    halves.contentType = "audio/aac";
    // The first part goes out at once; the second names the gate "rest" and waits for it.
    halves.generatedBody = {{"first half;"}, {"second half", 1, "rest"}};
    server->pushReply("/halves", halves);
    std::mutex mutex;
    std::string received;
    std::thread requester([&] {
        httplib::Client other("127.0.0.1", server->port());
        other.Get("/halves", [&](const char* data, std::size_t length) {
            std::lock_guard lock(mutex);
            received.append(data, length);
            return true;
        });
    });
    // received is guarded because the requester appends to it while the test polls it.
    const auto receivedNow = [&] {
        std::lock_guard lock(mutex);
        return received;
    };
    // Waits for both the hold and the first part's bytes: the hold can be counted before those
    // bytes reach the client.
    while (server->heldCount("rest") == 0 || receivedNow().size() < std::string("first half;").size()) {
        std::this_thread::yield();
    }
    EXPECT_EQ(receivedNow(), "first half;");
    server->openGate("rest");
    requester.join();
    EXPECT_EQ(received, "first half;second half");
    EXPECT_EQ(server->heldCount("rest"), 0u);
}

// A passing reply holds at its gate, then lets the content file answer; its scripted status is
// ignored. The request is recorded once, with the content's status 200.
TEST_F(DemoServerTest, APassingReplyWaitsThenAnswersWithTheContent) {
    demo::ScriptedReply slow;
    slow.pass = true;
    slow.holdUntil = "slow";
    slow.status = 500;  // not used: the content answers
    server->pushReply("/pics/a.png", slow);
    std::optional<std::string> body;
    std::thread requester([&] {
        httplib::Client other("127.0.0.1", server->port());
        if (auto res = other.Get("/pics/a.png"); res && res->status == 200) body = res->body;
    });
    while (server->heldCount("slow") == 0) std::this_thread::yield();
    EXPECT_FALSE(body);
    server->openGate("slow");
    requester.join();
    EXPECT_EQ(body, "\x89PNG-ish");
    ASSERT_EQ(server->requests().size(), 1u) << "logged once";
    EXPECT_EQ(server->requests()[0].status, 200);
}

TEST(DemoServerSettings, ReadsTheCipherKeyFromSettings) {
    testing_support::TempDir dir;
    writeFile(dir.file("settings.json"), R"({"api":{"requestCipherKey":"abcdefgh"}})");
    writeFile(dir.file("broken.json"), R"({"api":{"requestCipherKey":8}})");
    // The key is read from api.requestCipherKey. A value that is not a string, or a missing file,
    // gives an empty optional.
    EXPECT_EQ(demo::cipherKeyFromSettings(dir.file("settings.json")), "abcdefgh");
    EXPECT_FALSE(demo::cipherKeyFromSettings(dir.file("broken.json")));
    EXPECT_FALSE(demo::cipherKeyFromSettings(dir.file("missing.json")));
}

}  // namespace

namespace {

// A script is a JSON array of replies, and each entry needs a path. The broken script lacks one
// and fails with an error mentioning "path"; a missing file fails too. A header number is sent as
// its text, "2", and "repeat": true makes the reply answer every time.
TEST(DemoServerScript, LoadsRepliesFromAFile) {
    testing_support::TempDir dir;
    writeFile(dir.file("body.json"), R"({"FROM":"file"})");
    writeFile(dir.file("script.json"), R"([
        {"path": "mavelotte/sms.json", "status": 503, "contentType": "text/plain", "body": "busy"},
        {"path": "/file", "bodyFile": "body.json", "headers": {"X-Count": 2}, "repeat": true},
        {"path": "/file", "status": 500, "match": {"STUDY_ID": "7"}},
        {"path": "/file", "status": 404, "armedBy": "refuse-next"},
        {"path": "/file", "status": 502, "armedBy": "refuse-next", "match": {"STUDY_ID": "7"}}
    ])");
    writeFile(dir.file("broken.json"), R"([{"status": 200}])");
    demo::DemoServer::Options options;
    options.contentDir = dir.path();
    demo::DemoServer server(options);
    std::string error;
    ASSERT_TRUE(demo::loadScript(server, dir.file("script.json"), &error)) << error;
    EXPECT_FALSE(demo::loadScript(server, dir.file("broken.json"), &error));
    EXPECT_NE(error.find("path"), std::string::npos);
    EXPECT_FALSE(demo::loadScript(server, dir.file("missing.json"), &error));
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    auto busy = client.Get("/mavelotte/sms.json");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 503);
    EXPECT_EQ(busy->body, "busy");
    for (int i = 0; i < 2; ++i) {
        auto file = client.Get("/file");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->body, R"({"FROM":"file"})");
        EXPECT_EQ(file->get_header_value("X-Count"), "2");
    }
    // The reply that matches a field answers the request that carries it, once, whatever came before.
    auto other = client.Get("/file?STUDY_ID=8");
    auto picked = client.Get("/file?STUDY_ID=7");
    auto again = client.Get("/file?STUDY_ID=7");
    ASSERT_TRUE(other && picked && again);
    EXPECT_EQ(other->status, 200);
    EXPECT_EQ(picked->status, 500);
    EXPECT_EQ(again->status, 200);
    // Armed replies wait for their name; once armed, the first pushed that fits answers, each once.
    auto unarmed = client.Get("/file");
    ASSERT_TRUE(unarmed);
    EXPECT_EQ(unarmed->status, 200);
    // A control request under /demo-control/arm/ arms every scripted reply that names it.
    auto arming = client.Get("/demo-control/arm/refuse-next");
    ASSERT_TRUE(arming);
    EXPECT_EQ(arming->status, 200);
    auto pickedArmed = client.Get("/file?STUDY_ID=7");
    auto plainArmed = client.Get("/file");
    auto afterBoth = client.Get("/file?STUDY_ID=7");
    ASSERT_TRUE(pickedArmed && plainArmed && afterBoth);
    EXPECT_EQ(pickedArmed->status, 404);  // the first pushed fits any request
    EXPECT_EQ(plainArmed->status, 200);   // the one left wants STUDY_ID 7
    EXPECT_EQ(afterBoth->status, 502);
    // An unknown control verb answers 404.
    auto unknown = client.Get("/demo-control/jump/x");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

// The executable: port 0 picks a port and prints it first; each request follows as a JSON line; SIGTERM stops
// it.
TEST(DemoServerExecutable, PrintsItsPortThenOneLinePerRequest) {
    testing_support::TempDir dir;
    writeFile(dir.file("settings.json"), R"({"api":{"requestCipherKey":"12345678"}})");
    writeFile(dir.file("content/hello.txt"), "hello");
    // Everything the child needs is made before the fork: between fork and exec only plain system calls run.
    const std::string settings = dir.file("settings.json");
    const std::string content = dir.file("content");
    // The pipe carries the child's standard output to this process.
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execl(DEMO_SERVER_EXECUTABLE, DEMO_SERVER_EXECUTABLE, "--port", "0", "--settings", settings.c_str(),
              "--content", content.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves at once, without running exit handlers or
        // flushing stdio buffers copied from the test process.
        _exit(127);
    }
    // Closing this copy of the write end lets fgets see end of file if the child dies, instead of
    // waiting forever.
    close(output[1]);
    FILE* lines = fdopen(output[0], "r");
    char buffer[1024];
    // The first line is the chosen port; fgets returns null on end of file, which fails the
    // ASSERT.
    ASSERT_TRUE(std::fgets(buffer, sizeof buffer, lines));
    const int port = std::atoi(buffer);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/hello.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "hello");
    ASSERT_TRUE(std::fgets(buffer, sizeof buffer, lines));
    // The request's log line has no "fields" member, since no key was sent.
    EXPECT_EQ(std::string(buffer), "{\"method\":\"GET\",\"path\":\"hello.txt\",\"status\":200}\n");
    // SIGTERM must end the child with exit status 0; waitpid also reaps it.
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // fclose closes the pipe's read end together with the stream.
    std::fclose(lines);
}

}  // namespace

// A server left over from an earlier run keeps its port: a second one on it fails to start instead of sharing
// the port and answering part of the connections meant for the first.
TEST_F(DemoServerTest, AnotherServerCannotStartOnItsPort) {
    demo::DemoServer::Options options;
    options.contentDir = content.path();
    // The second server is asked for the very port the fixture's server holds, so its start() must
    // return false.
    options.port = server->port();
    demo::DemoServer second(options);
    EXPECT_FALSE(second.start());
}
