#pragma once
// A process start for the content screens: a sandbox of its own, the bundle the build assembles, a fresh core
// and database, the API client pointed at an in-process demo server with the sample content, and a window
// whose root is a slide navigation stack.

#include <gtest/gtest.h>

#include <memory>

#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Sandbox.h"
#include "Model/CacheManager.h"
#include "Model/NewsManager.h"
#include "Shell/HXSlideNavigationController.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/Window.h"
#include "Utility/DataBase/HXDataBase.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace content_testing {

class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CoreDunMar::cleanUp();
        HXDataBase::cleanUp();
        ns::setHomeDirectory(home.path());
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.mediaDir = DQ_DEMO_MEDIA_DIR;
        options.cipherKey = "12345678";  // the bundle's settings
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
        HXNewsNetworkClientWithBaseURL::sharedClient()->resetBaseURL(server->baseURL());
        window = ui::Window::create({0, 0, 320, 568});
    }

    void TearDown() override {
        if (stack) stack->view()->removeFromSuperview();
        window = nullptr;
        stack = nullptr;
        if (auto manager = newsManagerOf(*CoreDunMar::sharedCore())) manager->news_queue()->sync([] {});
        CacheManager::cacheIOQueue()->sync([] {});
        HXNewsNetworkClientWithBaseURL::sharedClient()->cancelAllRequests();
        server->stop();
        CoreDunMar::cleanUp();
        HXDataBase::cleanUp();
    }

    // The screen at the bottom of a stack that is the window's root, on screen.
    void show(const HXViewControllerPtr& screen) {
        stack = HXSlideNavigationController::initWithRootViewController(screen);
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        ns::testing::runUntilIdle();
    }

    // Lets the loads the screen started (pages, pictures) land: the server has seen no new request for a
    // while and the main queue is idle. What a dump shows afterwards is the same on every run.
    void settle() {
        for (std::size_t seen = server->requests().size();;) {
            ns::testing::spinUntil([] { return false; }, 0.3);
            ns::testing::runUntilIdle();
            const std::size_t now = server->requests().size();
            if (now == seen) break;
            seen = now;
        }
    }

    ui::testing::UIKitTestScope uikit;
    testing_support::TempDir home;
    std::unique_ptr<demo::DemoServer> server;
    ui::WindowPtr window;
    std::shared_ptr<HXSlideNavigationController> stack;
};

}  // namespace content_testing
