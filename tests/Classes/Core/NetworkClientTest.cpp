/*
 * Checks the network clients. Array query paths must reach the operation as settings. Completion
 * blocks must report on the main thread. Each shared client must be made once, with its address,
 * Accept header and operation class. Clients without a base address must take whole URLs.
 * SettingsRecordingOperation claims every request and keeps the settings it was configured with.
 * NetworkClientTest makes a client on the demo server's base address for each test and cancels its
 * requests at teardown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "Core/HXImageRequestOperation.h"
#include "Core/HXNetworkClient.h"
#include "Core/HXNewsNetworkClient.h"
#include "Core/HXNewsNetworkImageClient.h"
#include "Core/HXNewsNetworkStringClient.h"
#include "Core/HXNewsNetworkVerifyCodeClient.h"
#include "Core/ShareJsonNetworkClient.h"
#include "Core/ShareStringNetworkClient.h"
#include "DemoServerFixture.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Thread.h"
#include "Net/NetworkActivityIndicatorManager.h"

namespace {

using Wrapper = HXHTTPRequestOperationWrapper;
using ns::testing::spinUntil;

// Takes every request and keeps the settings its handle configured it with, as the XML operation would.
class SettingsRecordingOperation : public net::HTTPRequestOperation, public HXConfiguableRequestOperation {
public:
    using net::HTTPRequestOperation::HTTPRequestOperation;
    // Accepting every request makes the client build this class for each one, as the dynamic cast
    // in the test asserts.
    static bool canProcessRequest(const net::URLRequest&) { return true; }
    void configWithSettings(const ns::Dictionary& settings) override {
        // The lock guards settings_ because the test thread reads it through configuredSettings.
        std::lock_guard lock(mutex_);
        settings_ = settings;
    }
    std::optional<ns::Dictionary> configuredSettings() const {
        std::lock_guard lock(mutex_);
        return settings_;
    }

private:
    mutable std::mutex mutex_;
    // nullopt means configWithSettings never ran, which differs from being configured with an
    // empty dictionary.
    std::optional<ns::Dictionary> settings_;
};

// What a completion block saw.
struct Completion {
    std::atomic<int> calls{0};
    std::atomic<bool> onMainThread{false};
    ns::Value object;
    std::optional<ns::Error> error;

    HXNetworkClient::CompletionBlock block() {
        // Captures this, so the Completion must stay alive until the block has run.
        return [this](const Wrapper::Ptr&, const ns::Value& value, const std::optional<ns::Error>& failure) {
            object = value;
            error = failure;
            onMainThread = ns::isMainThread();
            ++calls;
        };
    }
};

class NetworkClientTest : public core_testing::DemoServerFixture {
protected:
    void SetUp() override {
        DemoServerFixture::SetUp();
        local = std::make_shared<HXNetworkClient>(server->baseURL());
    }
    void TearDown() override {
        // Requests are cancelled before the server stops, so no completion arrives afterwards.
        local->cancelAllRequests();
        DemoServerFixture::TearDown();
    }
    std::shared_ptr<HXNetworkClient> local;
};

TEST_F(NetworkClientTest, ArrayQueryPathsReachTheOperationAsSettings) {
    local->registerHTTPOperationClass<SettingsRecordingOperation>();
    const ns::Array paths{"rss/channel/item", "rss/channel/category"};
    using Send = std::function<Wrapper::Ptr(Completion&)>;
    struct Case {
        const char* method;
        bool withPaths;
        Send send;
    };
    // Adds one form part; the upload form sends it as a POST.
    const auto body = [](net::MultipartFormData& form) { form.appendPartWithFormData(ns::Data{'x'}, "f"); };
    const ns::Value parameters(ns::Dictionary{{"a", "1"}});
    const Case cases[] = {
        {"GET", true, [&](Completion& c) { return local->getPath("x.xml", parameters, paths, c.block()); }},
        {"POST", true, [&](Completion& c) { return local->postPath("x.xml", parameters, paths, c.block()); }},
        {"PUT", true, [&](Completion& c) { return local->putPath("x.xml", parameters, paths, c.block()); }},
        {"DELETE", true,
         [&](Completion& c) { return local->deletePath("x.xml", parameters, paths, c.block()); }},
        {"POST", true,
         [&](Completion& c) { return local->uploadPath("x.xml", parameters, paths, body, c.block()); }},
        // No paths: no settings at all, as the plain forms send.
        {"GET", false,
         [&](Completion& c) { return local->getPath("x.xml", parameters, std::nullopt, c.block()); }},
        {"POST", false,
         [&](Completion& c) {
             return local->uploadPath("x.xml", parameters, std::nullopt, body, c.block());
         }},
        {"DELETE", false, [&](Completion& c) { return local->deletePath("x.xml", parameters, c.block()); }},
    };
    demo::ScriptedReply reply;
    reply.contentType = "application/xml";
    reply.body = "<rss/>";
    // One reply serves every case. clearRequests before each case leaves only that case's request
    // in the list.
    server->setReply("x.xml", reply);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.withPaths ? " with paths" : " without"));
        server->clearRequests();
        Completion completion;
        const Wrapper::Ptr wrapper = c.send(completion);
        // The operation is inspected as soon as the call returns, before completion, so the
        // settings are already in place when the handle comes back.
        const auto operation = std::dynamic_pointer_cast<SettingsRecordingOperation>(wrapper->operation());
        ASSERT_TRUE(operation);
        const std::optional<ns::Dictionary> expected =
            c.withPaths ? std::optional(ns::Dictionary{{HXXMLResponseArrayQueryPathsKey, ns::Value(paths)}})
                        : std::nullopt;
        // The handle and its operation must hold the same settings.
        EXPECT_EQ(wrapper->settings(), expected);
        EXPECT_EQ(operation->configuredSettings(), expected);

        ASSERT_TRUE(spinUntil([&] { return completion.calls > 0; }));
        EXPECT_EQ(completion.calls, 1);
        EXPECT_TRUE(completion.onMainThread);
        EXPECT_FALSE(completion.error);
        // The recording operation parses nothing, so the completion gets the raw reply bytes.
        EXPECT_EQ(completion.object, ns::Value(ns::dataFromString("<rss/>")));
        const auto requests = server->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, c.method);
    }
}

TEST_F(NetworkClientTest, CompletionFormsReportFailuresWithTheErrorAlone) {
    demo::ScriptedReply missing;
    missing.status = 404;
    server->setReply("gone.json", missing);
    Completion withPaths, plain;
    // A 404 must give an error and a missing object in both the paths form and the plain form.
    local->getPath("gone.json", ns::Value(), ns::Array{"a"}, withPaths.block());
    local->deletePath("gone.json", ns::Value(), plain.block());
    ASSERT_TRUE(spinUntil([&] { return withPaths.calls > 0 && plain.calls > 0; }));
    for (Completion* c : {&withPaths, &plain}) {
        EXPECT_TRUE(c->error);
        EXPECT_TRUE(c->object.isMissing());
        EXPECT_TRUE(c->onMainThread);
    }
}

// The shared clients other than the API client: each made once, with its base address, its Accept header and
// the operation class that reads its replies.
TEST(SharedClients, EachIsMadeOnceWithItsAddressHeaderAndOperation) {
    // The settings scope supplies the configuration for this test. The verify-code client takes
    // its base address from verifyCodeBaseURL.
    core_testing::SettingsScope settings(R"({"api": {"requestCipherKey": "12345678",
                                                     "verifyCodeBaseURL": "http://sms.example:8080/"}})");
    using Shared = std::function<std::shared_ptr<HXNetworkBaseClient>()>;
    struct Case {
        const char* name;
        Shared shared;
        std::optional<std::string> baseURL;
        std::optional<std::string> accept;
        std::string operationClass;  // of a plain GET of "http://h.example/x.json"
    };
    const Case cases[] = {
        {"HXNewsNetworkClient", [] { return HXNewsNetworkClient::sharedClient(); }, std::nullopt,
         "application/json", "AFJSONRequestOperation"},
        {"HXNewsNetworkStringClient", [] { return HXNewsNetworkStringClient::sharedClient(); }, std::nullopt,
         std::nullopt, "AFHTTPRequestOperation"},
        {"HXNewsNetworkImageClient", [] { return HXNewsNetworkImageClient::sharedClient(); }, std::nullopt,
         "image/*", "AFHTTPRequestOperation"},
        {"HXNewsNetworkVerifyCodeClient", [] { return HXNewsNetworkVerifyCodeClient::sharedClient(); },
         "http://sms.example:8080/", std::nullopt, "AFHTTPRequestOperation"},
        {"ShareJsonNetworkClient", [] { return ShareJsonNetworkClient::sharedClient(); }, std::nullopt,
         "application/json", "AFJSONRequestOperation"},
        {"ShareStringNetworkClient", [] { return ShareStringNetworkClient::sharedClient(); }, std::nullopt,
         std::nullopt, "AFHTTPRequestOperation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto client = c.shared();
        ASSERT_TRUE(client);
        // Asking a second time must return the same pointer.
        EXPECT_EQ(client, c.shared());
        EXPECT_EQ(client->className(), c.name);
        EXPECT_EQ(client->baseURL(), c.baseURL);
        EXPECT_EQ(client->defaultValueForHeader("Accept"), c.accept);
        // Every shared client sends Accept-Language "*".
        EXPECT_EQ(client->defaultValueForHeader("Accept-Language"), "*");
        // A whole URL is passed, so the request keeps it unchanged whatever the client's base.
        const auto request = client->normalRequestWithMethod("GET", "http://h.example/x.json", ns::Value());
        EXPECT_EQ(request.URL(), "http://h.example/x.json");
        const auto wrapper = client->wrapperWithRequest(request, nullptr, nullptr);
        // The JSON clients build the JSON operation class for this request, and the others build
        // the plain HTTP one.
        EXPECT_EQ(client->HTTPRequestOperationWithRequest(request, wrapper)->className(), c.operationClass);
        // The handle was never started; cancelling it lets the client drop it.
        client->cancelWrapper(wrapper);
    }
    // Making the shared clients leaves the network activity indicator enabled.
    EXPECT_TRUE(net::NetworkActivityIndicatorManager::sharedManager().isEnabled());

    // Only a request marked for images goes to the image operation.
    const auto images = HXNewsNetworkImageClient::sharedClient();
    auto marked = images->normalRequestWithMethod("GET", "http://h.example/a.png", ns::Value());
    // The image tag header is what routes a request to HXImageRequestOperation; the untagged GET
    // above got the plain operation.
    marked.setValue(kHXNetworkingRequestTagImage, kHXNetworkingRequestTagHeader);
    const auto wrapper = images->wrapperWithRequest(marked, nullptr, nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<HXImageRequestOperation>(
        images->HTTPRequestOperationWithRequest(marked, wrapper)));
    images->cancelWrapper(wrapper);
}

TEST_F(NetworkClientTest, ClientsWithoutBaseAddressTakeWholeUrls) {
    demo::ScriptedReply reply;
    reply.body = R"({"RESULT":0})";
    server->setReply("whole.json", reply);
    const std::string url = server->urlFor("whole.json");

    std::atomic<int> done{0};
    ns::Value json, bytes;
    bool jsonOnMain = true;
    const auto jsonClient = std::make_shared<HXNewsNetworkClient>();
    // The check below shows that this form's success block runs off the main thread.
    jsonClient->getPath(
        url, ns::Value(), 4,
        [&](const Wrapper::Ptr&, const ns::Value& value) {
            json = value;
            jsonOnMain = ns::isMainThread();
            ++done;
        },
        nullptr, true);
    const auto stringClient = std::make_shared<HXNewsNetworkStringClient>();
    stringClient->getPath(
        url, ns::Value(),
        [&](const Wrapper::Ptr&, const ns::Value& value) {
            bytes = value;
            ++done;
        },
        nullptr);
    ASSERT_TRUE(spinUntil([&] { return done == 2; }));
    // The JSON client hands over parsed JSON, while the string client hands over the raw bytes.
    EXPECT_EQ(json["RESULT"].integer(), 0);
    EXPECT_FALSE(jsonOnMain);
    EXPECT_EQ(bytes, ns::Value(ns::dataFromString(R"({"RESULT":0})")));
}

}  // namespace
