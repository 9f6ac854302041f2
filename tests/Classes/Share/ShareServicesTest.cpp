// The share services through their kit stand-ins: what each hands its kit, and what each posts for every
// answer (success, cancel, failure, not installed), including answers the kit never asked for.

#include <gtest/gtest.h>

#include "CachedPictures.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Kits/KitsTesting.h"
#include "Kits/QQApiInterface.h"
#include "Kits/WeiboSDK.h"
#include "Render/Color.h"
#include "Render/Image.h"
#include "Share/HXQQShareService.h"
#include "Share/HXQZoneShareService.h"
#include "Share/HXShareMessage.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXWBShareService.h"
#include "Share/HXWXSessionShareService.h"
#include "Share/HXWXTimelineShareService.h"
#include "Share/QQManager.h"
#include "Share/WeiboManager.h"
#include "ShareScreenFixture.h"
#include "UIKit/AlertView.h"
#include "UIKit/Recorder.h"

namespace {

using kits::Kit;

// The posted member starts observing when the fixture is built, and kit and alert effects are read
// back from the UI recorder.
class ShareServicesTest : public share_testing::ShareScreenTest {
protected:
    // The details of the kit calls recorded under this summary ("wechat sendReq", "qq SendReqToQZone").
    static std::vector<ns::Dictionary> kitCalls(const std::string& summary) {
        std::vector<ns::Dictionary> calls;
        for (const auto& effect : ui::testing::recorded("kit"))
            if (effect.summary == summary) calls.push_back(effect.details);
        return calls;
    }
    // Returns the newest pending request id for the kit, or an empty string when none is waiting,
    // which callers assert against.
    static std::string lastPending(Kit kit) {
        auto ids = kits::testing::pendingRequestIds(kit);
        return ids.empty() ? std::string() : ids.back();
    }
    static std::vector<std::string> alertMessages() {
        std::vector<std::string> messages;
        // An alert without a message text counts as an empty string, so every recorded alert
        // yields one entry.
        for (const auto& effect : ui::testing::recorded("alert"))
            messages.push_back(effect.details["message"].text().value_or(""));
        return messages;
    }
    // Captures every share notification of the test from construction on. Tests clear its names
    // before each case.
    share_testing::ShareNotifications posted;
};

// --- Sina Weibo

TEST_F(ShareServicesTest, SinaWeiboAuthorisationAnswersBecomeLoginNotifications) {
    auto service = HXWBShareService::service();
    // Sends opened URLs to the service, so the kit's answers reach handleOpenURL.
    delegate->route = [service](const std::string& url) { return service->handleOpenURL(url); };
    service->registerApplication();
    struct Case {
        long status;
        std::vector<std::string> expected;
    };
    // Status 0 becomes a login, -3 a failure and -1 a cancel, while -2 posts nothing at all.
    const Case cases[] = {
        {0, {"HXShareServiceDidLoginNotification 1"}},
        {-3, {"HXShareServiceDidFailToLoginNotification 1"}},
        {-1, {"HXShareServiceDidCancelLoginNotification 1"}},
        {-2, {}},
    };
    for (const auto& c : cases) {
        posted.names.clear();
        // Each case starts a fresh login, so a new request id is pending for the answers below.
        service->login();
        const std::string id = lastPending(Kit::SinaWeibo);
        ASSERT_FALSE(id.empty());
        std::optional<std::string> tokenAtLogin;
        // Reads the shared manager's token at the moment the login notification is posted.
        ns::NotificationObservation loginObservation = ns::NotificationCenter::defaultCenter().observe(
            HXShareServiceDidLoginNotification, nullptr, [&](const ns::Notification&) {
                tokenAtLogin = WeiboManager::shareWeiboManager()->accessToken();
            });
        kits::testing::respond(
            Kit::SinaWeibo, id,
            {{"statusCode", c.status}, {"accessToken", "tok"}, {"userID", "42"}, {"expiresIn", 3600}});
        // A second answer to the same id and an answer to an id the kit never issued must both be
        // ignored, so each case posts at most one notification.
        kits::testing::respond(Kit::SinaWeibo, id, {{"statusCode", 0}, {"accessToken", "replayed"}});
        kits::testing::respond(Kit::SinaWeibo, "foreign", {{"statusCode", 0}, {"accessToken", "forged"}});
        ns::testing::runUntilIdle();
        // Dropped before tokenAtLogin goes out of scope, since the callback writes to it by
        // reference.
        loginObservation.reset();
        EXPECT_EQ(posted.names, c.expected) << c.status << ": a replayed or foreign answer delivers nothing";
        if (c.status == 0) {
            EXPECT_EQ(tokenAtLogin, "tok") << "the token is stored before the login is posted";
        }
    }
    // These are the requests of all four logins. The first one shows the scope and the redirect
    // address from the settings.
    const auto requests = kitCalls("sinaWeibo sendRequest");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0]["scope"].text(), "email");
    EXPECT_EQ(requests[0]["redirectURI"].text(), "http://127.0.0.1:8765/oauth/callback");
    EXPECT_TRUE(service->logout());
    EXPECT_TRUE(service->logout()) << "YES with nobody logged in";
    EXPECT_FALSE(service->isValid());
}

