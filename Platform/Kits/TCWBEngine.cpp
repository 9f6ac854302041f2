/*
 * Tencent Weibo engine. The login lives in the keychain as four accounts under a single service,
 * so `isLoggedIn`, `name` and `logout` read the store rather than members, and any engine sees the
 * same login. A login flow first sets a pending pair of callbacks. `tokenReport` or
 * `failureReport` then consumes that pair exactly once through `takePending`. `postWithPicture`
 * decides its outcome right away but delivers it on a later pass on main.
 */
#include "Kits/TCWBEngine.h"

#include "Dispatch/Queue.h"
#include "Foundation/Clock.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"
#include "Kits/Keychain.h"
#include "Kits/KitRequests.h"
#include "Net/QueryString.h"

namespace kits {

namespace {

// The engine's store: one login, under the kit's own keychain service.
constexpr const char* kStoreService = "kits.TencentWeibo";
// `logout` walks all four accounts, so a new stored field must be added to its list as well.
constexpr const char* kTokenAccount = "accessToken";
constexpr const char* kExpiryAccount = "expiresAt";
constexpr const char* kOpenIdAccount = "openId";
constexpr const char* kNameAccount = "name";

// Unlike `parseKitURL`, this drops any pair with no '=' or an empty name, and it does not decode
// names. A value that fails to decode also drops its pair. Example: "access_token=a%20b&=x&flag"
// yields only access_token "a b".
ns::Dictionary parseFragment(const std::string& fragment) {
    ns::Dictionary fields;
    std::string_view rest = fragment;
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        auto eq = pair.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        auto value = ns::percentDecode(pair.substr(eq + 1));
        if (value) fields.set(std::string(pair.substr(0, eq)), *value);
    }
    return fields;
}

// The outcome is a static, so it applies to the posts of every engine until it is reset.
std::optional<ns::Error>& postOutcome() {
    static std::optional<ns::Error> outcome;
    return outcome;
}

}  // namespace

TCWBEngine::TCWBEngine(std::string appKey, std::string appSecret, std::string redirectURI)
    : appKey_(std::move(appKey)), appSecret_(std::move(appSecret)), redirectURI_(std::move(redirectURI)) {
    // Only whether a key is present is recorded, never the key itself.
    recordKitCall(Kit::TencentWeibo, "engine", {{"hasAppKey", !appKey_.empty()}});
}

void TCWBEngine::setPendingLogin(std::weak_ptr<const void> receiver, Success success, Failure failure) {
    NS_ASSERT_MAIN_THREAD();
    // Any earlier pending login is replaced without being called.
    pending_ = Pending{std::move(receiver), std::move(success), std::move(failure)};
}

std::optional<TCWBEngine::Pending> TCWBEngine::takePending() {
    // Moving out of an optional leaves it engaged with empty contents. The reset is what lets a
    // second report find nothing.
    auto pending = std::move(pending_);
    pending_.reset();
    // A pending login whose receiver is gone is still consumed, but its callbacks are dropped.
    if (!pending || pending->receiver.expired()) return std::nullopt;
    return pending;
}

bool TCWBEngine::isLoggedIn() const {
    auto token = Keychain::read(kTokenAccount, kStoreService);
    if (!token || token->empty()) return false;
    auto expiry = Keychain::read(kExpiryAccount, kStoreService);
    // A token stored without an expiry counts as logged in until logout.
    if (!expiry || expiry->empty()) return true;
    // The expiry is absolute seconds on the current clock. With "1000" stored, a time of 999.5 is
    // logged in and a time of 1000 is not.
    return ns::leadingDouble(*expiry) > ns::currentClock().now();
}

std::string TCWBEngine::name() const {
    return Keychain::read(kNameAccount, kStoreService).value_or("");
}

bool TCWBEngine::logout() {
    NS_ASSERT_MAIN_THREAD();
    recordKitCall(Kit::TencentWeibo, "logout");
    bool ok = true;
    for (const char* account : {kTokenAccount, kExpiryAccount, kOpenIdAccount, kNameAccount}) {
        // A missing item is already forgotten; only a store that cannot be written fails the logout.
        if (Keychain::read(account, kStoreService) && !Keychain::remove(account, kStoreService)) ok = false;
    }
    return ok;
}

