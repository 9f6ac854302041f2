// Tencent Weibo's login through the app's authorisation screen: which pages may load, when a redirect counts
// as the login's own, and what the service posts for the outcomes of a login and of a post.

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/TextHelpers.h"
#include "Kits/KitsTesting.h"
#include "Share/HXAuthorizeViewController.h"
#include "Share/HXShareEngine.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXTencentWBShareService.h"
#include "ShareScreenFixture.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/WebView.h"

namespace {

// The redirect URI points at a local address. The authorize host is a closed port, so only the
// built URL and the navigation decisions are tested, never a loaded page.
class TencentWeiboLoginTest : public share_testing::ShareScreenTest {
protected:
    TencentWeiboLoginTest() {
        ns::Dictionary services = shareServicesSettings();
        ns::Dictionary tencent = *services["tencentWeibo"].dictionary();
        tencent.set("redirectURI", "http://127.0.0.1:8765/oauth/callback");
        // A closed port: the authorisation page never loads in a test.
        tencent.set("authorizeHost", "127.0.0.1:9");
        services.set("tencentWeibo", tencent);
        setServices(services);
        // The engine is created only after setServices has put the adjusted settings in place.
        engine = std::make_unique<HXShareEngine>();
    }
    // Logging out in the destructor keeps a login made by one test from leaving the service valid
    // in the next.
    ~TencentWeiboLoginTest() override { service()->weiboEngine().logout(); }

    std::shared_ptr<HXTencentWBShareService> service() {
        // The engine's service for type 32 is read as the Tencent service.
        return std::static_pointer_cast<HXTencentWBShareService>(engine->serviceForServiceType(32));
    }
    // Starts a login the way the share edit screen does, through the engine; the screen it presents.
    std::shared_ptr<HXAuthorizeViewController> startLogin() {
        // The root controller must be set before loginForServiceType so the login has something to
        // present from. If nothing was presented, the dynamic cast yields null.
        engine->setRootViewController(root, 32);
        engine->loginForServiceType(32);
        ns::testing::runUntilIdle();
        return std::dynamic_pointer_cast<HXAuthorizeViewController>(root->presentedViewController());
    }
    // Dismissing without animation and advancing one second lets the dismissal complete before the
    // next login presents again.
    void closeScreens() {
        root->dismissViewControllerAnimated(false);
        ns::testing::advance(1);
    }

