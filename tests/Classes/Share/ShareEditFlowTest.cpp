// The share edit screen at work: sending through the microblog client to the demo server, logging in first
// when there is no token, and following the services' notifications for its own type only.

#include <gtest/gtest.h>

#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Kits/KitsTesting.h"
#include "MicroblogFixture.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXShareViewController.h"
#include "Share/HXWBShareService.h"
#include "Share/WeiboManager.h"
#include "ShareScreenFixture.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationItem.h"

namespace {

using kits::Kit;

// Bases are built left to right, so the sandbox, settings and demo server exist before the window
// and its delegate, and they are torn down in reverse.
class ShareEditFlowTest : public MicroblogTest, public share_testing::ScreenWindow {
protected:
    // Registers the microblog service and logs out, so every test starts without a stored token.
    // The destructor logs out again because the shared WeiboManager outlives each test.
    ShareEditFlowTest() {
        HXWBShareService::service()->registerApplication();
        WeiboManager::shareWeiboManager()->loginOut();
    }
    ~ShareEditFlowTest() override { WeiboManager::shareWeiboManager()->loginOut(); }

    // Stores the demo account's token and user id with an expiry one day (86400 s) ahead. This
    // matches the account the fixture gave the demo server, so sends are authorised.
    static void logIn() {
        WeiboManager::shareWeiboManager()->saveAccessToken(kMicroblogToken, kMicroblogUid,
                                                           ns::Date::now().dateByAddingTimeInterval(86400));
    }
    // Builds a message with a title and a link and presents the edit screen for the given type
    // without animation. It then runs the loop until idle, so the screen's appearance work is done
    // before the caller checks it.
    HXShareViewControllerPtr open(int type) {
        auto message = HXShareMessage::message();
        message->setTitle(std::string("春晓"));
        message->setLinkUrl(std::string("http://127.0.0.1:8765/item/1"));
        auto screen = HXShareViewController::initWithServiceType(type, message);
        root->presentViewController(screen, false);
        ns::testing::runUntilIdle();
        return screen;
    }
    // Counts the login requests still waiting on the Sina Weibo kit. Tests compare it before and
    // after a step to see whether a login started.
    static std::size_t logins() { return kits::testing::pendingRequestIds(Kit::SinaWeibo).size(); }
    static bool shows(const std::string& text) { return share_testing::ShareScreenTest::onScreen(text); }
    // An empty dictionary stands for no payload, so the notification is posted without user info
    // rather than with an empty one.
    static void post(const char* name, int type, ns::Dictionary payload = {}) {
        if (payload.empty())
            HXShareServiceHandler::postNotificationName(name, type);
        else
            HXShareServiceHandler::postNotificationName(name, type, ns::Value(std::move(payload)));
    }
};

TEST_F(ShareEditFlowTest, SendingPublishesThePostAndClosesASecondAfterSuccess) {
    logIn();
    auto screen = open(1);
    screen->send();
    EXPECT_TRUE(screen->indicatorView()->isAnimating());
    EXPECT_EQ(screen->shareMessage()->content(), "【春晓】 http://127.0.0.1:8765/item/1");
    // The post reaches the demo server asynchronously, so the success toast is awaited instead of
    // checked at once.
    ASSERT_TRUE(waitFor([] { return shows("分享成功"); }));
    const auto requests = server->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, "2/statuses/update.json");
    // The screen is still presented right after the success. Advancing the manual clock 0.9 s
    // keeps it, and 0.5 s more (1.4 s in all) passes the one-second close.
    EXPECT_EQ(root->presentedViewController(), screen);
    ns::testing::advance(0.9);
    EXPECT_EQ(root->presentedViewController(), screen);
    ns::testing::advance(0.5);
    EXPECT_FALSE(root->presentedViewController()) << "closed one second after the success";
}