TEST_F(ShareServicesTest, SinaWeiboLeavesGifPicturesOut) {
    struct Case {
        std::optional<std::string> url, expected;
    };
    // Letter case does not matter, since both .GIF and .gif are dropped. A missing address stays
    // missing, and other addresses pass through unchanged.
    const Case cases[] = {{std::nullopt, std::nullopt},
                          {"http://i.example/a.GIF", std::nullopt},
                          {"http://i.example/a.gif", std::nullopt},
                          {"http://i.example/a.png", "http://i.example/a.png"},
                          {"http://i.example/a.jpeg", "http://i.example/a.jpeg"}};
    for (const auto& c : cases)
        EXPECT_EQ(HXWBShareService::resizeImageUrl(c.url), c.expected) << c.url.value_or("-");
}

TEST_F(ShareServicesTest, SinaWeiboKitMessagesTakeTheTitlePassageOrContent) {
    // Adds a profile address, so the case whose passage already holds it can show that such a
    // passage goes out as it is, without the bracketed title.
    ns::Bundle::setSettingsOverride(ns::Value(
        ns::Dictionary{{"services", shareServicesSettings()},
                       {"web", ns::Dictionary{{"weiboProfileURL", "http://m.weibo.example/maker"}}}}));
    using Text = std::optional<std::string>;
    struct Case {
        Text title, passage, content;
        std::string expected;
    };
    // A title alone wins over the content and is bracketed, and a passage alone gets a trailing
    // space. A passage and a title join as the passage followed by the bracketed title. The
    // content is used only with neither title nor passage, and with nothing at all the text is
    // empty.
    const Case cases[] = {
        {"标题", std::nullopt, "内容", "【标题】"},
        {std::nullopt, "一段话", std::nullopt, "一段话 "},
        {"标题", "一段话", std::nullopt, "一段话【标题】"},
        {"标题", "见 http://m.weibo.example/maker 的主页", std::nullopt,
         "见 http://m.weibo.example/maker 的主页"},
        {std::nullopt, std::nullopt, "内容", "内容"},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        auto message = HXShareMessage::message();
        message->setTitle(c.title);
        message->setArticleCopyText(c.passage);
        message->setContent(c.content);
        auto kitMessage = HXWBShareService::service()->messageToShare(message);
        EXPECT_EQ(kitMessage->text, c.expected) << c.expected;
        EXPECT_FALSE(kitMessage->imageObject);
        EXPECT_FALSE(kitMessage->mediaObject) << "no link, no web page";
    }

    // The microblog's limit is only pointed out: the text goes as it is.
    const std::string longTitle(150, 'x');
    auto message = HXShareMessage::messageWithTitle(longTitle, std::nullopt, std::nullopt);
    EXPECT_EQ(HXWBShareService::service()->messageToShare(message)->text, "【" + longTitle + "】");
    EXPECT_TRUE(onScreen("字数超出限制"));
}

