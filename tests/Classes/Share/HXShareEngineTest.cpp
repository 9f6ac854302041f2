/*
 * Checks how the share engine registers services, looks them up by type code, filters them by what
 * is installed, sorts them and passes opened URLs on. Each test works on the fixture's own engine.
 * registerLikeTheApp registers the five codes the launch uses, in launch order, and later lookups
 * and URL handling depend on that order. OfferLog and SilentService are hand-made services used to
 * watch the order in which the engine offers a URL. RoutingDelegate puts the engine behind the
 * shared application the way the app delegate does.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Kits/KitsTesting.h"
#include "Kits/WXApi.h"
#include "Kits/WeiboSDK.h"
#include "Share/HXQQShareService.h"
#include "Share/HXQZoneShareService.h"
#include "Share/HXShareEngine.h"
#include "Share/HXTencentWBShareService.h"
#include "Share/HXWBShareService.h"
#include "ShareFixture.h"
#include "UIKit/Application.h"
#include "UIKit/Recorder.h"
#include "UIKit/UIKitTesting.h"

namespace {

using Types = std::vector<int>;
using kits::Kit;

// Maps each service to its type code, or to 0 when it has no service info, so that lists of
// services compare as plain vectors of ints.
Types typesOf(const std::vector<HXShareServicePtr>& services) {
    Types types;
    for (const auto& service : services)
        types.push_back(service->serviceInfo() ? service->serviceInfo()->serviceType() : 0);
    return types;
}

// A service that writes down every opened URL it is offered and accepts those it is told to.
class OfferLog : public HXShareService, public HXShareServiceHandleOpenURL {
public:
    // The offered vector belongs to the test and must outlive the service; each offer appends this
    // type before the answer is returned, so the log shows every service asked, including the one
    // that accepts.
    OfferLog(int type, bool accepts, std::vector<int>* offered)
        : type_(type), accepts_(accepts), offered_(offered) {}
    HXShareServiceInfoPtr serviceInfo() const override {
        return HXShareServiceInfo::serviceInfoWithType(type_, "t", "i", "h");
    }
    bool handleOpenURL(const std::string&) override {
        offered_->push_back(type_);
        return accepts_;
    }

private:
    int type_;
    bool accepts_;
    std::vector<int>* offered_;
};

// Implements only HXShareService and not the open-URL interface, so the engine has to pass over it
// when it offers a URL.
class SilentService : public HXShareService {
public:
    HXShareServiceInfoPtr serviceInfo() const override {
        return HXShareServiceInfo::serviceInfoWithType(64, "t", "i", "h");
    }
};

class HXShareEngineTest : public ShareTest {
protected:
    HXShareEngine engine;
    // These are the codes in the order the launch registers them; the tests that check ordering
    // expect exactly this sequence back.
    void registerLikeTheApp() { engine.registerApplicationWithServicesType({1, 2, 4, 16, 8}); }
};

TEST_F(HXShareEngineTest, LaunchRegistrationKeepsTheOrderAndRegistersEachKitOnce) {
    registerLikeTheApp();
    EXPECT_EQ(typesOf(engine.services()), (Types{1, 2, 4, 16, 8}));
    // Five services are registered but only three kit calls are recorded: each kit is set up once,
    // and the QQ and QZone services share the single login-object call.
    EXPECT_EQ(ui::testing::recordedSummaries("kit"),
              (std::vector<std::string>{"sinaWeibo registerApp", "wechat registerApp", "qq loginObject"}));
    EXPECT_EQ(kits::testing::registeredAppId(Kit::SinaWeibo), "1234567890");
    EXPECT_EQ(kits::testing::registeredAppId(Kit::WeChat), "wx0123456789abcdef");
    EXPECT_EQ(kits::testing::registeredAppId(Kit::QQ), "100200300");

    auto qq = std::dynamic_pointer_cast<HXQQShareService>(engine.serviceForServiceType(16));
    auto qzone = std::dynamic_pointer_cast<HXQZoneShareService>(engine.serviceForServiceType(8));
    ASSERT_TRUE(qq && qzone);
    ASSERT_TRUE(qq->loginObject());
    EXPECT_EQ(qq->loginObject()->appId(), "100200300");
    // Only the QQ service holds the login object; QZone's is left empty even though it shares the
    // QQ kit.
    EXPECT_FALSE(qzone->loginObject());
    // Type 1 resolves to the Weibo service's shared instance rather than a private copy.
    EXPECT_EQ(engine.serviceForServiceType(1), HXWBShareService::service());
}

TEST_F(HXShareEngineTest, AvailableServicesFollowWhatIsInstalled) {
    struct Case {
        const char* name;
        bool wechat, wechatApi, qq, qqSSO;
        Types expected;
    };
    // Type 1 appears in every case. Type 2 needs WeChat, type 4 also needs WeChat's API support,
    // and 16 and 8 both need QQ with single sign-on. API support without WeChat itself adds
    // nothing.
    const Case cases[] = {
        {"nothing installed", false, false, false, false, {1}},
        {"everything", true, true, true, true, {1, 2, 4, 16, 8}},
        {"old WeChat", true, false, true, true, {1, 2, 16, 8}},
        {"QQ without single sign-on", true, true, true, false, {1, 2, 4}},
        {"API support without WeChat", false, true, false, true, {1}},
    };
    // Registration happens once and each case only changes the installed-apps settings, so
    // availableServices must follow the current settings rather than those seen at registration.
    registerLikeTheApp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServices(shareServicesSettings(c.wechat, c.wechatApi, c.qq, c.qqSSO));
        EXPECT_EQ(typesOf(engine.availableServices()), c.expected);
        // The availability of 16 matches its place in the list: it needs both QQ and single
        // sign-on.
        EXPECT_EQ(engine.isAvailableForServiceType(16), c.qq && c.qqSSO);
    }
}

TEST_F(HXShareEngineTest, LookupMakesUnregisteredServicesAndAnswersNoForUnknownCodes) {
    // Even before any registration, type 1 resolves to one shared object on every lookup.
    EXPECT_EQ(engine.serviceForServiceType(1), engine.serviceForServiceType(1));
    auto first = engine.serviceForServiceType(32);
    auto second = engine.serviceForServiceType(32);
    ASSERT_TRUE(std::dynamic_pointer_cast<HXTencentWBShareService>(first));
    EXPECT_EQ(first, second) << "type 32 is never registered, but the engine keeps the one it made";
    // An unregistered 16 is built afresh on each lookup, so two lookups differ. Once registered,
    // the registered instance, fourth in launch order, is returned every time.
    EXPECT_NE(engine.serviceForServiceType(16), engine.serviceForServiceType(16));
    registerLikeTheApp();
    EXPECT_EQ(engine.serviceForServiceType(16), engine.serviceForServiceType(16));
    EXPECT_EQ(engine.serviceForServiceType(16), engine.services()[3]);

    // Type 32 is created on demand and its base-class availability answers true, yet the available
    // list never includes it, because it was never registered.
    EXPECT_TRUE(engine.isAvailableForServiceType(32)) << "the base class's answer";
    for (const auto& service : engine.availableServices())
        EXPECT_NE(service, first) << "yet it is never offered on the board";
    // None of these codes has a service class. Every query answers null or false, and the void
    // calls must return without crashing.
    for (int code : {0, 3, 64, 1000, 2000, -1}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(engine.serviceForServiceType(code));
        EXPECT_FALSE(engine.isAvailableForServiceType(code));
        EXPECT_FALSE(engine.logoutForServiceType(code));
        EXPECT_FALSE(engine.isValidForServiceType(code));
        engine.loginForServiceType(code);
        engine.shareMessage(HXShareMessage::message(), code);
        engine.setRootViewController(nullptr, code);
        engine.loadUserInfoForServiceType(code);
    }
    // A service that does not answer an operation is skipped, and the answer is NO.
    EXPECT_FALSE(engine.logoutForServiceType(2));
    EXPECT_FALSE(engine.isValidForServiceType(16));

    // A code without a service class is skipped at registration.
    HXShareEngine other;
    // Code 1000 has no class and is dropped, and the two known codes keep their given order.
    other.registerApplicationWithServicesType({1, 1000, 2});
    EXPECT_EQ(typesOf(other.services()), (Types{1, 2}));
}

TEST_F(HXShareEngineTest, OpenedURLsAreOfferedInRegistrationOrderUntilOneAccepts) {
    std::vector<int> offered;
    // The offers go in registration order. Type 1 declines, the silent service is passed over, and
    // type 2 accepts and ends the walk, so type 4 is never asked.
    engine.registerService(std::make_shared<OfferLog>(1, false, &offered));
    engine.registerService(std::make_shared<SilentService>());
    engine.registerService(std::make_shared<OfferLog>(2, true, &offered));
    engine.registerService(std::make_shared<OfferLog>(4, true, &offered));
    EXPECT_TRUE(engine.handleOpenURL("x://y"));
    EXPECT_EQ(offered, (std::vector<int>{1, 2}));

    // When no service accepts, each handling service is asked once and the answer is false. An
    // engine with nothing registered also answers false.
    HXShareEngine none;
    offered.clear();
    none.registerService(std::make_shared<OfferLog>(1, false, &offered));
    none.registerService(std::make_shared<SilentService>());
    EXPECT_FALSE(none.handleOpenURL("x://y"));
    EXPECT_EQ(offered, (std::vector<int>{1}));
    EXPECT_FALSE(HXShareEngine().handleOpenURL("x://y"));
}

TEST_F(HXShareEngineTest, KitURLsReachTheirKitAndTheAppsOwnSchemeNone) {
    registerLikeTheApp();
    // One request per kit is sent first, so each kit has a pending id that answer can build a real
    // response URL for. clearRecorded then drops these set-up calls from the kit log.
    ASSERT_TRUE(kits::WeiboSDK::sendRequest(kits::AuthorizeRequest::request()));
    auto request = std::make_shared<kits::SendMessageToWXReq>();
    request->bText = true;
    request->text = "t";
    ASSERT_TRUE(kits::WXApi::sendReq(request));
    auto login = std::dynamic_pointer_cast<HXQQShareService>(engine.serviceForServiceType(16))->loginObject();
    ASSERT_TRUE(login->authorize({"get_simple_userinfo"}));
    ui::testing::clearRecorded();

    struct Case {
        std::string url;
        bool accepted;
        const char* handledBy;  // the kit call recorded, if any
    };
    // Builds the kit's response URL for its first pending request; at(0) throws when none is
    // pending, so each kit can be answered only once here.
    auto answer = [](Kit kit, ns::Dictionary fields) {
        return *kits::testing::responseURL(kit, kits::testing::pendingRequestIds(kit).at(0), fields);
    };
    // The app's own scheme in either case, a plain web URL and a string with no scheme reach no
    // kit and are refused. A QQ scheme in upper case with an unknown id is still accepted by QQ's
    // handler.
    const Case cases[] = {
        {"mavelotte://article/12", false, nullptr},
        {"MAVELOTTE://article/12", false, nullptr},
        {"http://127.0.0.1:8765/x", false, nullptr},
        {"garbage", false, nullptr},
        {answer(Kit::SinaWeibo, {{"statusCode", -1}}), true, "sinaWeibo handleOpenURL"},
        {answer(Kit::WeChat, {{"errCode", 0}}), true, "wechat handleOpenURL"},
        {answer(Kit::QQ, {{"result", "cancelled"}}), true, "qq handleOpenURL"},
        {"TENCENT100200300://response?id=unknown", true, "qq handleOpenURL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        ui::testing::clearRecorded();
        EXPECT_EQ(engine.handleOpenURL(c.url), c.accepted);
        auto calls = ui::testing::recordedSummaries("kit");
        if (c.handledBy)
            EXPECT_EQ(calls, std::vector<std::string>{c.handledBy});
        else
            EXPECT_TRUE(calls.empty());
    }
    for (Kit kit : {Kit::SinaWeibo, Kit::WeChat, Kit::QQ})
        EXPECT_TRUE(kits::testing::pendingRequestIds(kit).empty()) << "each answer was delivered";
}

// The app delegate's rule for opened URLs: its own scheme (any case) is answered NO and goes nowhere; every
// other URL is the engine's to answer.
class RoutingDelegate : public ui::ApplicationDelegate, public ui::ApplicationOpenURLDelegate {
public:
    explicit RoutingDelegate(HXShareEngine* engine) : engine_(engine) {}
    // The scheme is the text before the first colon, or the whole URL when there is none, lowered
    // byte by byte. Passing the byte to std::tolower as unsigned char keeps bytes above 127 from
    // becoming a negative argument.
    bool openURL(ui::Application&, const std::string& url, const std::string&, const ns::Value&) override {
        std::string scheme = url.substr(0, url.find(':'));
        for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme == "mavelotte") return false;
        // Only URLs passed on to the engine are recorded, so the test can count what got past the
        // own-scheme check.
        reached.push_back(url);
        return engine_->handleOpenURL(url);
    }
    std::vector<std::string> reached;

private:
    HXShareEngine* engine_;
};

TEST_F(HXShareEngineTest, AKitsAnswerTravelsFromTheHostThroughTheEngine) {
    registerLikeTheApp();
    auto delegate = std::make_shared<RoutingDelegate>(&engine);
    ui::Application::sharedApplication().setDelegate(delegate);
    ASSERT_TRUE(kits::WeiboSDK::sendRequest(kits::AuthorizeRequest::request()));
    // The three opened URLs are recorded in the order they were opened: the Weibo response, the
    // app's own scheme, then the WeChat one.
    ASSERT_TRUE(kits::testing::respond(Kit::SinaWeibo, kits::testing::pendingRequestIds(Kit::SinaWeibo)[0],
                                       {{"statusCode", 0}, {"accessToken", "t"}}));
    ui::testing::openURL("MaVeLoTtE://item/3");
    ui::testing::openURL("wx0123456789abcdef://response?id=never-sent");
    ns::testing::runUntilIdle();

    auto handled = ui::testing::recorded("handledURL");
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled[0].details["answer"].boolean(), true);
    EXPECT_EQ(handled[1].details["answer"].boolean(), false);
    EXPECT_EQ(handled[2].details["answer"].boolean(), true) << "the kit's scheme, though nothing was pending";
    // Two of the three URLs reached the engine; the own-scheme URL stopped at the delegate.
    EXPECT_EQ(delegate->reached.size(), 2u);
    EXPECT_TRUE(kits::testing::pendingRequestIds(Kit::SinaWeibo).empty());
    // The delegate keeps a raw pointer to the fixture's engine, so it is detached from the shared
    // application before the engine goes away with the fixture.
    ui::Application::sharedApplication().setDelegate(nullptr);
}

TEST_F(HXShareEngineTest, SequenceSortingPutsUnlistedTypesLast) {
    std::vector<int> offered;
    std::vector<HXShareServicePtr> services;
    // OfferLog serves here only as a service with a type; nothing is offered, so its log stays
    // empty.
    for (int type : {1, 2, 4, 16, 8}) services.push_back(std::make_shared<OfferLog>(type, false, &offered));
    struct Case {
        std::vector<std::string> sequence;
        Types expected;
    };
    // Listed types come first in sequence order and the rest follow in their original order. A
    // string that names no type, such as x, is ignored.
    const Case cases[] = {
        {{"16", "1"}, {16, 1, 2, 4, 8}},
        {{}, {1, 2, 4, 16, 8}},
        {{"8", "4", "16", "2", "1"}, {8, 4, 16, 2, 1}},
        {{"x", "2"}, {2, 1, 4, 16, 8}},
    };
    for (const auto& c : cases) {
        auto sorted = services;
        NSMutableArrayHXShareServiceSequence::sortUsingSequence(sorted, c.sequence);
        EXPECT_EQ(typesOf(sorted), c.expected);
    }
    registerLikeTheApp();
    EXPECT_EQ(typesOf(engine.sortedAvailableServicesUsingSequence({"8"})), (Types{1, 2, 4, 16, 8}))
        << "the engine keeps the sequence but answers in registration order";
    EXPECT_EQ(engine.sequence(), std::vector<std::string>{"8"});
}

}  // namespace
