/*
 * Exercises SinaWeiboRequest at three levels. First come the static builders that turn a
 * SinaWeiboParams table into a query URL, a multipart body or a form-encoded body. Next is the
 * static reader outcomeForReply, which maps any reply bytes to exactly one result, error or
 * invalid-token outcome. Last are whole requests sent to the demo server, where RecordingDelegate
 * logs each delegate call as a string so a test can compare the exact call sequence. Connection
 * tests keep every started request in a list until it finishes. The run-loop clock is manual, so
 * timeouts are reached with advance() rather than by waiting.
 */
#include <gtest/gtest.h>

#include <random>

#include "Foundation/JSONSerialization.h"
#include "Foundation/ManualClock.h"
#include "Foundation/WorkInFlight.h"
#include "MicroblogFixture.h"
#include "Net/URLError.h"
#include "Render/Color.h"
#include "Render/Image.h"
#include "Share/HXShareSettings.h"
#include "Share/SinaWeiboRequest.h"
#include "Share/WeiboError.h"

namespace {

// The delimiter line that opens every part; the closing delimiter is this line plus "--". Tests
// build expected bodies from it and use it to check that values containing it are refused.
const std::string kBoundaryLine = std::string("--") + SinaWeiboRequest::kBoundary;

// A 2×2 solid image keeps the PNG small and the same on every run.
ui::ImagePtr tinyImage() {
    return ui::Image::solidColorImage(ui::Color(1, 0, 0), ns::Size{2, 2});
}

// Bodies are compared as strings so a failing EXPECT_EQ prints readable text rather than raw
// bytes.
std::string text(const ns::Data& data) {
    return ns::stringFromData(data);
}

// Writes down every delegate call in order.
class RecordingDelegate : public SinaWeiboRequestDelegate {
public:
    // Only this call fills result; the two failure calls share the error field, so a test reads
    // either kind of failure from the same place.
    void requestDidFinishLoadingWithResult(SinaWeiboRequest&, const ns::Value& r) override {
        calls.push_back("result");
        result = r;
    }
    void requestDidFailWithError(SinaWeiboRequest&, const ns::Error& e) override {
        calls.push_back("error " + std::to_string(e.code()));
        error = e;
    }
    // Unlike the other calls this one gets no request, and it records its code with a distinct
    // prefix so tests can tell it from an ordinary failure.
    void requestDidFailWithInvalidToken(const ns::Error& e) override {
        calls.push_back("invalid token " + std::to_string(e.code()));
        error = e;
    }
    void requestDidFinish(SinaWeiboRequest&) override { calls.push_back("finish"); }

    // Looks only at the last entry, so after calls.clear() it stays false until the next request
    // sends its finish call.
    bool finished() const { return !calls.empty() && calls.back() == "finish"; }
    std::vector<std::string> calls;
    ns::Value result;
    ns::Error error;
};

// The query carries only text fields, in insertion order. Keys go in as given, including the
// space. Values are percent-escaped except letters, digits and - . _ ~, and non-ASCII text is
// escaped byte by byte of its UTF-8, so the two characters become six escapes. Image and raw-data
// entries are left out.
TEST(SinaWeiboRequestBuilding, URLCarriesTheTextFieldsEscaped) {
    SinaWeiboParams params;
    params.set("status", "a/b c");
    params.set("pic", tinyImage());  // files never go into the query
    params.set("raw", ns::dataFromString("bytes"));
    params.set("escaped", "!*'();:@&=+$,/?%#[]");
    params.set("kept", "AZaz09-._~");
    params.set("wide", "微博");
    params.set("key with space", "v");  // keys go as they are
    EXPECT_EQ(SinaWeiboRequest::serializeURL("https://h/2/statuses/update.json", params, "POST"),
              "https://h/2/statuses/update.json?status=a%2Fb%20c"
              "&escaped=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"
              "&kept=AZaz09-._~&wide=%E5%BE%AE%E5%8D%9A&key with space=v");

    // When the base URL already has a query, the parameters are joined with & instead of a second
    // ?.
    SinaWeiboParams one;
    one.set("id", "42");
    EXPECT_EQ(SinaWeiboRequest::serializeURL("http://p/proxyweibo.json?xt=statuses_repost", one, "GET"),
              "http://p/proxyweibo.json?xt=statuses_repost&id=42");
    // An empty table still leaves the separator.
    EXPECT_EQ(SinaWeiboRequest::serializeURL("http://p/x.json", SinaWeiboParams(), "GET"),
              "http://p/x.json?");
}

// Text parts come first in insertion order and file parts after them, so pic, set between status
// and access_token, is written last. Each part starts with the boundary line and CRLF, each file
// part is named "file" with its own content type, and the closing "--" delimiter appears because a
// file part is present.
TEST(SinaWeiboRequestBuilding, MultipartBodyByteForByte) {
    const ui::ImagePtr image = tinyImage();
    // The expected file bytes come from the image's own PNG representation, so the test does not
    // depend on the encoder's output.
    const ns::Data png = *image->PNGRepresentation();
    SinaWeiboParams params;
    params.set("status", "你好");
    params.set("pic", image);
    params.set("access_token", "t");
    const auto body = SinaWeiboRequest::multipartBody(params);
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->hasFileParts);
    const std::string expected =
        kBoundaryLine + "\r\n" + "Content-Disposition: form-data; name=\"status\"\r\n\r\n你好\r\n" +
        kBoundaryLine + "\r\n" + "Content-Disposition: form-data; name=\"access_token\"\r\n\r\nt\r\n" +
        kBoundaryLine + "\r\n" +
        "Content-Disposition: form-data; name=\"pic\"; filename=\"file\"\r\n"
        "Content-Type: image/png\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
        text(png) + "\r\n" + kBoundaryLine + "--\r\n";
    EXPECT_EQ(text(body->bytes), expected);

