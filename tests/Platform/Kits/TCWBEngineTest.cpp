/*
 * Tests for `TCWBEngine`'s login bookkeeping and URL building. `expectLogin` registers one pending
 * receiver with success and failure callbacks, and the reports then settle that pending login at
 * most once. A token from `tokenReport` is stored where every engine with the same app key sees
 * it, until it expires or any engine logs out. `serializeURL` is a static helper with no login
 * state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Kits/TCWBEngine.h"
#include "KitsFixture.h"

namespace kits::testing {
namespace {

class TCWBEngineTest : public KitsTest {
protected:
    TCWBEngine engine{"801000000", "0123456789abcdef0123456789abcdef",
                      "http://127.0.0.1:8765/oauth/callback"};
    // Used only as the pending receiver; the engine holds it so that `reset()` can make the
    // waiting login dead.
    std::shared_ptr<int> receiver = std::make_shared<int>(0);
    std::vector<std::string> heard;

    void expectLogin() {
        engine.setPendingLogin(
            receiver, [this] { heard.push_back("success"); },
            [this](const std::optional<ns::Error>& error) {
                // A report with an error yields "failure" plus the error's code; `std::nullopt`
                // means the user cancelled.
                heard.push_back(error ? "failure " + std::to_string(error->code()) : "cancelled");
            });
    }
};

TEST_F(TCWBEngineTest, TokenReportStoresTheLoginForEveryEngine) {
    EXPECT_FALSE(engine.isLoggedIn());
    expectLogin();
    // The report is a query string. name is percent-decoded to UTF-8, and expires_in counts from
    // the clock's current time.
    engine.tokenReport("access_token=abc&expires_in=3600&openid=O1&name=%E5%B0%8F%E6%98%8E");
    EXPECT_EQ(heard, std::vector<std::string>{"success"});
    EXPECT_TRUE(engine.isLoggedIn());

    TCWBEngine fresh("801000000", "0123456789abcdef0123456789abcdef", "");
    EXPECT_TRUE(fresh.isLoggedIn());
    EXPECT_EQ(fresh.name(), "小明");

    // One second past expires_in, so the stored token has just expired.
    ns::testing::advance(3601);
    EXPECT_FALSE(fresh.isLoggedIn()) << "an expired token is no login";

    // Logging out on one engine clears the shared login for all, so `engine` loses the name too.
    EXPECT_TRUE(fresh.logout());
    EXPECT_EQ(engine.name(), "");
    EXPECT_TRUE(engine.logout()) << "logging out twice is fine";
}

TEST_F(TCWBEngineTest, FailuresReachOnlyALivePendingReceiverOnce) {
    expectLogin();
    // A token report without access_token fails with code -1.
    engine.tokenReport("expires_in=3600");
    expectLogin();
    engine.failureReport(std::nullopt);
    expectLogin();
    engine.failureReport(ns::Error("TCWBErrorDomain", 202));
    // The pending login was consumed by the first report, so this duplicate reaches no one.
    engine.failureReport(ns::Error("TCWBErrorDomain", 202));
    expectLogin();
    receiver.reset();
    engine.tokenReport("access_token=abc");
    ASSERT_EQ(heard, (std::vector<std::string>{"failure -1", "cancelled", "failure 202"}));
    EXPECT_TRUE(engine.isLoggedIn()) << "the token is stored even when nobody waits for it";
}

// For GET, the parameters are appended in the order given and values are percent-encoded; `&` is
// used when the URL already has a query. POST returns the URL unchanged.
TEST_F(TCWBEngineTest, SerializeURLWritesAGetQuery) {
    EXPECT_EQ(TCWBEngine::serializeURL("https://h/cgi-bin/oauth2/authorize/ios",
                                       {{"client_id", "801000000"},
                                        {"response_type", "token"},
                                        {"redirect_uri", "http://127.0.0.1:8765/cb"},
                                        {"htmlVersion", 1}},
                                       "GET"),
              "https://h/cgi-bin/oauth2/authorize/ios?client_id=801000000&response_type=token&"
              "redirect_uri=http%3A%2F%2F127.0.0.1%3A8765%2Fcb&htmlVersion=1");
    EXPECT_EQ(TCWBEngine::serializeURL("https://h/p?a=1", {{"b", "2"}}, "GET"), "https://h/p?a=1&b=2");
    EXPECT_EQ(TCWBEngine::serializeURL("https://h/p", {{"b", "2"}}, "POST"), "https://h/p");
}

}  // namespace
}  // namespace kits::testing
