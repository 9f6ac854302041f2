#pragma once
// A process start for the account code: a sandbox of its own, the bundle the build assembles, a fresh core
// and database, the API client pointed at an in-process demo server with the sample content, a logged-out
// account manager, and a window whose root is a slide navigation stack. Account notifications are collected
// as they arrive on main.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Account/UserManager.h"
#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Core/RequestEnvelope.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Model/CacheManager.h"
#include "Model/NewsManager.h"
#include "Shell/HXSlideNavigationController.h"
#include "UIKit/Recorder.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/Window.h"
#include "Utility/DataBase/HXDataBase.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace account_testing {

class AccountFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CoreDunMar::cleanUp();
        HXDataBase::cleanUp();
        ns::setHomeDirectory(home.path());
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        ns::FileManager::defaultManager().createDirectoryAtPath(CacheManager::userPath(), true);
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.mediaDir = DQ_DEMO_MEDIA_DIR;
        options.cipherKey = "12345678";  // the bundle's settings
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
        HXNewsNetworkClientWithBaseURL::sharedClient()->resetBaseURL(server->baseURL());
        UserManager::shareManager()->setUser(std::make_shared<User>());
        window = ui::Window::create({0, 0, 320, 568});
        for (const char* name :
             {UserLogin_Notification, UserRegister_Notification, UserUploadInfo_Notification,
              UserVerifyCode_Notification, UserManagerDidGetUserInfoSuccess, UserManagerDidGetUserInfoFailed,
              UserManagerDidGetUserIconImage}) {
            tokens.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, nullptr, [this](const ns::Notification& n) { posted.push_back(n); }));
        }
    }

    void TearDown() override {
        for (auto token : tokens) ns::NotificationCenter::defaultCenter().removeObserver(token);
        if (stack) stack->view()->removeFromSuperview();
        window = nullptr;
        stack = nullptr;
        HXNewsNetworkClientWithBaseURL::sharedClient()->cancelAllRequests();
        if (auto manager = CoreDunMar::sharedCore()->newsManager()) manager->news_queue()->sync([] {});
        CacheManager::cacheIOQueue()->sync([] {});
        server->stop();
        UserManager::shareManager()->setUser(std::make_shared<User>());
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

    // Runs main until `count` notifications named `name` arrived; the last of them.
    const ns::Notification* waitFor(const std::string& name, std::size_t count = 1) {
        const bool arrived = ns::testing::spinUntil([&] { return countOf(name) >= count; });
        EXPECT_TRUE(arrived) << name;
        const ns::Notification* last = nullptr;
        for (const auto& n : posted)
            if (n.name == name) last = &n;
        return last;
    }
    std::size_t countOf(const std::string& name) const {
        std::size_t count = 0;
        for (const auto& n : posted) count += n.name == name;
        return count;
    }
    // The fields of the last request the server saw for the path.
    ns::Dictionary lastFields(const std::string& path) {
        ns::Dictionary fields;
        for (const auto& request : server->requests())
            if (request.path == path && request.fields) fields = *request.fields;
        return fields;
    }
    std::vector<std::string> toasts() { return ui::testing::recordedSummaries("toast"); }
    // Logs a user in locally (no request) with the id and, when given, the avatar address.
    static UserPtr logIn(const std::string& id, std::optional<std::string> avatar = std::nullopt) {
        auto user = std::make_shared<User>();
        user->setUserId(id);
        user->setUserName("demo");
        user->setAvatar(std::move(avatar));
        UserManager::shareManager()->updateUser(user);
        return user;
    }

    ui::testing::UIKitTestScope uikit;
    testing_support::TempDir home;
    std::unique_ptr<demo::DemoServer> server;
    ui::WindowPtr window;
    std::shared_ptr<HXSlideNavigationController> stack;
    std::vector<ns::NotificationCenter::ObserverToken> tokens;
    std::vector<ns::Notification> posted;
};

}  // namespace account_testing