TEST_F(ShareEditFlowTest, WithoutATokenTheRightItemLogsInAndSendingLogsInFirst) {
    auto screen = open(1);
    const auto before = logins();
    screen->send();
    EXPECT_EQ(logins(), before + 1) << "no token: the Sina Weibo login starts instead of the post";
    // The indicator stays still because the login replaced the post.
    EXPECT_FALSE(screen->indicatorView()->isAnimating());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(ShareEditFlowTest, NotificationsOfOtherTypesAreIgnoredAndFailuresHandledByTheirPayload) {
    auto screen = open(1);
    // Types 2 and 0 differ from the screen's type 1, so neither success may close it, even after
    // two seconds.
    post(HXShareServiceDidShareMessageNotification, 2);
    post(HXShareServiceDidShareMessageNotification, 0);
    ns::testing::advance(2);
    EXPECT_EQ(root->presentedViewController(), screen) << "another service's success is not ours";

    struct Case {
        const char* what;
        ns::Dictionary payload;
        std::optional<std::string> toast;
        std::size_t loginsAtOnce;
        std::size_t loginsAfterASecond;
    };
    // Each case lists the toast to check (nullopt: none is checked) and the new login requests
    // right away and after a second. A revoke with an empty text logs in at once, while a revoke
    // with a text shows the text and logs in about a second later.
    const Case cases[] = {
        {"no payload", {}, "网络不给力，分享失败", 0, 0},
        {"a text", {{HXShareServiceErrorDescriptionKey, "发送太频繁"}}, "发送太频繁", 0, 0},
        {"an empty text and a revoke",
         {{HXShareServiceErrorDescriptionKey, ""}, {HXShareServiceRevokeKey, true}},
         std::nullopt,
         1,
         1},
        {"a text and a revoke",
         {{HXShareServiceErrorDescriptionKey, "授权过期"}, {HXShareServiceRevokeKey, true}},
         "授权过期",
         0,
         1},
    };
    for (const auto& c : cases) {
        ns::testing::advance(3);  // earlier toasts gone
        const auto before = logins();
        post(HXShareServiceDidFailToShareMessageNotification, 1, c.payload);
        // Lets the handler's toast and any immediate login take effect before the counts are read.
        ns::testing::runUntilIdle();
        if (c.toast) {
            EXPECT_TRUE(shows(*c.toast)) << c.what;
        }
        EXPECT_EQ(logins() - before, c.loginsAtOnce) << c.what;
        // 1.1 s covers the delayed login of a revoke that came with a text.
        ns::testing::advance(1.1);
        EXPECT_EQ(logins() - before, c.loginsAfterASecond) << c.what;
        EXPECT_FALSE(screen->indicatorView()->isAnimating());
    }
}

TEST_F(ShareEditFlowTest, LoginOutcomesChangeTheRightItemAndAreToasted) {
    auto screen = open(1);
    // A login shows its toast and enables the right item. Each three-second advance clears the
    // last toast before the next notification.
    post(HXShareServiceDidLoginNotification, 1);
    EXPECT_TRUE(shows("绑定成功"));
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem()->isEnabled());
    ns::testing::advance(3);
    post(HXShareServiceDidFailToLoginNotification, 1);
    EXPECT_TRUE(shows("登录失败"));
    ns::testing::advance(3);
    post(HXShareServiceDidCancelLoginNotification, 1);
    // Only checks that the earlier failure toast is gone, so a cancel must add no toast of its
    // own.
    EXPECT_FALSE(shows("登录失败")) << "a cancel is not toasted";
}

