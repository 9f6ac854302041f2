/*
 * Starts the demo server for each test, gathers its log lines under a mutex and installs settings
 * carrying the same cipher key the server uses to decipher requests. It then points the shared API
 * client at the server's base URL. TearDown cancels every client request before stopping the
 * server.
 */
#pragma once
// The demo server on a free loopback port, with the API client pointed at it and the settings' cipher key.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "SettingsScope.h"
#include "tools/demo-server/DemoServer.h"

namespace core_testing {

class DemoServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        demo::DemoServer::Options options;
        options.contentDir = DQ_SOURCE_DIR "/tools/demo-server/content";
        options.cipherKey = "12345678";
        // The log callback can run on the server's own threads, hence the lock; logLines returns a
        // copy made under it.
        options.logLine = [this](const std::string& line) {
            std::lock_guard lock(linesMutex);
            lines.push_back(line);
        };
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
        settings = std::make_unique<SettingsScope>(
            std::string(R"({"api": {"requestCipherKey": "12345678", "baseURL": ")") + server->baseURL() +
            "\"}}");
        // The client is shared by every test, so each SetUp points it at this server afresh.
        client = HXNewsNetworkClientWithBaseURL::sharedClient();
        client->resetBaseURL(server->baseURL());
    }

    void TearDown() override {
        // Requests are cancelled before the server stops, so none is left waiting on a server that
        // has gone.
        client->cancelAllRequests();
        server->stop();
    }

    std::vector<std::string> logLines() {
        std::lock_guard lock(linesMutex);
        return lines;
    }

    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<SettingsScope> settings;
    std::shared_ptr<HXNewsNetworkClientWithBaseURL> client;
    std::mutex linesMutex;
    std::vector<std::string> lines;
};

}  // namespace core_testing
