#pragma once
// A share test with the demo server on loopback standing in for the microblog's REST API and its proxy, the
// settings pointing both base addresses at it, and helpers for the main run loop.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Kits/Keychain.h"
#include "ShareFixture.h"
#include "tools/demo-server/DemoServer.h"
#include "tools/demo-server/MicroblogService.h"

inline constexpr const char* kMicroblogAppKey = "1234567890";
inline constexpr const char* kMicroblogToken = "2.00demoTokenForTests";
inline constexpr const char* kMicroblogUid = "1000000001";

class MicroblogTest : public ShareTest {
protected:
    MicroblogTest() {
        demo::DemoServer::Options options;
        options.contentDir = DQ_SOURCE_DIR "/tools/demo-server/content";
        options.mediaDir = DQ_DEMO_MEDIA_DIR;
        options.microblogAppKey = kMicroblogAppKey;
        options.logLine = [this](const std::string& line) {
            std::lock_guard lock(linesMutex);
            lines.push_back(line);
        };
        server = std::make_unique<demo::DemoServer>(options);
        started = server->start();
        server->microblog().setAccounts({{kMicroblogToken, kMicroblogUid}});
        useServer(shareServicesSettings());
    }
    ~MicroblogTest() override { server->stop(); }

    void SetUp() override { ASSERT_TRUE(started); }

    // The services' settings with the microblog pointed at the demo server.
    void useServer(ns::Dictionary services) {
        ns::Dictionary weibo = *services["sinaWeibo"].dictionary();
        weibo.set("apiBaseURL", server->baseURL() + "2/");
        weibo.set("proxyBaseURL", server->baseURL() + "weibo/proxyweibo.json?xt=");
        services.set("sinaWeibo", weibo);
        setServices(services);
    }

    std::string restURL(const std::string& path) const { return server->baseURL() + "2/" + path; }

    static bool waitFor(const std::function<bool()>& predicate) { return ns::testing::spinUntil(predicate); }

    std::vector<std::string> logLines() {
        std::lock_guard lock(linesMutex);
        return lines;
    }

    std::unique_ptr<demo::DemoServer> server;
    bool started = false;
    std::mutex linesMutex;
    std::vector<std::string> lines;
};