TEST_F(ShareServicesTest, SinaWeiboKitMessagesCarryThePictureOrAWebPage) {
    auto picture = ui::Image::solidColorImage(ui::Color::blueColor(), ui::Size(60, 40));
    // Puts the picture in the cache under its address, so messageToShare finds it by that address.
    CachedPictures cache;
    cache.put("http://img.example/cover.png", picture);
    const std::string link = "http://127.0.0.1:8765/pages/music/1.html";
    auto service = HXWBShareService::service();

    // A picture address: the cached picture goes along and the link ends the text.
    auto message =
        HXShareMessage::messageWithTitle("山间的小路", "一首歌", "http://img.example/cover.png", link);
    auto withPicture = service->messageToShare(message);
    // With a picture, the link is bracketed too and comes after the title.
    EXPECT_EQ(withPicture->text, "【山间的小路】【" + link + "】");
    ASSERT_TRUE(withPicture->imageObject);
    // The image data is the cached picture's PNG bytes.
    EXPECT_EQ(withPicture->imageObject->imageData, *picture->PNGRepresentation());
    EXPECT_FALSE(withPicture->mediaObject);
    // An address that is not in the cache gives no image object at all.
    message->setImageUrl("http://img.example/not-cached.png");
    EXPECT_FALSE(service->messageToShare(message)->imageObject) << "no picture, no empty image object";

    // No picture address: the link becomes a web page with the item's texts and the share icon.
    message->setImageUrl(std::nullopt);
    auto withPage = service->messageToShare(message);
    EXPECT_EQ(withPage->text, "【山间的小路】");
    EXPECT_FALSE(withPage->imageObject);
    ASSERT_TRUE(withPage->mediaObject);
    const auto& page = *withPage->mediaObject;
    EXPECT_EQ(page.objectID, "b1962a11c5616c9b1fbc5ff84d858a16") << "MD5 of title and link";
    EXPECT_EQ(page.title, "山间的小路");
    EXPECT_EQ(page.description, "一首歌");
    EXPECT_EQ(page.webpageUrl, link);
    EXPECT_FALSE(page.thumbnailData.empty());
    // The thumbnail must be non-empty and within the kit's byte limit.
    EXPECT_LE(page.thumbnailData.size(), kits::kWBThumbnailByteLimit);
    EXPECT_EQ(page.thumbnailData, *HXWBShareService::defaultImage()->PNGRepresentation())
        << "no picture of its own: the share icon";

    // Texts and addresses over the kit's limits are left out, each with a toast.
    struct Case {
        std::string title, summary, link, toast;
        bool titleKept, summaryKept, linkKept;
    };
    const std::string kilobyte(1024, 'a');
    // A 17-character prefix plus 239 gives 256, one past the 255 allowed. The last case drops the
    // first character to reach 255.
    const std::string longLink = "http://x.example/" + std::string(239, 'p');
    ASSERT_EQ(longLink.size(), 256u);
    // Each over-limit field is emptied on its own while the others are kept. The 1023-byte texts
    // and the 255-character link sit at the limits and pass, with no toast checked.
    const Case cases[] = {
        {kilobyte, "s", link, "您分享的文字大小超过1k", false, true, true},
        {"t", kilobyte, link, "您分享的文字大小超过1k", true, false, true},
        {"t", "s", longLink, "您分享的连接大于255字", true, true, false},
        {std::string(1023, 'a'), std::string(1023, 'b'), longLink.substr(1), "", true, true, true},
    };
    for (const auto& c : cases) {
        ns::testing::advance(3);  // earlier toasts gone
        auto over = service->messageToShare(
            HXShareMessage::messageWithTitle(c.title, c.summary, std::nullopt, c.link));
        // Every case has a link and no picture, so a web page object is made each time.
        ASSERT_TRUE(over->mediaObject);
        EXPECT_EQ(over->mediaObject->title, c.titleKept ? c.title : "") << c.toast;
        EXPECT_EQ(over->mediaObject->description, c.summaryKept ? c.summary : "") << c.toast;
        EXPECT_EQ(over->mediaObject->webpageUrl, c.linkKept ? c.link : "") << c.toast;
        if (!c.toast.empty()) {
            EXPECT_TRUE(onScreen(c.toast)) << c.toast;
        }
    }
}

