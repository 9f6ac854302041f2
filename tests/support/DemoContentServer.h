#pragma once
// A process start against the shipped sample content: a sandbox home of its own, the bundle the build
// assembles, and the API client pointed at an in-process demo server with the sample content and media,
// enciphering with the bundle's key. The core and the database of each test are its own: the test support
// makes them afresh after every test (their resets), so a fixture lists none.
//
// For test programs that link the core, the model and the demo server (DQ_BUNDLE_DIR, DQ_DEMO_CONTENT_DIR,
// DQ_DEMO_MEDIA_DIR).

#include <gtest/gtest.h>

#include <memory>

#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Foundation/Bundle.h"
#include "Foundation/Sandbox.h"
#include "Model/CacheManager.h"
#include "Model/NewsManager.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace testing_support {

class DemoContentServer {
public:
    // Call from the fixture's SetUp, under ASSERT_NO_FATAL_FAILURE when more set-up follows.
    void startDemoContent() {
        ns::setHomeDirectory(home.path());
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.mediaDir = DQ_DEMO_MEDIA_DIR;
        options.cipherKey = "12345678";  // the bundle's settings
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
        HXNewsNetworkClientWithBaseURL::sharedClient()->resetBaseURL(server->baseURL());
    }

    // Lets what the test queued end before the server goes: the data manager's and the cache's queued work,
    // then the client's requests.
    void stopDemoContent() {
        if (auto manager = newsManagerOf(*CoreDunMar::sharedCore())) manager->news_queue()->sync([] {});
        CacheManager::cacheIOQueue()->sync([] {});
        HXNewsNetworkClientWithBaseURL::sharedClient()->cancelAllRequests();
        if (server) server->stop();
    }

    TempDir home;
    std::unique_ptr<demo::DemoServer> server;
};

}  // namespace testing_support
