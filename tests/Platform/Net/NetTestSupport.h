#pragma once
// A demo server on loopback for each test, and helpers to wait for results delivered on main.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Thread.h"
#include "Net/HTTPClient.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace nettest {

inline constexpr const char* cipherKey = "12345678";

// The settings the client's User-Agent is made from.
inline ns::Value testSettings() {
    return ns::Value(ns::Dictionary{
        {"info", ns::Dictionary{{"CFBundleIdentifier", "com.dunmar.mavelotte"},
                                {"CFBundleName", "mavelotte"},
                                {"CFBundleVersion", "1.0"}}},
        {"platform",
         ns::Dictionary{{"systemName", "iPhone OS"}, {"systemVersion", "7.0"}, {"model", "iPhone"}}},
    });
}

// A scripted reply of the demo server.
inline constexpr auto& reply = demo::scriptedReply;

// What a result block reported.
struct Outcome {
    bool succeeded = false;
    ns::Value object;
    std::optional<ns::Error> error;
    long status = 0;  // of the operation's response while the block ran; 0 without one
    bool onMain = false;
};

// Where a result block records its outcome: blocks may run on a queue of the operation's choosing while the
// test reads on main, so the record is read and written under a lock.
class OutcomeRecord {
public:
    void record(Outcome outcome) {
        std::lock_guard guard(lock_);
        outcome_ = std::move(outcome);
    }
    bool has_value() const {
        std::lock_guard guard(lock_);
        return outcome_.has_value();
    }
    std::optional<Outcome> recorded() const {
        std::lock_guard guard(lock_);
        return outcome_;
    }

private:
    mutable std::mutex lock_;
    std::optional<Outcome> outcome_;
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Bundle::setSettingsOverride(testSettings());
        demo::DemoServer::Options options;
        writeContent("mavelotte/article_list.json", R"({"RESULT":0,"LIST":[]})");
        writeContent("mavelotte/article_list/1-0.json",
                     R"({"RESULT":0,"LIST":[{"ID":101,"TITLE":"第一页"}]})");
        options.contentDir = content.path();
        options.cipherKey = cipherKey;
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
        client = std::make_shared<net::HTTPClient>(server->baseURL());
    }
    void TearDown() override {
        server->stop();
        ns::Bundle::setSettingsOverride(std::nullopt);
    }

    // Blocks that record their outcome into `outcome`.
    net::HTTPRequestOperation::SuccessBlock recordSuccess(std::shared_ptr<OutcomeRecord> outcome) {
        return [outcome](const net::HTTPRequestOperation::Ptr& operation, const ns::Value& object) {
            Outcome o;
            o.succeeded = true;
            o.object = object;
            o.status = operation->response() ? operation->response()->statusCode() : 0;
            o.onMain = ns::isMainThread();
            outcome->record(std::move(o));
        };
    }
    net::HTTPRequestOperation::FailureBlock recordFailure(std::shared_ptr<OutcomeRecord> outcome) {
        return [outcome](const net::HTTPRequestOperation::Ptr& operation, const ns::Error& error) {
            Outcome o;
            o.error = error;
            o.status = operation->response() ? operation->response()->statusCode() : 0;
            o.onMain = ns::isMainThread();
            outcome->record(std::move(o));
        };
    }

    // Sends the request through the client and waits (pumping main) for its result.
    std::optional<Outcome> run(const net::URLRequest& request) {
        auto outcome = std::make_shared<OutcomeRecord>();
        auto operation =
            client->HTTPRequestOperationWithRequest(request, recordSuccess(outcome), recordFailure(outcome));
        client->enqueueHTTPRequestOperation(operation);
        ns::testing::spinUntil([&] { return outcome->has_value(); });
        lastOperation = operation;
        return outcome->recorded();
    }

    void writeContent(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(content.file(path)).parent_path());
        std::ofstream(content.file(path), std::ios::binary) << text;
    }

    testing_support::TempDir content;
    std::unique_ptr<demo::DemoServer> server;
    std::shared_ptr<net::HTTPClient> client;
    net::HTTPRequestOperation::Ptr lastOperation;
};

}  // namespace nettest
