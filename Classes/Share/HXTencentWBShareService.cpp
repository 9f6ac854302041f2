/*
 * Connects the Tencent microblog to the share services through kits::TCWBEngine. shareMessage
 * posts the text and an image address. login presents an HXAuthorizeViewController on the OAuth 2
 * authorise page and reads the token from the redirect's fragment. Each result, whether a kit
 * callback or an authorise-screen delegate call, becomes an HXShareServiceHandler notification
 * tagged with the Tencent type, which the share screen filters by. loginState_ ties a redirect to
 * the login that asked for it: it is set just before the page address is built and cleared once
 * the redirect or a cancel arrives. Kit callbacks hold the service weakly.
 */
#include "Share/HXTencentWBShareService.h"

#include "Foundation/BindWeak.h"
#include "Foundation/Random.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"
#include "Foundation/URL.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXShareServiceType.h"
#include "Share/HXShareSettings.h"
#include "UIKit/ViewController.h"
#include "Utility/NSStringExtension.h"

namespace {

constexpr const char* kAuthorizePath = "/cgi-bin/oauth2/authorize/ios";

// Builds 32 lower-case hex characters, each picked by ns::random(16); only equality with the
// redirect's state matters.
std::string newState() {
    std::string state;
    constexpr const char* kHex = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) state += kHex[ns::random(16)];
    return state;
}

}  // namespace

// The kit is built once from the settings; if the redirect address is empty here, it is refilled
// at each login.
HXTencentWBShareService::HXTencentWBShareService()
    : weiboEngine_(std::make_unique<kits::TCWBEngine>(HXShareSettings::tencentWeiboAppKey(),
                                                      HXShareSettings::tencentWeiboAppSecret(),
                                                      HXShareSettings::tencentWeiboRedirectURI())) {}

std::shared_ptr<HXTencentWBShareService> HXTencentWBShareService::self() {
    return std::static_pointer_cast<HXTencentWBShareService>(shared_from_this());
}

HXShareServiceInfoPtr HXTencentWBShareService::serviceInfo() const {
    return HXShareServiceInfo::serviceInfoWithType(HXShareServiceTypeTencentWB, "腾讯微博",
                                                   "share_panel_qweibo.png", "share_panel_qweibo_hl.png");
}

void HXTencentWBShareService::shareMessage(const HXShareMessagePtr& message) {
    NS_ASSERT_MAIN_THREAD();
    // With no message there is no post and no notification.
    if (!message) return;
    std::weak_ptr<HXTencentWBShareService> weak = self();
    // Missing content is posted as the empty text. The callbacks run only while the service is
    // still alive.
    weiboEngine_->postWithPicture("json", message->content().value_or(""), std::nullopt, message->imageUrl(),
                                  "0", std::nullopt, std::nullopt, std::nullopt, weak,
                                  ns::bindWeak(weak, &HXTencentWBShareService::postDidSucceed),
                                  ns::bindWeak(weak, &HXTencentWBShareService::postDidFailWithError));
}

std::string HXTencentWBShareService::authorizeURL() const {
    // The token response type returns the token in the redirect's fragment, not its query. The
    // state is the current loginState_, so login must set it before building the address.
    const ns::Dictionary parameters{{"client_id", weiboEngine_->appKey()},
                                    {"response_type", "token"},
                                    {"redirect_uri", weiboEngine_->redirectURI()},
                                    {"appfrom", "ios"},
                                    {"htmlVersion", 1},
                                    {"state", loginState_}};
    return kits::TCWBEngine::serializeURL(
        "https://" + HXShareSettings::tencentWeiboAuthorizeHost() + kAuthorizePath, parameters, "GET");
}

void HXTencentWBShareService::login() {
    NS_ASSERT_MAIN_THREAD();
    std::weak_ptr<HXTencentWBShareService> weak = self();
    // The kit's pending login is wired before the screen appears, so tokenReport and failureReport
    // reach loginDidSucceed and loginDidFailWithError.
    weiboEngine_->setPendingLogin(weak, ns::bindWeak(weak, &HXTencentWBShareService::loginDidSucceed),
                                  ns::bindWeak(weak, &HXTencentWBShareService::loginDidFailWithError));
    if (weiboEngine_->redirectURI().empty())
        weiboEngine_->setRedirectURI(HXShareSettings::tencentWeiboRedirectURI());
    // Each login gets a new state, so a redirect carrying an older one is refused.
    loginState_ = newState();
    auto screen = HXAuthorizeViewController::initWithTitle("绑定腾讯微博", authorizeURL());
    screen->setDelegate(std::static_pointer_cast<HXAuthorizeViewControllerDelegate>(self()));
    // Without a root view controller set through setRootViewController, nothing is presented.
    if (auto root = weiboEngine_->rootViewController()) root->presentViewController(screen, true);
}

bool HXTencentWBShareService::logout() {
    NS_ASSERT_MAIN_THREAD();
    // The logout notice goes out before the kit logs out; the returned result is the kit's.
    HXShareServiceHandler::postNotificationName(HXShareServiceDidLogoutNotification,
                                                HXShareServiceTypeTencentWB);
    return weiboEngine_->logout();
}

