#pragma once
// The content screens' process start (sandbox, bundle, fresh core and database, the demo server, a window)
// with a logged-out account manager; account notifications are collected as they arrive on main.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Content/ContentFixture.h"
#include "Account/UserManager.h"
#include "Core/CoreDunMar.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Model/CacheManager.h"
#include "Model/NewsManager.h"
#include "UIKit/Recorder.h"

namespace account_testing {

class AccountFixture : public content_testing::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        ns::FileManager::defaultManager().createDirectoryAtPath(CacheManager::userPath(), true);
        UserManager::shareManager()->setUser(std::make_shared<User>());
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
        ContentFixture::TearDown();
        UserManager::shareManager()->setUser(std::make_shared<User>());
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

    std::vector<ns::NotificationCenter::ObserverToken> tokens;
    std::vector<ns::Notification> posted;
};

}  // namespace account_testing