// The Sina Weibo app's answer to the screen's login, through the kit: only a whole record, kept, is bound.
TEST_F(ShareEditFlowTest, OnlyALoginKeptWholeIsToldAsBound) {
    auto service = HXWBShareService::service();
    // The kit's answer comes back as an opened URL through the window's delegate, and this route
    // hands it to the service.
    delegate->route = [service](const std::string& url) { return service->handleOpenURL(url); };
    // Builds the kit's answer fields. expiresIn is added only when expiry is true, so one case can
    // lack it.
    const auto answer = [](const char* status, const char* token, const char* uid, bool expiry) {
        ns::Dictionary fields{{"statusCode", status}, {"accessToken", token}, {"userID", uid}};
        if (expiry) fields.set("expiresIn", 3600);
        return fields;
    };
    struct Case {
        const char* what;
        ns::Dictionary answer;
        int failedWrites;
        const char* toast;  // null: none
        bool kept;
    };
    // failedWrites makes that many upcoming file writes fail, so an otherwise whole answer cannot
    // be kept in the keychain. A status that is no number gives no toast at all.
    const Case cases[] = {
        {"a whole answer", answer("0", "tok", "42", true), 0, "绑定成功", true},
        {"no token", answer("0", "", "42", true), 0, "登录失败", false},
        {"no user id", answer("0", "tok", "", true), 0, "登录失败", false},
        {"no expiry", answer("0", "tok", "42", false), 0, "登录失败", false},
        {"a keychain that cannot be written", answer("0", "tok", "42", true), 1, "登录失败", false},
        {"a status that is no number", answer("abc", "tok", "42", true), 0, nullptr, false},
    };
    for (const Case& c : cases) {
        auto screen = open(1);
        screen->send();  // no token: logs in first
        // The newest pending id is the login that send just started.
        const auto pending = kits::testing::pendingRequestIds(Kit::SinaWeibo);
        ASSERT_FALSE(pending.empty()) << c.what;
        ns::testing::failNextFileWrites(c.failedWrites);
        kits::testing::respond(Kit::SinaWeibo, pending.back(), c.answer);
        ns::testing::runUntilIdle();
        // Each toast is expected exactly when the case names it, so a case with a null toast must
        // show neither.
        EXPECT_EQ(shows("绑定成功"), c.toast && std::string(c.toast) == "绑定成功") << c.what;
        EXPECT_EQ(shows("登录失败"), c.toast && std::string(c.toast) == "登录失败") << c.what;
        EXPECT_EQ(WeiboManager::shareWeiboManager()->isAuthValid(), c.kept) << c.what;
        // create builds a new manager instead of using the shared one, so this checks what
        // persisted and expects the token only for a kept login.
        EXPECT_EQ(WeiboManager::create()->accessToken(),
                  c.kept ? std::optional<std::string>("tok") : std::nullopt)
            << c.what << ": what the next launch finds";
        // Logs out, dismisses the screen and waits out the toast, so every case starts with no
        // token and an empty window.
        WeiboManager::shareWeiboManager()->loginOut();
        root->dismissViewControllerAnimated(false);
        ns::testing::advance(3);  // the toast gone
    }
}

TEST_F(ShareEditFlowTest, AnExpiredTokenStartsANewLoginAsTheScreenOpens) {
    // The token expired 60 s ago, so opening the screen alone must start exactly one login.
    WeiboManager::shareWeiboManager()->saveAccessToken(kMicroblogToken, kMicroblogUid,
                                                       ns::Date::now().dateByAddingTimeInterval(-60));
    const auto before = logins();
    auto screen = open(1);
    EXPECT_EQ(logins(), before + 1) << "the logout notice of the validity check starts the login";
}

TEST_F(ShareEditFlowTest, TheKeyboardShrinksTheTextAndTheCounterFollows) {
    auto screen = open(1);
    // Half a second lets the keyboard's appearance settle before the frames are read.
    ns::testing::advance(0.5);
    const ui::Rect text = screen->textView()->frame();
    // On the 320 by 568 window the text view starts at y 84, and its height of 217 ends it at 301.
    // That leaves 51 points for the counter above the keyboard's top at 352.
    EXPECT_EQ(text, (ui::Rect{20, 84, 280, 217})) << "the keyboard's top at 352 on a 4-inch screen";
    EXPECT_EQ(screen->numberLimitation()->frame().origin.y, text.maxY());
    EXPECT_TRUE(screen->textView()->isFirstResponder());
}

TEST_F(ShareEditFlowTest, SendingOverTheLimitIsRefusedWithAToast) {
    logIn();
    auto screen = open(1);
    // 300 characters exceed the limit. textViewDidChange is called by hand so the screen recounts
    // as if the user had typed.
    screen->textView()->setText(std::string(300, 'x'));
    screen->textViewDidChange(*screen->textView());
    post(HXShareServiceDidLoginNotification, 1);  // a fresh item starts enabled without a recount
    ns::testing::advance(3);
    screen->send();
    EXPECT_TRUE(shows("字数超出限制"));
    EXPECT_FALSE(screen->indicatorView()->isAnimating());
    // The over-long text stays untouched and nothing reaches the demo server.
    EXPECT_EQ(screen->textView()->text().size(), 300u);
    EXPECT_TRUE(server->requests().empty());
}

}  // namespace
