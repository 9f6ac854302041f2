/*
 * Implements a login object tied to an app id and a weakly held receiver. authorize files a
 * pending Kit::QQ request that names this object as its owner. The static handleOpenURL later
 * takes that request back by the id in a "response" URL, finds the owner and has it deliver the
 * outcome. deliver stores the token, open id and expiry only on a "done" result, while every
 * result notifies the receiver. Each step is recorded through recordKitCall, and create, authorize
 * and handleOpenURL assert the main thread.
 */
#include "Kits/TencentOAuth.h"

#include "Foundation/Thread.h"
#include "Foundation/Value.h"
#include "Kits/KitRequests.h"
#include "Kits/KitURL.h"

namespace kits {

TencentOAuth::TencentOAuth(std::string appId, std::weak_ptr<TencentSessionDelegate> sessionDelegate)
    : appId_(std::move(appId)), sessionDelegate_(std::move(sessionDelegate)) {}

std::shared_ptr<TencentOAuth> TencentOAuth::create(const std::string& appId,
                                                   std::weak_ptr<TencentSessionDelegate> sessionDelegate) {
    NS_ASSERT_MAIN_THREAD();
    // Only whether an id was given is recorded, never the id itself.
    recordKitCall(Kit::QQ, "loginObject", {{"registered", !appId.empty()}});
    // An empty id leaves any earlier registration in place; the object is still made, but its
    // authorize will answer false.
    if (!appId.empty()) registeredAppId(Kit::QQ) = appId;
    return std::make_shared<TencentOAuth>(appId, std::move(sessionDelegate));
}

bool TencentOAuth::authorize(const std::vector<std::string>& permissions) {
    NS_ASSERT_MAIN_THREAD();
    ns::Array asked;
    for (const auto& permission : permissions) asked.emplace_back(permission);
    ns::Dictionary details{{"permissions", asked}};
    bool accepted = !appId_.empty();
    // The request's owner is weak_from_this, so the object must be held by a shared_ptr (as create
    // makes it) for handleOpenURL to find it; otherwise the owner is empty and the answer is never
    // delivered.
    if (accepted) details.set("request", PendingRequests::of(Kit::QQ).add("authorize", weak_from_this()));
    details.set("answer", accepted);
    recordKitCall(Kit::QQ, "authorize", std::move(details));
    return accepted;
}

void TencentOAuth::deliver(const std::string& result, const std::string& accessToken,
                           const std::string& openId, std::optional<ns::Date> expirationDate) {
    // Locked once up front: if the receiver is gone, a "done" result still updates the stored
    // values but no one is told.
    auto receiver = sessionDelegate_.lock();
    if (result == "done") {
        accessToken_ = accessToken;
        openId_ = openId;
        expirationDate_ = expirationDate;
        if (receiver) receiver->tencentDidLogin();
    } else if (result == "cancelled") {
        if (receiver) receiver->tencentDidNotLogin(true);
    } else if (result == "noNetwork") {
        if (receiver) receiver->tencentDidNotNetWork();
    } else {
        // "failed", or an answer that does not say how it went.
        if (receiver) receiver->tencentDidNotLogin(false);
    }
}

bool TencentOAuth::handleOpenURL(const std::string& url) {
    NS_ASSERT_MAIN_THREAD();
    auto parsed = parseKitURL(Kit::QQ, url);
    if (!parsed) return false;
    const ns::Dictionary& fields = parsed->fields;
    auto id = fields["id"].text();
    // Only a "response" host that carries an id can claim a pending request; any other URL of the
    // scheme falls through to the "nothing" branch.
    auto pending = parsed->host == "response" && id ? PendingRequests::of(Kit::QQ).take(*id) : std::nullopt;
    // If the login object was destroyed while the request was pending, lock yields null and the
    // answer is dropped.
    auto loginObject = pending ? std::static_pointer_cast<TencentOAuth>(pending->owner.lock()) : nullptr;
    if (!loginObject) {
        recordKitCall(Kit::QQ, "handleOpenURL", {{"delivered", "nothing"}});
        // Still true, because the URL belonged to the kit's scheme even though it delivered
        // nothing.
        return true;
    }
    recordKitCall(Kit::QQ, "handleOpenURL", {{"delivered", "response"}, {"request", pending->id}});
    std::optional<ns::Date> expiry;
    // expiresIn counts seconds from now, so "7200" gives a date two hours ahead; a missing or
    // empty field means no expiry.
    if (auto seconds = fields["expiresIn"].text(); seconds && !seconds->empty())
        expiry = ns::Date::dateWithTimeIntervalSinceNow(ns::leadingDouble(*seconds));
    // Missing fields become empty strings, so a URL without a result reaches deliver's last branch
    // and is reported as a failed login, not a cancelled one.
    loginObject->deliver(fields["result"].text().value_or(""), fields["accessToken"].text().value_or(""),
                         fields["openId"].text().value_or(""), expiry);
    return true;
}

bool TencentOAuth::isInstalled() {
    // A missing setting reads as false.
    return kitSettings(Kit::QQ)["installed"].boolean().value_or(false);
}

bool TencentOAuth::supportsSSOLogin() {
    return kitSettings(Kit::QQ)["ssoSupported"].boolean().value_or(false);
}

}  // namespace kits
