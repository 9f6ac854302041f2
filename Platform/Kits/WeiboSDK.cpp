/*
 * Implements WeiboSDK's static calls under Kit::SinaWeibo. registerApp keeps the key that
 * sendRequest needs, and sendRequest files each request as pending under a kind: "authorize" for
 * an AuthorizeRequest, otherwise "request". handleOpenURL reads the kind of the pending request it
 * takes back to choose between an AuthorizeResponse and a plain BaseResponse for the receiver.
 * Status codes are parsed strictly, so a malformed answer never reads as success.
 */
#include "Kits/WeiboSDK.h"

#include <charconv>

#include "Foundation/Thread.h"
#include "Foundation/Value.h"
#include "Kits/KitRequests.h"
#include "Kits/KitURL.h"

namespace kits {

namespace {

// The expiry travels as seconds from now, as an OAuth answer gives it.
std::optional<ns::Date> expiryFrom(const ns::Dictionary& fields) {
    auto text = fields["expiresIn"].text();
    // A missing or empty field gives no expiration date rather than a date of now.
    if (!text || text->empty()) return std::nullopt;
    return ns::Date::dateWithTimeIntervalSinceNow(ns::leadingDouble(*text));
}

long statusFrom(const ns::Dictionary& fields) {
    auto text = fields["statusCode"].text();
    // An answer that does not say how it went is not a success, and neither is one whose status is no whole
    // number: read leniently, "abc" or "" would be 0, which is success.
    if (!text) return WeiboSDKResponseStatusCodeUnknown;
    long status = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, status);
    // from_chars must consume the whole text: "-1" gives -1 (user cancel), while "0x" stops after
    // the 0, and "" or an out-of-range number fails; all of these give Unknown.
    if (error != std::errc() || stop != end) return WeiboSDKResponseStatusCodeUnknown;
    return status;
}

}  // namespace

bool WeiboSDK::registerApp(const std::string& appKey) {
    NS_ASSERT_MAIN_THREAD();
    // Records only whether a key was given; an empty key keeps any earlier registration.
    recordKitCall(Kit::SinaWeibo, "registerApp", {{"registered", !appKey.empty()}});
    if (appKey.empty()) return false;
    registeredAppId(Kit::SinaWeibo) = appKey;
    return true;
}

bool WeiboSDK::sendRequest(const std::shared_ptr<BaseRequest>& request) {
    NS_ASSERT_MAIN_THREAD();
    // A refused request is recorded with only its answer and is never made pending.
    if (!request || registeredAppId(Kit::SinaWeibo).empty()) {
        recordKitCall(Kit::SinaWeibo, "sendRequest", {{"answer", false}});
        return false;
    }
    ns::Dictionary details;
    std::string kind = "request";
    // Only an AuthorizeRequest adds details; any other BaseRequest is sent as a generic "request",
    // and its userInfo is not recorded.
    if (auto authorize = std::dynamic_pointer_cast<AuthorizeRequest>(request)) {
        kind = "authorize";
        details.set("redirectURI", authorize->redirectURI);
        details.set("scope", authorize->scope);
    }
    // The kind stored with the pending entry is what handleOpenURL later reads to pick the
    // response type.
    std::string id = PendingRequests::of(Kit::SinaWeibo).add(kind);
    details.set("request", id);
    details.set("kind", kind);
    details.set("answer", true);
    recordKitCall(Kit::SinaWeibo, "sendRequest", std::move(details));
    return true;
}

bool WeiboSDK::handleOpenURL(const std::string& url, WeiboSDKDelegate* receiver) {
    NS_ASSERT_MAIN_THREAD();
    auto parsed = parseKitURL(Kit::SinaWeibo, url);
    if (!parsed) return false;
    if (parsed->host == "request") {
        recordKitCall(Kit::SinaWeibo, "handleOpenURL", {{"delivered", "request"}});
        // The URL's fields are ignored here: the receiver always gets an empty BaseRequest.
        if (receiver) receiver->didReceiveWeiboRequest(BaseRequest());
        return true;
    }
    auto id = parsed->fields["id"].text();
    auto pending =
        parsed->host == "response" && id ? PendingRequests::of(Kit::SinaWeibo).take(*id) : std::nullopt;
    if (!pending) {
        recordKitCall(Kit::SinaWeibo, "handleOpenURL", {{"delivered", "nothing"}});
        return true;
    }
    recordKitCall(Kit::SinaWeibo, "handleOpenURL", {{"delivered", "response"}, {"request", pending->id}});
    // The response type follows the kind recorded when the request was sent, not anything in the
    // URL, so an answer to a plain request never arrives as an authorization.
    if (pending->kind == "authorize") {
        AuthorizeResponse response;
        response.statusCode = statusFrom(parsed->fields);
        response.accessToken = parsed->fields["accessToken"].text().value_or("");
        response.userID = parsed->fields["userID"].text().value_or("");
        response.expirationDate = expiryFrom(parsed->fields);
        if (receiver) receiver->didReceiveWeiboResponse(response);
    } else {
        BaseResponse response;
        // A plain answer carries only the status; its userInfo stays empty.
        response.statusCode = statusFrom(parsed->fields);
        if (receiver) receiver->didReceiveWeiboResponse(response);
    }
    return true;
}

bool WeiboSDK::isWeiboAppInstalled() {
    // A missing setting reads as false.
    return kitSettings(Kit::SinaWeibo)["installed"].boolean().value_or(false);
}

}  // namespace kits