    // Text only: ends with the opening line, no file parts.
    SinaWeiboParams texts;
    texts.set("status", "hi");
    const auto plain = SinaWeiboRequest::multipartBody(texts);
    ASSERT_TRUE(plain);
    // With no file parts the body ends after the last part's CRLF plus a plain boundary line,
    // without the closing delimiter.
    EXPECT_FALSE(plain->hasFileParts);
    EXPECT_EQ(text(plain->bytes), kBoundaryLine +
                                      "\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\nhi\r\n" +
                                      kBoundaryLine + "\r\n");

    // Raw bytes: an unknown content type.
    SinaWeiboParams raw;
    // Data that is not an image gets the content type content/unknown.
    raw.set("file", ns::dataFromString("\x01\x02"));
    EXPECT_EQ(text(SinaWeiboRequest::multipartBody(raw)->bytes),
              kBoundaryLine +
                  "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"file\"\r\n"
                  "Content-Type: content/unknown\r\nContent-Transfer-Encoding: binary\r\n\r\n\x01\x02\r\n" +
                  kBoundaryLine + "--\r\n");
}

// multipartBody returns nothing when any value contains the boundary line. Such a value would
// otherwise open a new part, and this one would add a "uid" field the caller never set.
TEST(SinaWeiboRequestBuilding, AValueHoldingTheBoundaryLineIsRefused) {
    SinaWeiboParams forged;
    forged.set("status",
               "hi\r\n" + kBoundaryLine + "\r\nContent-Disposition: form-data; name=\"uid\"\r\n\r\n1");
    EXPECT_FALSE(SinaWeiboRequest::multipartBody(forged));
    SinaWeiboParams bytes;
    // The same check covers raw data values, here with the closing delimiter inside them.
    bytes.set("file", ns::dataFromString("x" + kBoundaryLine + "--"));
    EXPECT_FALSE(SinaWeiboRequest::multipartBody(bytes));
    // The boundary text alone, without the leading dashes, is an ordinary value.
    SinaWeiboParams harmless;
    // Only the dash-prefixed line counts, so the bare boundary text passes.
    harmless.set("status", SinaWeiboRequest::kBoundary);
    EXPECT_TRUE(SinaWeiboRequest::multipartBody(harmless));
}

// Keys and values are both form-escaped, so "x&id=1" stays one value instead of adding an id
// field. File entries are dropped, and every pair is followed by &, the last one included.
TEST(SinaWeiboRequestBuilding, PhpBodyFormEncodesKeysAndValues) {
    SinaWeiboParams params;
    params.set("comment", "x&id=1");
    params.set("id", "42");
    params.set("a b", "100% 好");
    params.set("pic", tinyImage());  // no file parts in this body
    EXPECT_EQ(text(SinaWeiboRequest::phpPostBody(params)),
              "comment=x%26id%3D1&id=42&a%20b=100%25%20%E5%A5%BD&");
}

