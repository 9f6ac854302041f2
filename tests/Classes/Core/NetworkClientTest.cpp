#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "Core/HXNetworkClient.h"
#include "DemoServerFixture.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Thread.h"

namespace {

using Wrapper = HXHTTPRequestOperationWrapper;
using ns::testing::spinUntil;

// Takes every request and keeps the settings its handle configured it with, as the XML operation would.
class SettingsRecordingOperation : public net::HTTPRequestOperation, public HXConfiguableRequestOperation {
public:
    using net::HTTPRequestOperation::HTTPRequestOperation;
    static bool canProcessRequest(const net::URLRequest&) { return true; }
    void configWithSettings(const ns::Dictionary& settings) override {
        std::lock_guard lock(mutex_);
        settings_ = settings;
    }
    std::optional<ns::Dictionary> configuredSettings() const {
        std::lock_guard lock(mutex_);
        return settings_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<ns::Dictionary> settings_;
};

// What a completion block saw.
struct Completion {
    std::atomic<int> calls{0};
    std::atomic<bool> onMainThread{false};
    ns::Value object;
    std::optional<ns::Error> error;

    HXNetworkClient::CompletionBlock block() {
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
    const auto body = [](net::MultipartFormData& form) { form.appendPartWithFormData(ns::Data{'x'}, "f"); };
    const ns::Value parameters(ns::Dictionary{{"a", "1"}});
    const Case cases[] = {
        {"GET", true, [&](Completion& c) { return local->getPath("x.xml", parameters, paths, c.block()); }},
        {"POST", true, [&](Completion& c) { return local->postPath("x.xml", parameters, paths, c.block()); }},
        {"PUT", true, [&](Completion& c) { return local->putPath("x.xml", parameters, paths, c.block()); }},
        {"DELETE", true, [&](Completion& c) { return local->deletePath("x.xml", parameters, paths, c.block()); }},
        {"POST", true,
         [&](Completion& c) { return local->uploadPath("x.xml", parameters, paths, body, c.block()); }},
        // No paths: no settings at all, as the plain forms send.
        {"GET", false,
         [&](Completion& c) { return local->getPath("x.xml", parameters, std::nullopt, c.block()); }},
        {"POST", false,
         [&](Completion& c) { return local->uploadPath("x.xml", parameters, std::nullopt, body, c.block()); }},
        {"DELETE", false, [&](Completion& c) { return local->deletePath("x.xml", parameters, c.block()); }},
    };
    demo::ScriptedReply reply;
    reply.contentType = "application/xml";
    reply.body = "<rss/>";
    server->setReply("x.xml", reply);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.withPaths ? " with paths" : " without"));
        server->clearRequests();
        Completion completion;
        const Wrapper::Ptr wrapper = c.send(completion);
        const auto operation = std::dynamic_pointer_cast<SettingsRecordingOperation>(wrapper->operation());
        ASSERT_TRUE(operation);
        const std::optional<ns::Dictionary> expected =
            c.withPaths ? std::optional(ns::Dictionary{{HXXMLResponseArrayQueryPathsKey, ns::Value(paths)}})
                        : std::nullopt;
        EXPECT_EQ(wrapper->settings(), expected);
        EXPECT_EQ(operation->configuredSettings(), expected);

        ASSERT_TRUE(spinUntil([&] { return completion.calls > 0; }));
        EXPECT_EQ(completion.calls, 1);
        EXPECT_TRUE(completion.onMainThread);
        EXPECT_FALSE(completion.error);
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
    local->getPath("gone.json", ns::Value(), ns::Array{"a"}, withPaths.block());
    local->deletePath("gone.json", ns::Value(), plain.block());
    ASSERT_TRUE(spinUntil([&] { return withPaths.calls > 0 && plain.calls > 0; }));
    for (Completion* c : {&withPaths, &plain}) {
        EXPECT_TRUE(c->error);
        EXPECT_TRUE(c->object.isMissing());
        EXPECT_TRUE(c->onMainThread);
    }
}

}  // namespace
