#pragma once
// A process start for the data manager's topics against the demo server's sample content
// (support/DemoContentServer.h). Records the notifications a test names, with the thread they arrived on.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Foundation/Thread.h"
#include "Foundation/UserDefaults.h"
#include "Foundation/WorkInFlight.h"
#include "Model/AccountIdentity.h"
#include "Model/CacheManager.h"
#include "Model/MusicDownloadTasks.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Utility/DataBase/HXDataBase.h"
#include "support/DemoContentServer.h"
#include "tools/demo-server/DemoServer.h"

namespace data_manager_testing {

using Text = std::optional<std::string>;

struct Posted {
    std::string name;
    ns::NotificationObject object;
    ns::Dictionary userInfo;
    bool onMain = false;
};

inline constexpr auto& reply = demo::scriptedReply;

inline demo::ScriptedReply droppedReply() {
    demo::ScriptedReply r;
    r.drop = true;
    return r;
}

class DataManagerFixture : public ::testing::Test, protected testing_support::DemoContentServer {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startDemoContent());
        manager = newsManagerOf(*CoreDunMar::sharedCore());
        ASSERT_TRUE(manager);
    }

    void TearDown() override {
        for (auto token : tokens) {
            ns::NotificationCenter::defaultCenter().removeObserver(token);
        }
        stopDemoContent();
    }

    // Requests from now on carry this user id.
    static void loginAs(const std::string& uid) {
        AccountIdentity::uidProvider().replace([uid] { return uid; });
    }

    // Records every post of the name from now on.
    void observe(const std::string& name) {
        tokens.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, nullptr, [this](const ns::Notification& note) {
                std::lock_guard lock(mutex);
                posted.push_back({note.name, note.object, note.userInfo, ns::isMainThread()});
            }));
    }
    std::vector<Posted> postsNamed(const std::string& name) {
        std::lock_guard lock(mutex);
        std::vector<Posted> found;
        for (const Posted& p : posted) {
            if (p.name == name) found.push_back(p);
        }
        return found;
    }
    // Runs the main loop until `count` posts of the name have arrived in all; answers them.
    std::vector<Posted> waitFor(const std::string& name, std::size_t count) {
        EXPECT_TRUE(ns::testing::spinUntil([&] { return postsNamed(name).size() >= count; })) << name;
        return postsNamed(name);
    }
    // The last post of the name once `count` have arrived.
    Posted waitForPost(const std::string& name, std::size_t count) {
        auto all = waitFor(name, count);
        return all.size() >= count ? all[count - 1] : Posted{};
    }
    // Lets everything started so far end (the news queue's work, the transfers, the downloads on global
    // queues) and the main loop deliver what it posted: a post or request that was going to come is in.
    void settle() { ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{}); }

    std::vector<demo::LoggedRequest> requestsTo(const std::string& path) const {
        std::vector<demo::LoggedRequest> found;
        for (auto& r : server->requests()) {
            if (r.path == path) found.push_back(r);
        }
        return found;
    }
    // Until the registry no longer holds the key (the request's result block has run).
    void waitUntilUnregistered(const std::string& key) {
        EXPECT_TRUE(ns::testing::spinUntil([&] { return !CoreDunMar::sharedCore()->requestForKey(key); }))
            << key;
    }

    // Rows of a table, counted on the shared connection.
    long countRows(const std::string& table, const std::string& where = "1", const ns::Array& values = {}) {
        auto rows = HXDataBase::sharedDataBase()->database()->executeQuery(
            "select count(*) as n from " + table + " where " + where, values);
        if (!rows || !rows->next()) return -1;
        return rows->intForColumn("n");
    }
    bool execute(const std::string& sql, const ns::Array& values = {}) {
        return HXDataBase::sharedDataBase()->database()->executeUpdate(sql, values);
    }

    std::shared_ptr<NewsManager> manager;
    std::vector<ns::NotificationCenter::ObserverToken> tokens;
    std::mutex mutex;
    std::vector<Posted> posted;
};

}  // namespace data_manager_testing
