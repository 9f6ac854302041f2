/*
 * Implements the static WXApi calls under Kit::WeChat. registerApp stores the app id that sendReq
 * requires, and sendReq records a SendMessageToWXReq and files it as pending. handleOpenURL turns
 * an incoming URL into either a request from the other side or the answer to a pending send.
 * Answers are matched only by the id a "response" URL carries, and the receiver is called before
 * handleOpenURL returns. Every call is recorded through recordKitCall.
 */
#include "Kits/WXApi.h"

#include "Foundation/Thread.h"
#include "Kits/KitRequests.h"
#include "Kits/KitURL.h"

namespace kits {

namespace {

// Summarises a message for the call record: the thumbnail appears only as a byte count, and the
// page address only when a media object is set.
ns::Dictionary describe(const MediaMessage& message) {
    ns::Dictionary details;
    details.set("title", message.title);
    details.set("description", message.description);
    details.set("thumbBytes", static_cast<long>(message.thumbData.size()));
    if (message.mediaObject) details.set("pageURL", message.mediaObject->webpageUrl);
    return details;
}

}  // namespace

bool WXApi::registerApp(const std::string& appId) {
    NS_ASSERT_MAIN_THREAD();
    // Records only whether an id was given; an empty id keeps any earlier registration.
    recordKitCall(Kit::WeChat, "registerApp", {{"registered", !appId.empty()}});
    if (appId.empty()) return false;
    registeredAppId(Kit::WeChat) = appId;
    return true;
}

bool WXApi::isWXAppInstalled() {
    return kitSettings(Kit::WeChat)["installed"].boolean().value_or(false);
}

bool WXApi::isWXAppSupportApi() {
    return kitSettings(Kit::WeChat)["apiSupported"].boolean().value_or(false);
}

bool WXApi::sendReq(const std::shared_ptr<BaseReq>& request) {
    NS_ASSERT_MAIN_THREAD();
    // A request of any other type leaves send null and is refused, although it is still recorded
    // with just the answer.
    auto send = std::dynamic_pointer_cast<SendMessageToWXReq>(request);
    ns::Dictionary details;
    // Acceptance starts from a send request, a registered id and the installed setting, and the
    // checks below can only turn it false; for example, a 40000-byte thumbnail is refused even
    // when everything else holds.
    bool accepted = send && !registeredAppId(Kit::WeChat).empty() && isWXAppInstalled();
    if (send) {
        details.set("scene", send->scene);
        details.set("textOnly", send->bText);
        if (send->bText) details.set("text", send->text);
        if (send->message) {
            details.set("message", describe(*send->message));
            if (send->message->thumbData.size() > kWXThumbDataLimit) accepted = false;
        }
        // A non-text request must carry a message; a text request is accepted even when its text
        // is empty.
        if (!send->bText && !send->message) accepted = false;
    }
    // Only accepted sends become pending, so a refused send can never be answered.
    if (accepted) details.set("request", PendingRequests::of(Kit::WeChat).add("send"));
    details.set("answer", accepted);
    recordKitCall(Kit::WeChat, "sendReq", std::move(details));
    return accepted;
}

bool WXApi::handleOpenURL(const std::string& url, WXApiDelegate* receiver) {
    NS_ASSERT_MAIN_THREAD();
    auto parsed = parseKitURL(Kit::WeChat, url);
    if (!parsed) return false;
    const ns::Dictionary& fields = parsed->fields;
    // A "request" URL is the other side asking, not answering: it needs no pending id and returns
    // true even for an unknown kind.
    if (parsed->host == "request") {
        auto kind = fields["kind"].text().value_or("");
        if (kind == "getMessage") {
            recordKitCall(Kit::WeChat, "handleOpenURL", {{"delivered", "getMessage"}});
            if (receiver) receiver->onReq(GetMessageFromWXReq());
        } else if (kind == "showMessage") {
            ShowMessageFromWXReq request;
            // The shown message is built only from URL fields; a page object is attached whenever
            // pageURL is present, even if it is empty.
            request.message = MediaMessage::message();
            request.message->title = fields["title"].text().value_or("");
            request.message->description = fields["description"].text().value_or("");
            if (auto page = fields["pageURL"].text()) {
                request.message->mediaObject = WebpageObject::object();
                request.message->mediaObject->webpageUrl = *page;
            }
            recordKitCall(Kit::WeChat, "handleOpenURL", {{"delivered", "showMessage"}});
            if (receiver) receiver->onReq(request);
        } else {
            recordKitCall(Kit::WeChat, "handleOpenURL", {{"delivered", "nothing"}});
        }
        return true;
    }
    auto id = fields["id"].text();
    auto pending =
        parsed->host == "response" && id ? PendingRequests::of(Kit::WeChat).take(*id) : std::nullopt;
    if (!pending) {
        recordKitCall(Kit::WeChat, "handleOpenURL", {{"delivered", "nothing"}});
        return true;
    }
    recordKitCall(Kit::WeChat, "handleOpenURL", {{"delivered", "response"}, {"request", pending->id}});
    SendMessageToWXResp response;
    auto code = fields["errCode"].text();
    // A missing or empty errCode becomes WXErrCodeCommon; otherwise its leading integer is used,
    // so "-2" gives WXErrCodeUserCancel.
    response.errCode = code && !code->empty() ? static_cast<int>(ns::leadingInteger(*code)) : WXErrCodeCommon;
    response.errStr = fields["errStr"].text().value_or("");
    // With no receiver, the pending request has still been claimed and the URL is still taken.
    if (receiver) receiver->onResp(response);
    return true;
}

}  // namespace kits
