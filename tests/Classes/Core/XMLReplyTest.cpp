/*
 * Tests XML replies through an HXNetworkClient with HXXMLRequestOperation registered: documents
 * become nested dictionaries, malformed ones fail with the parser's error, array query paths stay
 * on the operation, and a subclass's checks can read the operation while it runs. fetch() scripts
 * the feed.xml reply, sends one GET and waits for its completion. The file also checks which
 * requests the XML operation takes and InternetError's text for each code in its table.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Core/HXXMLRequestOperation.h"
#include "Core/InternetError.h"
#include "DemoServerFixture.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/ManualClock.h"

namespace {

using Wrapper = HXHTTPRequestOperationWrapper;
using ns::testing::spinUntil;

// Records a test failure and gives a missing value when the expected JSON does not parse.
ns::Value json(std::string_view text) {
    auto value = ns::JSONSerialization::JSONObjectWithData(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(ns::Value());
}

class XMLReplyTest : public core_testing::DemoServerFixture {
protected:
    void SetUp() override {
        DemoServerFixture::SetUp();
        // Registering the XML operation class makes this client hand XML requests to it.
        local = std::make_shared<HXNetworkClient>(server->baseURL());
        local->registerHTTPOperationClass<HXXMLRequestOperation>();
    }
    void TearDown() override {
        // Cancels anything still pending before the fixture tears down.
        local->cancelAllRequests();
        DemoServerFixture::TearDown();
    }

    // calls counts completions, so a completion that runs twice is caught.
    struct Outcome {
        int calls = 0;
        ns::Value object;
        std::optional<ns::Error> error;
    };
    Outcome fetch(const std::string& body, const std::optional<ns::Array>& paths = std::nullopt) {
        demo::ScriptedReply reply;
        reply.contentType = "text/xml";
        reply.body = body;
        server->setReply("feed.xml", reply);
        auto outcome = std::make_shared<Outcome>();
        std::atomic<bool> done = false;
        // The handle stays out of the outcome its own block holds, so the two never keep each other alive.
        const auto wrapper = local->getPath("feed.xml", ns::Value(), paths,
                                            [outcome, &done](const Wrapper::Ptr&, const ns::Value& object,
                                                             const std::optional<ns::Error>& error) {
                                                ++outcome->calls;
                                                outcome->object = object;
                                                outcome->error = error;
                                                done = true;
                                            });
        // This is EXPECT, not ASSERT, so on a timeout fetch still returns, with calls at 0.
        EXPECT_TRUE(spinUntil([&] { return done.load(); }));
        return *outcome;
    }

    std::shared_ptr<HXNetworkClient> local;
};

// A root element becomes a single key and repeated siblings become an array; an empty element
// counts as "". A leaf's attributes join its parent's dictionary beside the leaf's text, while an
// element with children keeps its attributes in its own dictionary.
TEST_F(XMLReplyTest, DocumentsBecomeNestedDictionaries) {
    struct Case {
        const char* name;
        const char* xml;
        const char* expected;  // JSON
    };
    const Case cases[] = {
        {"root holding only text", "<status>ok</status>", R"({"status":"ok"})"},
        {"three siblings of one name", "<list><item>a</item><item>b</item><item>c</item></list>",
         R"({"list":{"item":["a","b","c"]}})"},
        {"leaf attributes join the parent", R"(<user><name lang="zh">王</name><age>3</age></user>)",
         R"({"user":{"lang":"zh","name":"王","age":"3"}})"},
        {"attributes beside children",
         R"(<rss version="2.0"><channel><title>T</title><link>L</link></channel></rss>)",
         R"({"rss":{"version":"2.0","channel":{"title":"T","link":"L"}}})"},
        {"an empty repeat still counts", "<l><i>x</i><i/></l>", R"({"l":{"i":["x",""]}})"},
        {"siblings with children", "<l><i><a>1</a></i><i><a>2</a></i></l>",
         R"({"l":{"i":[{"a":"1"},{"a":"2"}]}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = fetch(c.xml);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.error);
        EXPECT_EQ(outcome.object, json(c.expected));
    }
}

// A mismatched closing tag gives one completion with the parser's error domain and no object.
TEST_F(XMLReplyTest, MalformedDocumentFailsWithTheParserError) {
    const Outcome outcome = fetch("<a><b></a>");
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), "NSXMLParserErrorDomain");
    EXPECT_TRUE(outcome.object.isMissing());
}

// The reply is held, so the operation can be inspected before it finishes; the gate is opened at
// the end so the operation completes.
TEST_F(XMLReplyTest, ArrayQueryPathsAreKeptFromTheSettings) {
    const ns::Array paths{"rss/channel/item"};
    demo::ScriptedReply reply;
    reply.contentType = "application/xml";
    reply.body = "<rss/>";
    reply.holdUntil = "gate";
    server->setReply("paths.xml", reply);
    auto wrapper = local->getPath("paths.xml", ns::Value(), paths, HXNetworkClient::CompletionBlock());
    auto operation = std::dynamic_pointer_cast<HXXMLRequestOperation>(wrapper->operation());
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->arrayQueryPaths(), ns::Value(paths));
    server->openGate("gate");
}

// A subclass whose checks read the operation they check, as a check that looks at the paths it was
// configured with would.
class ReadingChecksOperation : public HXXMLRequestOperation {
public:
    using HXXMLRequestOperation::HXXMLRequestOperation;
    // Records whether the paths are already set and whether responseXML() is still missing when
    // the check runs.
    bool validateXMLStructureBeforeParse(const net::XMLElement& root) override {
        seen.push_back("before " + root.name + (arrayQueryPaths().isArray() ? " with paths" : " no paths") +
                       (responseXML().isMissing() ? ", no document yet" : ", a document"));
        return true;
    }
    // Records whether responseXML() already holds the document this check is given.
    bool validateXMLStructureAfterParse(const ns::Value& document) override {
        seen.push_back(responseXML() == document ? "after, the same document" : "after, another document");
        return true;
    }
    std::vector<std::string> seen;
};

// If the checks ran while the operation held its lock, their reads of arrayQueryPaths() and
// responseXML() would hold up the reply until spinUntil gave up.
TEST_F(XMLReplyTest, ChecksThatReadTheOperationRunOutsideItsLock) {
    local->registerHTTPOperationClass<ReadingChecksOperation>();
    demo::ScriptedReply reply;
    reply.contentType = "text/xml";
    reply.body = "<list><item>a</item><item>b</item></list>";
    server->setReply("checked.xml", reply);
    auto outcome = std::make_shared<Outcome>();
    // done is shared rather than a reference, so the block still has something to write to if the
    // wait times out and the test returns first.
    auto done = std::make_shared<std::atomic<bool>>(false);
    const auto wrapper = local->getPath(
        "checked.xml", ns::Value(), ns::Array{"list/item"},
        [outcome, done](const Wrapper::Ptr&, const ns::Value& object, const std::optional<ns::Error>& error) {
            ++outcome->calls;
            outcome->object = object;
            outcome->error = error;
            *done = true;
        });
    const auto operation = std::dynamic_pointer_cast<ReadingChecksOperation>(wrapper->operation());
    ASSERT_TRUE(operation);
    ASSERT_TRUE(spinUntil([&] { return done->load(); }))
        << "a check that reads the operation held up its reply";
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(outcome->object, json(R"({"list":{"item":["a","b"]}})"));
    EXPECT_EQ(operation->seen, (std::vector<std::string>{"before list with paths, no document yet",
                                                         "after, the same document"}));
    // responseXML() equals the object handed to the completion.
    EXPECT_EQ(operation->responseXML(), outcome->object) << "made once";
}

// A request is taken for an .xml path or an XML Accept type; a .json path asking for JSON is not.
TEST(XMLRequestOperation, TakesXMLByAcceptHeaderOrPathExtension) {
    struct Case {
        const char* url;
        const char* accept;
        bool taken;
    };
    const Case cases[] = {
        {"http://h/feed.xml", "", true},
        {"http://h/feed", "text/xml", true},
        {"http://h/feed", "application/xml", true},
        {"http://h/feed.json", "application/json", false},
    };
    for (const Case& c : cases) {
        net::URLRequest request(c.url);
        if (*c.accept) request.setValue(c.accept, "Accept");
        EXPECT_EQ(HXXMLRequestOperation::canProcessRequest(request), c.taken) << c.url << " " << c.accept;
    }
}

// sharedError() returns the same instance each time, and the text depends only on the code, so
// both domains give the same text.
TEST(InternetError, EveryCodeOfTheTableHasItsText) {
    struct Case {
        long code;
        const char* text;
    };
    const Case cases[] = {
        {-73000, "服务器错误"},
        {-72500, "服务器错误"},
        {-72000, "服务器错误"},
        {-3007, "文件下载失败"},
        {-3000, "文件下载失败"},
        {-1206, "证书错误"},
        {-1201, "证书错误"},
        {-1200, "网络错误"},
        {-4000, "无法解析Cookie文件"},
        {-1103, "文件太大"},
        {-1102, "没有权限"},
        {-1101, "文件不存在"},
        {-1100, "文件不存在"},
        {-1099, "网络错误"},
        {-1021, "网络错误"},
        {-1020, "没有权限"},
        {-1019, "网络错误"},
        {-1018, "网络错误"},
        {-1017, "资源无法解析"},
        {-1016, "资源无法解析"},
        {-1015, "资源无法解析"},
        {-1014, "没有资源"},
        {-1013, "需要用户授权"},
        {-1012, "用户取消授权"},
        {-1011, "服务器错误"},
        {-1010, "资源不存在"},
        {-1009, "网络不给力,没有连接上网络"},
        {-1008, "没有资源"},
        {-1007, "多个链接重定向"},
        {-1006, "DNS查找失败"},
        {-1005, "网络连接断开"},
        {-1004, "未能连接上服务器"},
        {-1003, "没有找到服务器"},
        {-1002, "网络地址不支持"},
        {-1001, "网络请求过时"},
        {-1000, "链接地址失效"},
        {-999, "网络请求取消"},
        {-998, "未知错误"},
        {0, "网络错误"},
        {1, "没找到服务器"},
        {2, "未知错误"},
        {300, "不支持该认证方式"},
        {301, "认证失败"},
        {302, "网络连接断开"},
        {303, "网络解析错误"},
        {304, "链接重定向循环"},
        {305, "链接地址失效"},
        {306, "网络错误"},
        {307, "HTTP代理安全问题"},
        {308, "网络请求错误"},
        {311, "网络请求错误"},
        {312, "网络错误"},
    };
    const auto shared = InternetError::sharedError();
    EXPECT_EQ(shared, InternetError::sharedError());
    for (const Case& c : cases) {
        // The domain is not read.
        EXPECT_EQ(shared->stringFromError(ns::Error("kCFErrorDomainCFNetwork", c.code)), c.text) << c.code;
        EXPECT_EQ(shared->stringFromError(ns::Error("NSURLErrorDomain", c.code)), c.text) << c.code;
    }
}

}  // namespace
