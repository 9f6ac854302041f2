/*
 * Tests for the three share kits' dispatch of opened URLs, run against the KitsTest fixture's
 * service settings. Each kit must register before it sends, and each accepted send leaves one
 * pending request id that `pendingRequestIds` exposes. `responseURL` and `respond` build the
 * vendor app's answer to such an id. The receivers below only write what they hear into one shared
 * `Heard` list, so each test states what reached a delegate by comparing that list. The last tests
 * follow an answer through `ui::Application`'s open-URL path and the recorded log of opened URLs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/ManualClock.h"
#include "Kits/TencentOAuth.h"
#include "Kits/WXApi.h"
#include "Kits/WeiboSDK.h"
#include "KitsFixture.h"
#include "UIKit/Application.h"
#include "UIKit/Recorder.h"
#include "UIKit/UIKitTesting.h"

namespace kits::testing {
namespace {

using Heard = std::vector<std::string>;

// Records each Weibo callback as a word. It also copies the latest `AuthorizeResponse`, so a test
// can read the token, user and expiry that the kit parsed.
class WeiboReceiver : public WeiboSDKDelegate {
public:
    // `heard` is not owned; the list must outlive the receiver, which it does in every test here
    // because both live on the same stack frame.
    explicit WeiboReceiver(Heard* heard) : heard_(heard) {}
    void didReceiveWeiboRequest(const BaseRequest&) override { heard_->push_back("request"); }
    void didReceiveWeiboResponse(const BaseResponse& response) override {
        heard_->push_back("response " + std::to_string(response.statusCode));
        // Other response types leave `last` as it was. An `AuthorizeResponse` with no fields
        // overwrites it, so a later empty answer clears an earlier token.
        if (auto authorize = dynamic_cast<const AuthorizeResponse*>(&response)) last = *authorize;
    }
    AuthorizeResponse last;

private:
    Heard* heard_;
};

// Records WeChat's requests that come from the app, plus every response code. Request kinds other
// than show and getMessage add nothing, and the tests rely on that.
class WeChatReceiver : public WXApiDelegate {
public:
    explicit WeChatReceiver(Heard* heard) : heard_(heard) {}
    void onReq(const BaseReq& request) override {
        if (auto show = dynamic_cast<const ShowMessageFromWXReq*>(&request)) {
            // A message without a media object prints "-", so a missing page URL is still visible
            // in the heard list.
            heard_->push_back("show " + show->message->title + " " +
                              (show->message->mediaObject ? show->message->mediaObject->webpageUrl : "-"));
        } else if (dynamic_cast<const GetMessageFromWXReq*>(&request)) {
            heard_->push_back("getMessage");
        }
    }
    void onResp(const BaseResp& response) override {
        heard_->push_back("resp " + std::to_string(response.errCode));
    }

private:
    Heard* heard_;
};

// Login outcomes are told apart only by the cancelled flag, which gives two distinct words.
class QQReceiver : public TencentSessionDelegate {
public:
    explicit QQReceiver(Heard* heard) : heard_(heard) {}
    void tencentDidLogin() override { heard_->push_back("login"); }
    void tencentDidNotLogin(bool cancelled) override {
        heard_->push_back(cancelled ? "notLogin cancelled" : "notLogin failed");
    }

private:
    Heard* heard_;
};

// Gives these tests a name of their own while sharing the fixture's settings and reset.
class ShareKitsTest : public KitsTest {};

// One share kit seen the same way: send something that waits for an answer, and hand it an opened URL.
struct KitDriver {
    // Shown by `SCOPED_TRACE`, so a failure names the kit it came from.
    const char* name;
    Kit kit;
    // The fields of a successful answer for this kit, used both for the unasked URL and for the
    // real one.
    ns::Dictionary answer;
    // Returns whether the kit accepted the send; an accepted send leaves one pending id.
    std::function<bool()> send;
    // Returns whether the kit claimed the URL, which is separate from whether anything was
    // delivered.
    std::function<bool(const std::string&)> handle;
};

TEST_F(ShareKitsTest, EachKitTakesOnlyAnswersToItsPendingRequests) {
    Heard heard;
    WeiboReceiver weibo(&heard);
    WeChatReceiver wechat(&heard);
    // Made shared because `TencentOAuth::create` takes the session delegate as a shared pointer.
    auto qq = std::make_shared<QQReceiver>(&heard);
    std::shared_ptr<TencentOAuth> login;
    ASSERT_TRUE(WeiboSDK::registerApp("1234567890"));
    ASSERT_TRUE(WXApi::registerApp("wx0123456789abcdef"));
    login = TencentOAuth::create("100200300", qq);

    // The three kits differ in how they send, so each one's send and handle calls are wrapped as
    // lambdas capturing the receivers by reference. The loop below can then run the same script on
    // each kit.
    std::vector<KitDriver> drivers = {
        {"sina weibo",
         Kit::SinaWeibo,
         {{"statusCode", 0}, {"accessToken", "T"}},
         [] { return WeiboSDK::sendRequest(AuthorizeRequest::request()); },
         [&](const std::string& url) { return WeiboSDK::handleOpenURL(url, &weibo); }},
        {"wechat",
         Kit::WeChat,
         {{"errCode", 0}},
         [] {
             auto request = std::make_shared<SendMessageToWXReq>();
             request->bText = true;
             request->text = "hello";
             return WXApi::sendReq(request);
         },
         [&](const std::string& url) { return WXApi::handleOpenURL(url, &wechat); }},
        {"qq",
         Kit::QQ,
         {{"result", "done"}, {"accessToken", "T"}, {"openId", "O"}},
         [&] { return login->authorize({"get_simple_userinfo"}); },
         [](const std::string& url) { return TencentOAuth::handleOpenURL(url); }},
    };

    for (const auto& driver : drivers) {
        SCOPED_TRACE(driver.name);
        // The list is cleared per kit, so each `heard.empty()` check only sees that kit's
        // deliveries.
        heard.clear();
        // A URL of the kit's scheme with nothing pending is taken and delivers nothing.
        auto unasked = responseURL(driver.kit, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", driver.answer);
        ASSERT_TRUE(unasked);
        EXPECT_TRUE(driver.handle(*unasked));
        EXPECT_TRUE(heard.empty());

        // Nothing is pending before this send because the fixture resets the kits, so `pending`
        // holds exactly this request's id.
        ASSERT_TRUE(driver.send());
        auto pending = pendingRequestIds(driver.kit);
        ASSERT_EQ(pending.size(), 1u);

        // A guessed id is still refused while a real request waits, and the real one stays pending.
        EXPECT_TRUE(driver.handle(*unasked));
        EXPECT_TRUE(heard.empty());
        // Comparing the whole id list shows that the refused answer neither removed nor replaced
        // the real request.
        EXPECT_EQ(pendingRequestIds(driver.kit), pending);

        auto answer = responseURL(driver.kit, pending[0], driver.answer);
        EXPECT_TRUE(driver.handle(*answer));
        EXPECT_EQ(heard.size(), 1u);
        // An answer consumes its pending id, which is why the replay below finds nothing to
        // deliver to.
        EXPECT_TRUE(pendingRequestIds(driver.kit).empty());

        // The same answer again is a replay: taken, not delivered.
        EXPECT_TRUE(driver.handle(*answer));
        EXPECT_EQ(heard.size(), 1u);
    }
}

// Each URL is offered to all three kits: a kit claims a URL only when the URL's scheme matches its
// configured scheme, ignoring case. URLs claimed here still deliver nothing, because no request is
// pending and the WeChat kind "none" is unknown.
TEST_F(ShareKitsTest, SchemesCompareWithoutCaseAndOtherURLsAreNotTheKits) {
    Heard heard;
    WeiboReceiver weibo(&heard);
    WeChatReceiver wechat(&heard);
    struct Case {
        const char* url;
        bool weibo, wechat, qq;
    };
    const Case cases[] = {
        {"wb1234567890://response?id=x", true, false, false},
        {"WB1234567890://response?id=x", true, false, false},
        {"Wx0123456789ABCDEF://request?kind=none", false, true, false},
        {"tencent100200300://response", false, false, true},
        {"mavelotte://item/1", false, false, false},
        {"MAVELOTTE://item/1", false, false, false},
        {"http://127.0.0.1/", false, false, false},
        {"not a url", false, false, false},
        {"", false, false, false},
        {"wb1234567890", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(WeiboSDK::handleOpenURL(c.url, &weibo), c.weibo);
        EXPECT_EQ(WXApi::handleOpenURL(c.url, &wechat), c.wechat);
        EXPECT_EQ(TencentOAuth::handleOpenURL(c.url), c.qq);
    }
    EXPECT_TRUE(heard.empty());

    // Without a scheme in the settings a kit claims nothing.
    setService("sinaWeibo", "urlScheme", ns::Value::null());
    EXPECT_FALSE(WeiboSDK::handleOpenURL("wb1234567890://response?id=x", &weibo));
}

TEST_F(ShareKitsTest, WeiboAuthorizeResponseCarriesTheAnswer) {
    Heard heard;
    WeiboReceiver receiver(&heard);
    auto request = AuthorizeRequest::request();
    // `registerApp` must come first: a send before it is refused and leaves no pending id.
    EXPECT_FALSE(WeiboSDK::sendRequest(request)) << "nothing is sent before the app key is registered";
    ASSERT_TRUE(WeiboSDK::registerApp("1234567890"));
    request->redirectURI = "http://127.0.0.1:8765/oauth/callback";
    request->scope = "email";
    ASSERT_TRUE(WeiboSDK::sendRequest(request));
    ASSERT_TRUE(WeiboSDK::sendRequest(AuthorizeRequest::request()));
    auto pending = pendingRequestIds(Kit::SinaWeibo);
    ASSERT_EQ(pending.size(), 2u);
    // Two sends give two distinct ids. `pending[0]` is the first send, and the answer below is
    // sent for it.
    EXPECT_NE(pending[0], pending[1]);

    double now = ns::currentClock().now();
    auto url =
        responseURL(Kit::SinaWeibo, pending[0],
                    {{"statusCode", 0}, {"accessToken", "2.00abc"}, {"userID", "17"}, {"expiresIn", 3600}});
    ASSERT_TRUE(WeiboSDK::handleOpenURL(*url, &receiver));
    EXPECT_EQ(heard, Heard{"response 0"});
    EXPECT_EQ(receiver.last.accessToken, "2.00abc");
    EXPECT_EQ(receiver.last.userID, "17");
    ASSERT_TRUE(receiver.last.expirationDate);
    // `expirationDate` is the clock's time when the answer is handled plus expiresIn, for example
    // now + 3600. Exact equality assumes the clock reads the same as `now` when the answer
    // arrives.
    EXPECT_DOUBLE_EQ(receiver.last.expirationDate->timeIntervalSince1970(), now + 3600);

    // An answer that does not say how it went is no success.
    ASSERT_TRUE(WeiboSDK::handleOpenURL(*responseURL(Kit::SinaWeibo, pending[1]), &receiver));
    EXPECT_EQ(heard.back(), "response " + std::to_string(WeiboSDKResponseStatusCodeUnknown));
    EXPECT_TRUE(receiver.last.accessToken.empty());

    // The recorded calls say what was asked, never the key.
    auto sent = ui::testing::recorded("kit");
    ASSERT_FALSE(sent.empty());
    for (const auto& effect : sent) {
        // Every detail of every recorded kit call is compared against the registered key. The key
        // is still kept, as the check on `registeredAppId` below shows.
        for (const auto& [key, value] : effect.details) EXPECT_NE(value.description(), "1234567890") << key;
    }
    EXPECT_EQ(registeredAppId(Kit::SinaWeibo), "1234567890");
}

// statusCode is read as a whole number only. Leading spaces, trailing letters, a fraction, a lone
// minus or a value beyond `long`'s range all give Unknown, while "0", "-1" and "-3" map to their
// named codes.
TEST_F(ShareKitsTest, AWeiboStatusThatIsNoWholeNumberIsNoSuccess) {
    struct Case {
        const char* status;
        long code;
    };
    const Case cases[] = {
        {"0", WeiboSDKResponseStatusCodeSuccess},
        {"-1", WeiboSDKResponseStatusCodeUserCancel},
        {"-3", WeiboSDKResponseStatusCodeAuthDeny},
        {"abc", WeiboSDKResponseStatusCodeUnknown},
        {"", WeiboSDKResponseStatusCodeUnknown},
        {"0abc", WeiboSDKResponseStatusCodeUnknown},
        {" 0", WeiboSDKResponseStatusCodeUnknown},
        {"0.5", WeiboSDKResponseStatusCodeUnknown},
        {"-", WeiboSDKResponseStatusCodeUnknown},
        {"99999999999999999999", WeiboSDKResponseStatusCodeUnknown},
    };
    ASSERT_TRUE(WeiboSDK::registerApp("1234567890"));
    // Each case sends a fresh request and answers `back()`, the id just added. The earlier ones
    // were consumed by their answers, and each case gets its own heard list.
    for (const Case& c : cases) {
        Heard heard;
        WeiboReceiver receiver(&heard);
        ASSERT_TRUE(WeiboSDK::sendRequest(AuthorizeRequest::request()));
        const auto url = responseURL(Kit::SinaWeibo, pendingRequestIds(Kit::SinaWeibo).back(),
                                     {{"statusCode", c.status}, {"accessToken", "t"}, {"userID", "1"}});
        ASSERT_TRUE(WeiboSDK::handleOpenURL(*url, &receiver));
        EXPECT_EQ(heard, Heard{"response " + std::to_string(c.code)}) << "status \"" << c.status << "\"";
    }
}

// `sendReq` is called five times and accepted once: refused before `registerApp`, for a null
// request, for a thumbnail one byte over the limit, and once `installed` is set to false. Every
// call is still recorded as a kit effect.
TEST_F(ShareKitsTest, WeChatSendIsRefusedWhereWeChatCouldNotTakeIt) {
    auto message = MediaMessage::message();
    message->title = "标题";
    message->mediaObject = WebpageObject::object();
    message->mediaObject->webpageUrl = "http://127.0.0.1:8765/a";
    auto request = std::make_shared<SendMessageToWXReq>();
    request->message = message;
    request->scene = WXSceneTimeline;

    EXPECT_FALSE(WXApi::sendReq(request)) << "before registerApp";
    ASSERT_TRUE(WXApi::registerApp("wx0123456789abcdef"));
    EXPECT_FALSE(WXApi::sendReq(nullptr));
    // The limit is inclusive: `kWXThumbDataLimit + 1` bytes is refused, while exactly
    // `kWXThumbDataLimit` bytes is accepted below.
    message->thumbData.assign(kWXThumbDataLimit + 1, 0);
    EXPECT_FALSE(WXApi::sendReq(request)) << "thumbnail over the limit";
    message->thumbData.assign(kWXThumbDataLimit, 0);
    EXPECT_TRUE(WXApi::sendReq(request));
    setService("wechat", "installed", false);
    EXPECT_FALSE(WXApi::isWXAppInstalled());
    EXPECT_FALSE(WXApi::sendReq(request)) << "without WeChat";
    // The refused sends add no pending id; the single id is the accepted send's.
    EXPECT_EQ(pendingRequestIds(Kit::WeChat).size(), 1u);

    auto sends = ui::testing::recorded("kit");
    std::erase_if(sends, [](const ui::RecordedEffect& e) { return e.summary != "wechat sendReq"; });
    // Filtered to `sendReq` effects, the five calls keep their order, so index 3 is the fourth
    // call, the one accepted.
    ASSERT_EQ(sends.size(), 5u);
    const auto& accepted = sends[3].details;
    EXPECT_EQ(accepted["answer"].boolean(), true);
    // `WXSceneTimeline` is expected to be recorded as the integer 1.
    EXPECT_EQ(accepted["scene"].integer(), 1);
    EXPECT_EQ(accepted["message"]["title"].text(), "标题");
    EXPECT_EQ(accepted["message"]["pageURL"].text(), "http://127.0.0.1:8765/a");
    // At the time of the accepted send the message held exactly `kWXThumbDataLimit` bytes. The
    // recorded count pins that limit at 32768.
    EXPECT_EQ(accepted["message"]["thumbBytes"].integer(), 32768);
}

// Requests that start in the WeChat app are delivered with nothing pending. A title containing "&"
// and a URL with its own query arrive intact. The unknown kind is claimed but heard as nothing, so
// only two entries remain.
TEST_F(ShareKitsTest, WeChatDeliversItsOwnRequestsWithoutAPendingOne) {
    Heard heard;
    WeChatReceiver receiver(&heard);
    EXPECT_TRUE(WXApi::handleOpenURL(*vendorRequestURL(Kit::WeChat, {{"kind", "getMessage"}}), &receiver));
    EXPECT_TRUE(WXApi::handleOpenURL(
        *vendorRequestURL(Kit::WeChat,
                          {{"kind", "showMessage"}, {"title", "一 & 二"}, {"pageURL", "http://h/p?q=1"}}),
        &receiver));
    EXPECT_TRUE(WXApi::handleOpenURL(*vendorRequestURL(Kit::WeChat, {{"kind", "unknown"}}), &receiver));
    EXPECT_EQ(heard, (Heard{"getMessage", "show 一 & 二 http://h/p?q=1"}));
}

// Two login objects share one app id and one receiver. The answer's tokens land only on the object
// whose `authorize` made the pending id.
TEST_F(ShareKitsTest, QQLoginAnswersGoToTheLoginObjectThatAsked) {
    Heard heard;
    auto receiver = std::make_shared<QQReceiver>(&heard);
    auto login = TencentOAuth::create("100200300", receiver);
    auto other = TencentOAuth::create("100200300", receiver);
    EXPECT_EQ(registeredAppId(Kit::QQ), "100200300");

    ASSERT_TRUE(login->authorize({"get_simple_userinfo", "add_t", "add_pic_t"}));
    ASSERT_TRUE(TencentOAuth::handleOpenURL(
        *responseURL(Kit::QQ, pendingRequestIds(Kit::QQ)[0],
                     {{"result", "done"}, {"accessToken", "AT"}, {"openId", "OID"}})));
    EXPECT_EQ(heard, Heard{"login"});
    EXPECT_EQ(login->accessToken(), "AT");
    EXPECT_EQ(login->openId(), "OID");
    // `other` never asked, so its token stays empty even though it shares the receiver.
    EXPECT_TRUE(other->accessToken().empty());

    // A failed or cancelled login leaves the last good values in place.
    struct Case {
        const char* result;
        const char* heard;
    };
    // A missing result field counts as a failure, not as a cancellation.
    for (const Case& c : {Case{"cancelled", "notLogin cancelled"}, Case{"failed", "notLogin failed"},
                          Case{"", "notLogin failed"}}) {
        SCOPED_TRACE(c.result);
        heard.clear();
        ASSERT_TRUE(login->authorize({"get_simple_userinfo"}));
        ns::Dictionary fields;
        // For the empty case, `result` is left out entirely rather than set to "", which tests the
        // missing-field path.
        if (*c.result) fields.set("result", c.result);
        ASSERT_TRUE(
            TencentOAuth::handleOpenURL(*responseURL(Kit::QQ, pendingRequestIds(Kit::QQ)[0], fields)));
        EXPECT_EQ(heard, Heard{c.heard});
        // Failed and cancelled answers leave the token from the earlier successful login in place.
        EXPECT_EQ(login->accessToken(), "AT");
    }

    // A login object that went away takes its answer with it; nobody hears it.
    heard.clear();
    ASSERT_TRUE(other->authorize({"get_simple_userinfo"}));
    auto id = pendingRequestIds(Kit::QQ)[0];
    // Dropping the last reference to the login object that asked means its pending answer is still
    // claimed below, but it reaches no delegate.
    other.reset();
    EXPECT_TRUE(TencentOAuth::handleOpenURL(*responseURL(Kit::QQ, id, {{"result", "done"}})));
    EXPECT_TRUE(heard.empty());
}

TEST_F(ShareKitsTest, TheVendorAppAnswersThroughTheApplicationsOpenURLPath) {
    // Stands in for the app's delegate. It records each URL's source and passes the URL to
    // `WeiboSDK`, the path a real app uses to route the vendor's answer back.
    struct Delegate : ui::ApplicationDelegate, ui::ApplicationOpenURLDelegate {
        bool openURL(ui::Application&, const std::string& url, const std::string& source,
                     const ns::Value&) override {
            opened.push_back(source);
            return WeiboSDK::handleOpenURL(url, receiver);
        }
        Heard opened;
        // Points at the stack receiver below, which is why the delegate is detached at the end of
        // the test.
        WeiboSDKDelegate* receiver = nullptr;
    };
    Heard heard;
    WeiboReceiver receiver(&heard);
    auto delegate = std::make_shared<Delegate>();
    delegate->receiver = &receiver;
    ui::Application::sharedApplication().setDelegate(delegate);

    ASSERT_TRUE(WeiboSDK::registerApp("1234567890"));
    ASSERT_TRUE(WeiboSDK::sendRequest(AuthorizeRequest::request()));
    // `respond` queues the answer to be opened through the application instead of delivering it at
    // once. Nothing is heard until the run loop runs.
    ASSERT_TRUE(respond(Kit::SinaWeibo, pendingRequestIds(Kit::SinaWeibo)[0], {{"statusCode", -1}}));
    EXPECT_TRUE(heard.empty()) << "the answer comes on a later pass";
    ns::testing::runUntilIdle();
    EXPECT_EQ(heard, Heard{"response -1"});
    // The source names the kit that answered, as "kits." followed by the settings group.
    EXPECT_EQ(delegate->opened, Heard{"kits.sinaWeibo"});
    auto handled = ui::testing::recorded("handledURL");
    ASSERT_EQ(handled.size(), 1u);
    // The handledURL record keeps the delegate's return value, here true because the Weibo kit
    // claimed the URL.
    EXPECT_EQ(handled[0].details["answer"].boolean(), true);
    // The shared application outlives the test; clearing the delegate stops it from reaching the
    // stack receiver after this frame ends.
    ui::Application::sharedApplication().setDelegate(nullptr);
}

// The log of opened URLs lives as long as the process: a login's token shows there as "***".
TEST_F(ShareKitsTest, TheLogOfOpenedURLsKeepsNoToken) {
    ASSERT_TRUE(WeiboSDK::registerApp("1234567890"));
    ASSERT_TRUE(WeiboSDK::sendRequest(AuthorizeRequest::request()));
    ASSERT_TRUE(respond(Kit::SinaWeibo, pendingRequestIds(Kit::SinaWeibo)[0],
                        {{"statusCode", 0}, {"accessToken", "2.00secret"}, {"userID", "17"}}));
    ns::testing::runUntilIdle();
    const auto handled = ui::testing::recordedSummaries("handledURL");
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].find("2.00secret"), std::string::npos) << handled[0];
    // Only the token's value is replaced; the other fields and their order stay as they were, so
    // the log stays readable.
    EXPECT_NE(handled[0].find("&accessToken=***&userID=17"), std::string::npos) << handled[0];

    struct Case {
        const char* url;
        const char* logged;
    };
    // In these cases, names like access_token, oauth_token and Token are masked in both the query
    // and the fragment. The name "tokens" has no value and stays, escaped names keep their
    // spelling while their values are masked, and the malformed `to%6` keeps S3. A path segment or
    // a value spelled token stays unmasked, and a URL without such names logs unchanged.
    const Case cases[] = {
        {"http://a.example/follow?uid=1&access_token=S1#oauth_token=S2&x=1",
         "http://a.example/follow?uid=1&access_token=***#oauth_token=***&x=1"},
        {"http://a.example/p?Token=S&tokens", "http://a.example/p?Token=***&tokens"},
        // The name as the receiver decodes it; the logged name keeps its escapes.
        {"http://a.example/p?uid=1&access%5Ftoken=S1#%61ccess%5ftoken=S2",
         "http://a.example/p?uid=1&access%5Ftoken=***#%61ccess%5ftoken=***"},
        {"http://a.example/p?%74%4F%6B%65%6E=S&%74oken%FF=S2&to%6=S3",
         "http://a.example/p?%74%4F%6B%65%6E=***&%74oken%FF=***&to%6=S3"},
        {"http://a.example/token/path?q=token", "http://a.example/token/path?q=token"},
        {"mailto:?subject=a&body=b", "mailto:?subject=a&body=b"},
    };
    for (const Case& c : cases) {
        // Clearing first makes each case's log hold exactly one openURL summary.
        ui::testing::clearRecorded();
        ui::Application::sharedApplication().openURL(c.url);
        EXPECT_EQ(ui::testing::recordedSummaries("openURL"), Heard{c.logged}) << c.url;
    }
}

}  // namespace
}  // namespace kits::testing