// Giving the proxy its own error domain lets the tests tell proxy failures apart from those in
// HXMicroblogErrorDomain.
class SinaWeiboReplyTest : public ShareTest {
protected:
    SinaWeiboReplyTest() {
        ns::Dictionary services = shareServicesSettings();
        ns::Dictionary weibo = *services["sinaWeibo"].dictionary();
        weibo.set("proxyErrorDomain", "DemoProxyDomain");
        services.set("sinaWeibo", weibo);
        setServices(services);
    }
};

// The cases show how a reply is read. Unparsable bytes become code 200 "Data parse error".
// error_code is accepted as a number or a numeric string, and zero or a non-number means no error.
// A non-string "error" gives no description. Codes 21327 and 21332 are invalid-token. A proxy
// envelope whose status is 0 or -3 unwraps "data", and the unwrapped value is read again. Status
// -1 gives code 300 in the proxy domain, with data.message as its text. Any other status, or a
// missing "data", leaves the whole object as the result.
TEST_F(SinaWeiboReplyTest, EveryReplyShapeComesToOneOutcome) {
    using Kind = SinaWeiboRequest::Outcome::Kind;
    struct Case {
        const char* body;
        Kind kind;
        const char* domain;  // for errors
        long code;
        const char* description;  // null: none set
        const char* result;       // JSON of the result, for results
    };
    const Case cases[] = {
        {"", Kind::Error, HXMicroblogErrorDomain, 200, "Data parse error", nullptr},
        {"<html><body>500 Internal Server Error</body></html>", Kind::Error, HXMicroblogErrorDomain, 200,
         "Data parse error", nullptr},
        {"{\"id\":1", Kind::Error, HXMicroblogErrorDomain, 200, "Data parse error", nullptr},
        {"[1,2]", Kind::Result, nullptr, 0, nullptr, "[1,2]"},
        {"{\"id\":7,\"error_code\":0}", Kind::Result, nullptr, 0, nullptr, "{\"id\":7,\"error_code\":0}"},
        {"{\"error\":\"repeat content!\",\"error_code\":20019}", Kind::Error, HXMicroblogErrorDomain, 20019,
         "repeat content!", nullptr},
        {"{\"error_code\":\"20019\"}", Kind::Error, HXMicroblogErrorDomain, 20019, nullptr, nullptr},
        {"{\"error_code\":\"21327\",\"error\":\"expired_token\"}", Kind::InvalidToken, HXMicroblogErrorDomain,
         21327, "expired_token", nullptr},
        {"{\"error_code\":21332,\"error\":5}", Kind::InvalidToken, HXMicroblogErrorDomain, 21332, nullptr,
         nullptr},
        {"{\"error_code\":\"none\"}", Kind::Result, nullptr, 0, nullptr, "{\"error_code\":\"none\"}"},
        {"{\"status\":0,\"data\":{\"id\":5}}", Kind::Result, nullptr, 0, nullptr, "{\"id\":5}"},
        {"{\"status\":-3,\"data\":{\"id\":6}}", Kind::Result, nullptr, 0, nullptr, "{\"id\":6}"},
        {"{\"status\":\"0\",\"data\":[1]}", Kind::Result, nullptr, 0, nullptr, "[1]"},
        {"{\"status\":0,\"data\":null}", Kind::Result, nullptr, 0, nullptr, "null"},
        {"{\"status\":0,\"data\":{\"error_code\":21327}}", Kind::InvalidToken, HXMicroblogErrorDomain, 21327,
         nullptr, nullptr},
        {"{\"status\":-1,\"data\":{\"message\":\"微博不存在\"}}", Kind::Error, "DemoProxyDomain", 300,
         "微博不存在", nullptr},
        {"{\"status\":-1,\"data\":null}", Kind::Error, "DemoProxyDomain", 300, nullptr, nullptr},
        {"{\"status\":7,\"data\":1}", Kind::Result, nullptr, 0, nullptr, "{\"status\":7,\"data\":1}"},
        {"{\"status\":0}", Kind::Result, nullptr, 0, nullptr, "{\"status\":0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto outcome = SinaWeiboRequest::outcomeForReply(ns::dataFromString(c.body));
        // ASSERT rather than EXPECT, because comparing a result or error field of the wrong kind
        // would give a misleading second failure.
        ASSERT_EQ(outcome.kind, c.kind);
        if (c.kind == Kind::Result) {
            EXPECT_EQ(outcome.result,
                      *ns::JSONSerialization::JSONObjectWithData(std::string_view(c.result), 4));
            continue;
        }
        EXPECT_EQ(outcome.error.domain(), c.domain);
        EXPECT_EQ(outcome.error.code(), c.code);
        // An unset description comes back as an empty optional, which the null-description cases
        // check for.
        const auto description = outcome.error.userInfo()[ns::NSLocalizedDescriptionKey].text();
        if (c.description) {
            EXPECT_EQ(description, c.description);
        } else {
            EXPECT_FALSE(description);
        }
        // Every error, whatever its shape, must keep the reply under the "error" key of its
        // userInfo.
        EXPECT_FALSE(outcome.error.userInfo()["error"].isMissing());
    }
}

// Replies mutated at random from a few real shapes: whatever the bytes, the reading ends in one outcome that
// the rest of the client can use, and an error always has a text for the user.
TEST_F(SinaWeiboReplyTest, FuzzedRepliesAlwaysComeToAUsableOutcome) {
    const std::vector<std::string> seeds = {
        R"({"id":3800000000000001,"text":"你好","user":{"id":1000000001}})",
        R"({"error":"repeat content!","error_code":20019,"request":"/2/statuses/update.json"})",
        R"({"status":0,"data":{"error_code":21327,"error":"expired_token"}})",
        R"({"status":-1,"data":{"message":"微博不存在"}})",
        R"([{"a":[1,2,{"b":null}]},true,1.5e3])",
    };
    // A fixed seed makes each run mutate the same 4000 bodies, so any failure can be reproduced.
    std::mt19937 random(20140101);
    // JSON punctuation, the letters of true, false and null, escape characters, a space and two
    // high bytes are the characters most likely to push the parser into odd states.
    const char alphabet[] = "{}[]\":,0123456789-eE.truefalsn\\u \x80\xff";
    for (int i = 0; i < 4000; ++i) {
        std::string body = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 6);
        // The loop stops once the body is empty, because random() % body.size() would then divide
        // by zero.
        for (int e = 0; e < edits && !body.empty(); ++e) {
            const std::size_t at = random() % body.size();
            // Each edit replaces, inserts, erases one to four characters (erase stops at the end),
            // or truncates at the chosen position.
            switch (random() % 4) {
                case 0:
                    // sizeof alphabet counts the terminating null, so one is subtracted to never
                    // pick it.
                    body[at] = alphabet[random() % (sizeof alphabet - 1)];
                    break;
                case 1:
                    body.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]);
                    break;
                case 2:
                    body.erase(at, 1 + random() % 4);
                    break;
                default:
                    body.resize(at);
                    break;
            }
        }
        const auto outcome = SinaWeiboRequest::outcomeForReply(ns::dataFromString(body));
        using Kind = SinaWeiboRequest::Outcome::Kind;
        // Any result is acceptable; only errors have conditions to meet.
        if (outcome.kind == Kind::Result) continue;
        ASSERT_FALSE(outcome.error.domain().empty()) << body;
        ASSERT_NE(outcome.error.code(), 0) << body;
        // The kind must agree with WeiboError's own classification of the code, so the two routes
        // can never disagree on what counts as an invalid token.
        ASSERT_EQ(outcome.kind == Kind::InvalidToken, WeiboError::isInvalidToken(outcome.error.code()))
            << body;
        ASSERT_FALSE(WeiboError::sharedError().stringFromError(outcome.error).empty()) << body;
    }
}