std::string TCWBEngine::serializeURL(const std::string& base, const ns::Dictionary& parameters,
                                     const std::string& httpMethod) {
    // For a method other than GET, or with no parameters, the base comes back unchanged.
    if (httpMethod != "GET" || parameters.empty()) return base;
    std::string query = net::queryStringFromParameters(ns::Value(parameters));
    // A base that already has a query gets '&'. For example, "a?x=1" with {y: 2} gives
    // "a?x=1&y=2".
    return base + (base.find('?') == std::string::npos ? "?" : "&") + query;
}

void TCWBEngine::tokenReport(const std::string& fragment) {
    NS_ASSERT_MAIN_THREAD();
    ns::Dictionary fields = parseFragment(fragment);
    auto token = fields["access_token"].text();
    recordKitCall(Kit::TencentWeibo, "tokenReport", {{"hasToken", token && !token->empty()}});
    // The pending login is taken before the token check, so both branches consume it.
    auto pending = takePending();
    if (!token || token->empty()) {
        if (pending && pending->failure)
            pending->failure(ns::Error::withDescription("TCWBErrorDomain", -1, "no access token"));
        return;
    }
    Keychain::store(*token, kTokenAccount, kStoreService, true);
    // `expires_in` is relative, so it is stored as now plus seconds: at 1000, "3600" becomes 4600.
    // With no `expires_in`, any old expiry is removed so it cannot cut the new token short.
    if (auto seconds = fields["expires_in"].text(); seconds && !seconds->empty())
        Keychain::store(ns::formatDouble(ns::currentClock().now() + ns::leadingDouble(*seconds)),
                        kExpiryAccount, kStoreService, true);
    else if (Keychain::read(kExpiryAccount, kStoreService))
        Keychain::remove(kExpiryAccount, kStoreService);
    // A missing openid or name is stored as the empty text, so the previous account's values never
    // linger.
    Keychain::store(fields["openid"].text().value_or(""), kOpenIdAccount, kStoreService, true);
    Keychain::store(fields["name"].text().value_or(""), kNameAccount, kStoreService, true);
    if (pending && pending->success) pending->success();
}

void TCWBEngine::failureReport(const std::optional<ns::Error>& error) {
    NS_ASSERT_MAIN_THREAD();
    // A report with no error is recorded as a cancel.
    recordKitCall(Kit::TencentWeibo, "failureReport", {{"cancelled", !error.has_value()}});
    auto pending = takePending();
    if (pending && pending->failure) pending->failure(error);
}

void TCWBEngine::postWithPicture(const std::string& format, const std::string& content,
                                 const std::optional<std::string>& clientIP,
                                 const std::optional<std::string>& picURL, const std::string& compatibleFlag,
                                 const std::optional<std::string>& longitude,
                                 const std::optional<std::string>& latitude,
                                 const std::optional<std::string>& reserved,
                                 std::weak_ptr<const void> receiver, PostSuccess success,
                                 PostFailure failure) {
    NS_ASSERT_MAIN_THREAD();
    (void)clientIP;
    (void)longitude;
    (void)latitude;
    (void)reserved;
    // An outcome from the test hook takes precedence over the login check and fails the post even
    // while logged in.
    std::optional<ns::Error> error = postOutcome();
    if (!error && !isLoggedIn()) error = ns::Error("TCWBErrorDomain", 202);
    recordKitCall(Kit::TencentWeibo, "postWithPicture",
                  {{"format", format},
                   {"content", content},
                   {"picURL", picURL.value_or("")},
                   {"compatibleFlag", compatibleFlag},
                   {"failed", error.has_value()}});
    dispatch::Queue::main()->async(
        [receiver, success = std::move(success), failure = std::move(failure), error] {
            // The receiver is checked when the outcome is delivered, not when the post is made.
            if (receiver.expired()) return;
            if (error) {
                if (failure) failure(*error);
            } else if (success) {
                // The reply on success is always {"ret": 0, "msg": "ok"}.
                success(ns::Value(ns::Dictionary{{"ret", 0}, {"msg", "ok"}}));
            }
        });
}

namespace testing {

void setTencentWeiboPostOutcome(std::optional<ns::Error> error) {
    // This stays in force for every later post until it is reset.
    postOutcome() = std::move(error);
}

void resetTencentWeiboPostOutcome() {
    postOutcome().reset();
}

}  // namespace testing

}  // namespace kits