bool HXTencentWBShareService::isValid() {
    return weiboEngine_->isLoggedIn();
}

void HXTencentWBShareService::setRootViewController(const std::shared_ptr<ui::ViewController>& controller) {
    weiboEngine_->setRootViewController(controller);
}

void HXTencentWBShareService::loadUserInfo() {
    NS_ASSERT_MAIN_THREAD();
    const std::string name = weiboEngine_->name();
    // The name comes from the kit's logged-in account; an empty name counts as a failure.
    if (name.empty()) {
        HXShareServiceHandler::postNotificationName(HXShareServiceDidFailToLoadUserInfoNotification,
                                                    HXShareServiceTypeTencentWB);
        return;
    }
    HXShareServiceHandler::postNotificationName(HXShareServiceDidLoadUserInfoNotification,
                                                HXShareServiceTypeTencentWB,
                                                HXShareServiceUserInfo::userInfoWithName(name));
}

void HXTencentWBShareService::loginDidSucceed() {
    // Login success is announced first, and the profile notice or its failure follows.
    HXShareServiceHandler::postNotificationName(HXShareServiceDidLoginNotification,
                                                HXShareServiceTypeTencentWB);
    loadUserInfo();
}

void HXTencentWBShareService::loginDidFailWithError(const std::optional<ns::Error>& error) {
    HXShareServiceHandler::postNotificationName(
        error ? HXShareServiceDidFailToLoginNotification : HXShareServiceDidCancelLoginNotification,
        HXShareServiceTypeTencentWB);
}

void HXTencentWBShareService::postDidSucceed(const ns::Value& /*result*/) {
    HXShareServiceHandler::postNotificationName(HXShareServiceDidShareMessageNotification,
                                                HXShareServiceTypeTencentWB);
}

void HXTencentWBShareService::postDidFailWithError(const ns::Error& error) {
    // Every failure carries the revoke flag. A revoked one also carries an empty description, so
    // the share screen shows no toast and starts a new login at once.
    ns::Dictionary payload{{HXShareServiceRevokeKey, error.code() == kRevokedErrorCode}};
    if (error.code() == kRevokedErrorCode) payload.set(HXShareServiceErrorDescriptionKey, "");
    HXShareServiceHandler::postNotificationName(HXShareServiceDidFailToShareMessageNotification,
                                                HXShareServiceTypeTencentWB, ns::Value(std::move(payload)));
}

bool HXTencentWBShareService::isRedirect(const std::string& url) const {
    auto page = ns::URL::URLWithString(url);
    auto redirect = ns::URL::URLWithString(HXShareSettings::tencentWeiboRedirectURI());
    if (!page || !redirect) return false;
    // Scheme, host, port and path must match; the query and fragment are ignored.
    return page->scheme() == redirect->scheme() && page->host() == redirect->host() &&
           page->port() == redirect->port() && page->path() == redirect->path();
}

bool HXTencentWBShareService::authorizeViewControllerShouldStartLoadWithRequest(
    HXAuthorizeViewController& controller, const net::URLRequest& request) {
    NS_ASSERT_MAIN_THREAD();
    const std::string& url = request.URL();
    // Any other page (the service's own, whatever its query says) loads: only the redirect ends the login.
    if (!isRedirect(url)) return true;
    const auto hash = url.find('#');
    // Without a fragment there is no state and no token, so the login fails.
    const std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash + 1);
    // The fragment is read as key=value pairs: a key only counts at the start of a pair.
    const bool ours =
        !loginState_.empty() && NSStringExtension::getParamValueFromUrl(fragment, "state") == loginState_;
    const bool hasToken =
        !NSStringExtension::getParamValueFromUrl(fragment, "access_token").value_or("").empty();
    // The state is cleared before the outcome, so a later redirect, or a repeat of this one,
    // cannot match.
    loginState_.clear();
    controller.dismissViewControllerAnimated(true);
    // On failure, error code 1 means the state matched but no token came; code 2 means a state
    // this login did not ask for.
    if (ours && hasToken) {
        weiboEngine_->tokenReport(fragment);
    } else {
        // A redirect this login did not ask for, or one without a token, is a failed login; its fragment
        // never reaches the kit's store.
        weiboEngine_->failureReport(ns::Error("HXAuthorizeErrorDomain", ours ? 1 : 2));
    }
    // Returning false stops the web view from loading the redirect address itself.
    return false;
}

void HXTencentWBShareService::authorizeViewControllerDidFailWithError(
    HXAuthorizeViewController& /*controller*/, const ns::Error& error) {
    NS_ASSERT_MAIN_THREAD();
    // Load errors pass to the kit as failures, and loginState_ stays set.
    weiboEngine_->failureReport(error);
}

void HXTencentWBShareService::authorizeViewControllerDidCancelAuthorize(
    HXAuthorizeViewController& /*controller*/) {
    NS_ASSERT_MAIN_THREAD();
    loginState_.clear();
    // A null error is reported, which loginDidFailWithError turns into a cancel notice.
    weiboEngine_->failureReport(std::nullopt);
}