// --- Over the wire, against the demo server.

class SinaWeiboConnectionTest : public MicroblogTest {
protected:
    // Each request is built against the demo server's REST URL and kept in running so the fixture
    // holds it until it finishes. Only then is connect() called.
    std::shared_ptr<SinaWeiboRequest> start(const std::string& path, const std::string& method,
                                            SinaWeiboParams params, bool php = false) {
        auto request =
            SinaWeiboRequest::requestWithURL(restURL(path), method, php, std::move(params), delegate);
        running.push_back(request);  // the owner keeps a request alive until it finishes
        request->connect();
        return request;
    }
    // Token and app key that the demo server accepts, as the first two fields of a new table.
    static SinaWeiboParams credentials() {
        SinaWeiboParams params;
        params.set("access_token", kMicroblogToken);
        params.set("source", kMicroblogAppKey);
        return params;
    }
    // One delegate serves every request in a test, so tests clear its calls between requests.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::vector<std::shared_ptr<SinaWeiboRequest>> running;
};

// A text-only POST carries every field in the query and still sends a multipart body. Because that
// body has no file parts, it goes out with the form-urlencoded content type and ends in the plain
// boundary line and CRLF.
TEST_F(SinaWeiboConnectionTest, TextPostTravelsInQueryAndMultipartBodyWithoutMultipartHeader) {
    SinaWeiboParams params;
    params.set("status", "草原/歌声 1");
    const SinaWeiboParams keys = credentials();
    // The credentials are copied after status, which fixes the query order as status,
    // access_token, source.
    for (const auto& entry : keys.entries()) params.set(entry.key, entry.value);
    auto request = start("statuses/update.json", "POST", params);
    ASSERT_TRUE(waitFor([&] { return delegate->finished(); }));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"result", "finish"}));
    EXPECT_EQ(delegate->result["text"].text(), "草原/歌声 1");

    const auto logged = server->requests().at(0);
    EXPECT_EQ(logged.method, "POST");
    EXPECT_EQ(logged.query, std::string("status=%E8%8D%89%E5%8E%9F%2F%E6%AD%8C%E5%A3%B0%201&access_token=") +
                                kMicroblogToken + "&source=" + kMicroblogAppKey);
    EXPECT_EQ(logged.header("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_GT(logged.body.size(), kBoundaryLine.size() + 2);
    EXPECT_EQ(logged.body.substr(logged.body.size() - kBoundaryLine.size() - 2), kBoundaryLine + "\r\n");
}

// With an image, the content type becomes multipart/form-data with the boundary, the image stays
// out of the query, and pic is the fourth part after the three text fields.
TEST_F(SinaWeiboConnectionTest, PictureUploadSendsAMultipartBodyWithThePNG) {
    SinaWeiboParams params;
    params.set("status", "带图");
    params.set("pic", tinyImage());
    const SinaWeiboParams keys = credentials();
    for (const auto& entry : keys.entries()) params.set(entry.key, entry.value);
    start("statuses/upload.json", "POST", params);
    ASSERT_TRUE(waitFor([&] { return delegate->finished(); }));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"result", "finish"}));

    const auto logged = server->requests().at(0);
    EXPECT_EQ(logged.header("Content-Type"),
              std::string("multipart/form-data; boundary=") + SinaWeiboRequest::kBoundary);
    EXPECT_EQ(logged.query.find("pic"), std::string::npos);
    ASSERT_EQ(logged.parts.size(), 4u);
    EXPECT_EQ(logged.parts[3].name, "pic");
    EXPECT_EQ(logged.parts[3].filename, "file");
    EXPECT_EQ(logged.parts[3].contentType, "image/png");
    EXPECT_EQ(logged.parts[3].content, text(*tinyImage()->PNGRepresentation()));
}