// --- WeChat

TEST_F(ShareServicesTest, WeChatCardsAreCutOnCharacterBoundariesAndGoToTheirScene) {
    // Registers with WeChat once. Both the session and the timeline service then record their
    // sends as wechat sendReq.
    HXWXSessionShareService::service()->registerApplication();
    auto message = HXShareMessage::message();
    message->setLinkUrl(std::string("http://a.example/1"));
    // A 492-character summary is exactly the description limit and goes out unchanged, while the
    // 300-character title is cut to 236.
    message->setSummary(std::string(492, 'd'));
    message->setTitle(std::string(300, 't'));
    HXWXSessionShareService::service()->shareMessage(message);
    // One character over and with a passage added, so the cut to 492 loses the passage and the
    // last summary character.
    message->setSummary(std::string(493, 'd'));
    message->setArticleCopyText(std::string("p"));
    // 235 units, then an emoji that would straddle the 236th: it is dropped whole.
    message->setTitle(std::string(235, 't') + "😀tail");
    HXWXTimelineShareService::service()->shareMessage(message);

    const auto sent = kitCalls("wechat sendReq");
    ASSERT_EQ(sent.size(), 2u);
    const auto first = *sent[0]["message"].dictionary();
    // Scene 0 follows the session service and scene 1 the timeline service.
    EXPECT_EQ(sent[0]["scene"].intValue(), 0);
    EXPECT_EQ(first["title"].text()->size(), 236u);
    EXPECT_EQ(first["description"].text()->size(), 492u) << "492 go out whole";
    EXPECT_EQ(first["pageURL"].text(), "http://a.example/1");
    // The thumbnail is reported as a byte count between 1 and 32768.
    EXPECT_GT(first["thumbBytes"].intValue(), 0);
    EXPECT_LE(first["thumbBytes"].intValue(), 32768);

    const auto second = *sent[1]["message"].dictionary();
    EXPECT_EQ(sent[1]["scene"].intValue(), 1);
    EXPECT_EQ(second["title"].text(), std::string(235, 't')) << "never half an emoji";
    EXPECT_EQ(second["description"].text(), std::string(492, 'd')) << "summary【passage】, cut to 492";
    EXPECT_TRUE(posted.names.empty()) << "WeChat shares report nothing";
}

TEST_F(ShareServicesTest, WeChatAvailabilityFollowsTheKit) {
    // The arguments are WeChat installed and API supported. The session needs only the app,
    // Moments also needs the API, and without the app neither is available.
    setServices(shareServicesSettings(true, false));
    EXPECT_TRUE(HXWXSessionShareService::service()->isAvailable());
    EXPECT_FALSE(HXWXTimelineShareService::service()->isAvailable()) << "Moments needs the API";
    setServices(shareServicesSettings(false, true));
    EXPECT_FALSE(HXWXSessionShareService::service()->isAvailable());
    EXPECT_FALSE(HXWXTimelineShareService::service()->isAvailable());
}

// --- QQ and QZone