    std::unique_ptr<HXShareEngine> engine;
    share_testing::ShareNotifications posted;
};

// The authorize URL uses the configured host and carries the client id, the token response type,
// the escaped redirect URI and a state equal to the service's loginState.
TEST_F(TencentWeiboLoginTest, TheRootControllerSetThroughTheEngineReachesTheLoginAndItsRequest) {
    auto screen = startLogin();
    ASSERT_TRUE(screen)
        << "the engine keeps one type-32 service, so the login has a controller to present from";
    EXPECT_EQ(screen->navigationTitle(), "绑定腾讯微博");
    const std::string& url = screen->authorizeURL();
    EXPECT_TRUE(ns::hasPrefix(url, "https://127.0.0.1:9/cgi-bin/oauth2/authorize/ios?")) << url;
    for (const std::string part :
         {"client_id=801000000", "response_type=token", "appfrom=ios", "htmlVersion=1",
          "redirect_uri=http%3A%2F%2F127.0.0.1%3A8765%2Foauth%2Fcallback"})
        EXPECT_NE(url.find(part), std::string::npos) << part << " in " << url;
    ASSERT_FALSE(service()->loginState().empty());
    EXPECT_NE(url.find("state=" + service()->loginState()), std::string::npos);
}

// Any URL whose scheme, host, port and path do not all match the redirect URI loads normally and
// posts nothing, even when it holds a token. A URL matching the redirect is never loaded. It posts
// failure unless its fragment has an access_token and a whole state parameter equal to this
// login's state, so "xstate=" inside another value does not count. Success posts the login and
// user-info notifications.
TEST_F(TencentWeiboLoginTest, OnlyTheRedirectWithThisLoginsStateHandsTheTokenOn) {
    struct Case {
        const char* what;
        std::string url;  // "<state>" stands for the login's state
        bool loads;
        std::vector<std::string> posted;
    };
    const std::string redirect = "http://127.0.0.1:8765/oauth/callback";
    const std::vector<Case> cases = {
        {"a page of the service with a token in its query",
         "https://127.0.0.1:9/page?x=access_token=abc#access_token=1",
         true,
         {}},
        {"another host with the redirect's path",
         "http://evil.example/oauth/callback#access_token=t&state=<state>",
         true,
         {}},
        {"another path on the redirect's host",
         "http://127.0.0.1:8765/oauth/other#access_token=t&state=<state>",
         true,
         {}},
        {"another port on the redirect's host",
         "http://127.0.0.1:8766/oauth/callback#access_token=t&state=<state>",
         true,
         {}},
        {"the redirect's host without its port",
         "http://127.0.0.1/oauth/callback#access_token=t&state=<state>",
         true,
         {}},
        {"another scheme for the redirect's address",
         "https://127.0.0.1:8765/oauth/callback#access_token=t&state=<state>",
         true,
         {}},
        {"the redirect without the state",
         redirect + "#access_token=t&expires_in=60&name=n",
         false,
         {"HXShareServiceDidFailToLoginNotification 32"}},
        {"the redirect with a foreign state",
         redirect + "#access_token=t&expires_in=60&state=forged",
         false,
         {"HXShareServiceDidFailToLoginNotification 32"}},
        {"the state only inside another value",
         redirect + "#access_token=t&note=xstate=<state>",
         false,
         {"HXShareServiceDidFailToLoginNotification 32"}},
        {"the redirect without a token",
         redirect + "#error=access_denied&state=<state>",
         false,
         {"HXShareServiceDidFailToLoginNotification 32"}},
        {"the redirect of this login",
         redirect + "#access_token=t0k&expires_in=3600&openid=o&name=reader&state=<state>",
         false,
         {"HXShareServiceDidLoginNotification 32", "HXShareServiceDidLoadUserInfoNotification 32"}},
    };
    for (const auto& c : cases) {
        posted.names.clear();
        auto screen = startLogin();
        ASSERT_TRUE(screen) << c.what;
        std::string url = c.url;
        // 7 is the length of "<state>". The state is read after startLogin, from the login now
        // running.
        if (auto at = url.find("<state>"); at != std::string::npos)
            url.replace(at, 7, service()->loginState());
        EXPECT_EQ(service()->authorizeViewControllerShouldStartLoadWithRequest(*screen, net::URLRequest(url)),
                  c.loads)
            << c.what;
        ns::testing::runUntilIdle();
        EXPECT_EQ(posted.names, c.posted) << c.what;
        // The service must be valid exactly when both success notifications were posted.
        EXPECT_EQ(service()->isValid(), c.posted.size() == 2) << c.what;
        closeScreens();
    }
    // After the loop, the name from the one successful fragment is the one the kit keeps.
    EXPECT_EQ(service()->weiboEngine().name(), "reader") << "the kit stored the fragment's login";
}

// Cancel posts only the cancel notification, dismisses the screen and clears the web view's
// delegate.
TEST_F(TencentWeiboLoginTest, CancellingTheScreenIsACancelledLogin) {
    auto screen = startLogin();
    ASSERT_TRUE(screen);
    screen->cancelAuthorize();
    ns::testing::advance(1);
    EXPECT_EQ(posted.names, std::vector<std::string>{"HXShareServiceDidCancelLoginNotification 32"});
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(screen->webView()->delegate()) << "no navigation question follows";
}

TEST_F(TencentWeiboLoginTest, PostsReportTheirOutcomeAndA202RevokesTheLogin) {
    // tokenReport takes a fragment-style string and logs the service in directly, without any
    // screen.
    service()->weiboEngine().tokenReport("access_token=t&expires_in=3600&name=reader");
    ASSERT_TRUE(service()->isValid());
    auto message = HXShareMessage::message();
    message->setContent(std::string("text"));
    message->setImageUrl(std::string("http://i.example/p.jpg"));
    struct Case {
        std::optional<ns::Error> error;
        std::string notification;
        bool revoke;
        bool hasDescription;
    };
    // A successful post sets no revoke flag and no description. Error 202 fails with revoke set
    // and a description. Error 500 fails with neither.
    const Case cases[] = {
        {std::nullopt, "HXShareServiceDidShareMessageNotification 32", false, false},
        {ns::Error("TCWBErrorDomain", 202), "HXShareServiceDidFailToShareMessageNotification 32", true, true},
        {ns::Error("TCWBErrorDomain", 500), "HXShareServiceDidFailToShareMessageNotification 32", false,
         false},
    };
    for (const auto& c : cases) {
        posted.names.clear();
        posted.payloads.clear();
        // The kit's testing hook sets what the next post returns; nullopt means success.
        kits::testing::setTencentWeiboPostOutcome(c.error);
        service()->shareMessage(message);
        ns::testing::runUntilIdle();
        ASSERT_EQ(posted.names, std::vector<std::string>{c.notification});
        EXPECT_EQ(posted.payloads[0][HXShareServiceRevokeKey].boolValue(), c.revoke);
        EXPECT_EQ(posted.payloads[0][HXShareServiceErrorDescriptionKey].text().has_value(), c.hasDescription);
    }
    posted.names.clear();
    EXPECT_TRUE(service()->logout());
    EXPECT_EQ(posted.names, std::vector<std::string>{"HXShareServiceDidLogoutNotification 32"})
        << "posted even with nobody logged in";
}

// The authorisation screen on its own, with a delegate that decides by a rule of the test's.
class Decider : public HXAuthorizeViewControllerDelegate {
public:
    // Records every URL it is asked about and gives the same answer each time.
    bool authorizeViewControllerShouldStartLoadWithRequest(HXAuthorizeViewController&,
                                                           const net::URLRequest& request) override {
        asked.push_back(request.URL());
        return allow;
    }
    void authorizeViewControllerDidCancelAuthorize(HXAuthorizeViewController&) override { ++cancels; }
    bool allow = true;
    std::vector<std::string> asked;
    int cancels = 0;
};

// The screen loads its URL ignoring the local cache with a 60 s timeout, asks its delegate once,
// and stops the spinner when the page finishes. The web view is laid out 64 points down. If the
// first page is refused, the spinner keeps running and the delegate is cleared, yet cancel still
// reaches the delegate and dismisses the screen.
TEST_F(TencentWeiboLoginTest, TheAuthorisationScreenLeavesEveryDecisionToItsDelegate) {
    auto decider = std::make_shared<Decider>();
    auto screen = HXAuthorizeViewController::initWithTitle("绑定", "about:blank");
    screen->setDelegate(decider);
    root->presentViewController(screen, false);
    ns::testing::runUntilIdle();
    ASSERT_TRUE(screen->webView()->request());
    EXPECT_EQ(screen->webView()->request()->cachePolicy(), net::NSURLRequestReloadIgnoringLocalCacheData);
    EXPECT_EQ(screen->webView()->request()->timeoutInterval(), 60);
    EXPECT_EQ(decider->asked, std::vector<std::string>{"about:blank"});
    EXPECT_FALSE(screen->indicator()->isAnimating()) << "the page finished";
    EXPECT_EQ(screen->webView()->frame(), (ui::Rect{0, 64, 320, 504}));
    closeScreens();

    decider->asked.clear();
    decider->allow = false;
    auto refused = HXAuthorizeViewController::initWithTitle("绑定", "about:blank");
    refused->setDelegate(decider);
    root->presentViewController(refused, false);
    ns::testing::runUntilIdle();
    EXPECT_EQ(decider->asked.size(), 1u);
    EXPECT_TRUE(refused->indicator()->isAnimating()) << "a refused first page leaves the spinner running";
    EXPECT_FALSE(refused->webView()->delegate()) << "the screen stops listening";
    refused->cancelAuthorize();
    ns::testing::advance(1);
    EXPECT_EQ(decider->cancels, 1);
    EXPECT_FALSE(root->presentedViewController()) << "cancel still works";
}

}  // namespace