// The first post of "same" succeeds, and the identical second post fails with 20019 through
// requestDidFailWithError. After the token is revoked, the next post reports only through the
// invalid-token call, and finish still follows.
TEST_F(SinaWeiboConnectionTest, ServiceErrorsGoDownTheirOwnCalls) {
    // A repeated status is an ordinary failure; a revoked token takes the invalid-token call alone.
    SinaWeiboParams params = credentials();
    params.set("status", "same");
    start("statuses/update.json", "POST", params);
    ASSERT_TRUE(waitFor([&] { return delegate->finished(); }));
    // Clearing here means only the second request's calls are compared.
    delegate->calls.clear();
    start("statuses/update.json", "POST", params);
    ASSERT_TRUE(waitFor([&] { return delegate->finished(); }));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"error 20019", "finish"}));
    EXPECT_EQ(delegate->error.localizedDescription(), "repeat content!");

    server->microblog().revokeToken(kMicroblogToken);
    delegate->calls.clear();
    params.set("status", "other");
    start("statuses/update.json", "POST", params);
    ASSERT_TRUE(waitFor([&] { return delegate->finished(); }));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"invalid token 21327", "finish"}));
}

// Each scripted reply must end in exactly one failure call followed by finish. The expected
// strings are prefixes, so the truncated case checks only for "error". The HTML and empty bodies
// fail as parse errors (200) despite HTTP 500, while a JSON error body gives its own code.
TEST_F(SinaWeiboConnectionTest, HostileRepliesEndInOneFailure) {
    struct Case {
        const char* name;
        demo::ScriptedReply reply;
        std::string expected;
    };
    demo::ScriptedReply html;
    html.status = 500;
    html.contentType = "text/html";
    html.body = "<html><body><h1>500 Internal Server Error</h1></body></html>";
    demo::ScriptedReply jsonError;
    jsonError.status = 500;
    jsonError.body = R"({"error":"system error","error_code":10001})";
    demo::ScriptedReply huge;
    // 100 << 20 bytes is 100 MiB of spaces.
    huge.body = std::string(100u << 20, ' ');
    demo::ScriptedReply empty;
    empty.body = "";
    demo::ScriptedReply dropped;
    dropped.drop = true;
    demo::ScriptedReply truncated;
    truncated.body = R"({"id":1,"text":"cut short"})";
    truncated.truncateAfter = 8;
    std::vector<Case> cases;
    cases.push_back({"HTML error page", html, "error 200"});
    cases.push_back({"JSON error with status 500", jsonError, "error 10001"});
    cases.push_back({"100 MB reply", std::move(huge), "error -1103"});
    cases.push_back({"empty reply", empty, "error 200"});
    cases.push_back({"dropped connection", dropped, "error -1005"});
    cases.push_back({"truncated reply", truncated, "error"});
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->pushReply("2/users/show.json", std::move(c.reply));
        delegate->calls.clear();
        auto request = start("users/show.json", "GET", credentials());
        ASSERT_TRUE(waitFor([&] { return delegate->finished(); }));
        // Running until idle after finish lets any late extra call arrive before the size check.
        ns::testing::runUntilIdle();
        ASSERT_EQ(delegate->calls.size(), 2u);
        EXPECT_EQ(delegate->calls[0].rfind(c.expected, 0), 0u) << delegate->calls[0];
        EXPECT_EQ(delegate->calls[1], "finish");
    }
}

