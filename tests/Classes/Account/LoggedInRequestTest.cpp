// The logged-in user's id on the wire: the data manager's page requests carry UserManager's uid as USER_ID,
// and "0" again after a logout.

#include <gtest/gtest.h>

#include <atomic>

#include "Account/UserManager.h"
#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Model/CacheManager.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace {

TEST(LoggedInRequest, PageRequestsCarryTheCurrentUserId) {
    testing_support::TempDir home;
    // The home directory, main bundle and user path are all set before any manager is reached, so
    // the cache and the user's archive are written under the temporary directory rather than a
    // shared one.
    ns::setHomeDirectory(home.path());
    ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
    ns::FileManager::defaultManager().createDirectoryAtPath(CacheManager::userPath(), true);

    demo::DemoServer::Options options;
    options.contentDir = DQ_DEMO_CONTENT_DIR;
    options.cipherKey = "12345678";
    demo::DemoServer server(options);
    ASSERT_TRUE(server.start());
    HXNewsNetworkClientWithBaseURL::sharedClient()->resetBaseURL(server.baseURL());

    // The count is atomic because the observer block increments it while the spin loops below read
    // it.
    std::atomic<int> posts{0};
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kGetAbstractsList_Notification, nullptr, nullptr, [&](const ns::Notification&) { ++posts; });
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    auto channel = std::make_shared<Channel>();
    channel->initWithName("消息中心", "13");

    auto user = std::make_shared<User>();
    user->setUserId("10001");
    UserManager::shareManager()->updateUser(user);
    manager->getAbstractsListWithChannel(channel, 1, 20, true);
    // The test waits for the first list post before logging out, so the first request has gone out
    // while uid is still "10001" and the server records the two requests in call order.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return posts == 1; }));

    UserManager::shareManager()->loginOut();
    manager->getAbstractsListWithChannel(channel, 1, 20, true);
    ASSERT_TRUE(ns::testing::spinUntil([&] { return posts == 2; }));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ((*requests[0].fields)["USER_ID"].text(), std::optional<std::string>("10001"));
    EXPECT_EQ((*requests[1].fields)["USER_ID"].text(), std::optional<std::string>("0"));

    // The observer is removed and both the news queue and the cache I/O queue are drained before
    // the server stops. This way no work queued by the two requests still runs once the test's
    // objects go away.
    ns::NotificationCenter::defaultCenter().removeObserver(token);
    manager->news_queue()->sync([] {});
    CacheManager::cacheIOQueue()->sync([] {});
    server.stop();
}

}  // namespace