TEST_F(ShareServicesTest, QQCardsAreWeighedAndRefusalsShownAsAlerts) {
    auto qq = HXQQShareService::service();
    auto message = HXShareMessage::message();
    struct Title {
        std::string title;
        std::string sent;
    };
    // Sixty wide characters are cut from a 100-character Chinese title, the same weight as 120
    // ASCII letters. ASCII titles are cut at 120, and an emoji that would cross 120 is dropped
    // whole.
    std::string chinese100;
    for (int i = 0; i < 100; ++i) chinese100 += "中";
    std::string chinese60;
    for (int i = 0; i < 60; ++i) chinese60 += "中";
    const Title titles[] = {{chinese100, chinese60},
                            {std::string(120, 'a'), std::string(120, 'a')},
                            {std::string(121, 'a'), std::string(120, 'a')},
                            {std::string(119, 'a') + "😀", std::string(119, 'a')}};
    for (const auto& t : titles) {
        message->setTitle(t.title);
        qq->shareMessage(message);
        const auto sent = kitCalls("qq sendReq");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back()["title"].text(), t.sent);
        EXPECT_EQ(sent.back()["cflag"].intValue(), 2);
    }
    EXPECT_TRUE(alertMessages().empty()) << "a hand-over shows nothing";

    struct Code {
        int code;
        std::optional<std::string> alert;
    };
    // Codes 3 to 5 share one alert, while 7, 0 and the unknown -9 give none.
    const Code codes[] = {{-1, "发送失败"},    {1, "未安装手Q"},    {2, "API接口不支持"}, {3, "发送参数错误"},
                          {4, "发送参数错误"}, {5, "发送参数错误"}, {6, "App未注册"},     {7, std::nullopt},
                          {0, std::nullopt},   {-9, std::nullopt}};
    for (const auto& c : codes)
        EXPECT_EQ(HXQQShareService::alertMessageForSendResult(c.code), c.alert) << c.code;
    // The stub kit now answers 4, so the QZone share shows that code's alert and posts no
    // notification.
    kits::testing::setQQSendResult(4);
    HXQZoneShareService::service()->shareMessage(message);
    ASSERT_EQ(kitCalls("qq SendReqToQZone").size(), 1u) << "QZone's card goes to QZone";
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"发送参数错误"});
    EXPECT_TRUE(posted.names.empty());

    // With the third flag off, QQ counts as not installed, so shareMessage makes no kit call and
    // shows one alert.
    setServices(shareServicesSettings(true, true, false));
    const auto before = ui::testing::recorded("kit").size();
    qq->shareMessage(message);
    EXPECT_EQ(ui::testing::recorded("kit").size(), before) << "QQ missing: nothing at all";
    EXPECT_EQ(alertMessages().size(), 1u);
}

TEST_F(ShareServicesTest, QQLoginsFillTheManagerOnlyWhenTheyBringAToken) {
    auto qq = HXQQShareService::service();
    qq->registerApplication();
    delegate->route = [qq](const std::string& url) { return qq->handleOpenURL(url); };
    auto manager = QQManager::shareManager();
    // Clears the shared manager, so the first case's token and openId are what every later case
    // must keep.
    manager->setOpenId(std::nullopt);
    manager->setAccessToken(std::nullopt);
    struct Case {
        ns::Dictionary answer;
        std::string notification;
        std::optional<std::string> token;
    };
    // Only an answer with a non-empty token fills the manager. The empty-token answer becomes a
    // failed login and its openId is not stored, so OPEN and qqtok survive every later case.
    const Case cases[] = {
        {{{"result", "done"}, {"accessToken", "qqtok"}, {"openId", "OPEN"}, {"expiresIn", 7200}},
         "HXShareServiceDidLoginNotification 16",
         "qqtok"},
        {{{"result", "done"}, {"accessToken", ""}, {"openId", "OTHER"}},
         "HXShareServiceDidFailToLoginNotification 16",
         "qqtok"},
        {{{"result", "cancelled"}}, "HXShareServiceDidCancelLoginNotification 16", "qqtok"},
        {{{"result", "failed"}}, "HXShareServiceDidFailToLoginNotification 16", "qqtok"},
    };
    for (const auto& c : cases) {
        posted.names.clear();
        qq->login();
        kits::testing::respond(Kit::QQ, lastPending(Kit::QQ), c.answer);
        ns::testing::runUntilIdle();
        EXPECT_EQ(posted.names, std::vector<std::string>{c.notification});
        EXPECT_EQ(manager->accessToken(), c.token);
        EXPECT_EQ(manager->openId(), "OPEN");
    }
    // The kit saw at least one authorize call from the four logins.
    ASSERT_FALSE(kitCalls("qq authorize").empty());

    posted.names.clear();
    HXQZoneShareService::service()->login();
    EXPECT_TRUE(kits::testing::pendingRequestIds(Kit::QQ).empty()) << "QZone has no login object";
}

}  // namespace