// The held reply never answers. At 179.9 s nothing has been reported; 0.2 s later the request
// fails in NSURLErrorDomain and finishes. Opening the gate and settling work in flight afterwards
// must not deliver a third call.
TEST_F(SinaWeiboConnectionTest, ASilentServerTimesOutAfter180SecondsOnTheRunLoopClock) {
    demo::ScriptedReply silent;
    silent.holdUntil = "never";
    server->pushReply("2/users/show.json", silent);
    start("users/show.json", "GET", credentials());
    ASSERT_TRUE(waitFor([&] { return server->heldCount("never") == 1; }));
    ns::testing::advance(179.9);
    EXPECT_TRUE(delegate->calls.empty());
    ns::testing::advance(0.2);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"error -1001", "finish"}));
    EXPECT_EQ(delegate->error.domain(), ns::NSURLErrorDomain);
    server->openGate("never");
    // The late answer, had its transfer still been running, would have been delivered by now.
    ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    EXPECT_EQ(delegate->calls.size(), 2u);
}

// After disconnect, neither the released reply nor the clock passing the 180 s timeout produces
// any delegate call, not even finish.
TEST_F(SinaWeiboConnectionTest, ADisconnectedRequestReportsNothing) {
    demo::ScriptedReply held;
    held.holdUntil = "gate";
    held.body = R"({"id":1})";
    server->pushReply("2/users/show.json", held);
    auto request = start("users/show.json", "GET", credentials());
    ASSERT_TRUE(waitFor([&] { return server->heldCount("gate") == 1; }));
    request->disconnect();
    server->openGate("gate");
    ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    ns::testing::advance(200);
    EXPECT_TRUE(delegate->calls.empty());
}

// A status holding the boundary line makes multipartBody fail, and the request reports error 400
// in the microblog domain. The report comes on a later run-loop turn, never inside connect(), and
// nothing reaches the server.
TEST_F(SinaWeiboConnectionTest, AFieldForgingAPartIsRefusedBeforeAnythingIsSent) {
    SinaWeiboParams params = credentials();
    params.set("status",
               "hi\r\n" + kBoundaryLine + "\r\nContent-Disposition: form-data; name=\"uid\"\r\n\r\n1");
    start("statuses/update.json", "POST", params);
    EXPECT_TRUE(delegate->calls.empty());  // never inside connect()
    ns::testing::runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"error 400", "finish"}));
    EXPECT_EQ(delegate->error.domain(), HXMicroblogErrorDomain);
    EXPECT_EQ(server->requestCount(), 0u);
}

}  // namespace
