/*
 * Implements the Sina Weibo service along three paths, all ending in the share notifications of
 * type 1. Login sends an authorisation request to the kit. Because handleOpenURL passes this
 * object as the delegate, the answer comes back to didReceiveWeiboResponse, which stores the token
 * in the microblog client and posts the result. Profile loading either posts the client's cached
 * name and icon at once or asks the client to fetch them; the client's notifications, watched by
 * observers that the one instance sets up when it is made, then become service notifications.
 * Sharing opens the edit screen, shareMessageInApp publishes through the client, and
 * messageToShare builds the kit's own message object.
 */
#include "Share/HXWBShareService.h"

#include "Foundation/ProcessWide.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"
#include "Render/Image.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXShareServiceType.h"
#include "Share/HXShareSettings.h"
#include "Share/HXShareViewController.h"
#include "Share/WeiboAPI.h"
#include "Share/WeiboManager.h"
#include "Utility/NSStringExtension.h"
#include "Widgets/HXFullMask.h"
#include "Widgets/TipHandler.h"

std::shared_ptr<HXWBShareService> HXWBShareService::service() {
    // The observers are set up inside the factory, before any caller gets the instance, so they
    // are registered once, for the one instance.
    static ns::ProcessWide<std::shared_ptr<HXWBShareService>> instance("HXWBShareService::service", [] {
        std::shared_ptr<HXWBShareService> made(new HXWBShareService());
        made->observeProfileNotifications();
        return made;
    });
    return instance.get();
}

void HXWBShareService::observeProfileNotifications() {
    auto& center = ns::NotificationCenter::defaultCenter();
    observations_.push_back(
        center.observe(WeiboManagerDidGetUserInfoFailed, nullptr, [](const ns::Notification&) {
            HXShareServiceHandler::postNotificationName(HXShareServiceDidFailToLoadUserInfoNotification,
                                                        HXShareServiceTypeWB);
        }));
    // Capturing this is sound only while the observation lives; observations_ ends each
    // observation with the object.
    observations_.push_back(center.observe(WeiboManagerDidGetUserInfoSuccess, nullptr,
                                           [this](const ns::Notification&) { postUserInfo(); }));
}

HXShareServiceInfoPtr HXWBShareService::serviceInfo() const {
    return HXShareServiceInfo::serviceInfoWithType(HXShareServiceTypeWB, "新浪微博", "share_sina_weibo.png",
                                                   "share_panel_weibo_hl.png");
}

bool HXWBShareService::isAvailable() const {
    return true;
}

void HXWBShareService::registerApplication() {
    NS_ASSERT_MAIN_THREAD();
    kits::WeiboSDK::registerApp(HXShareSettings::sinaWeiboAppKey());
}

bool HXWBShareService::handleOpenURL(const std::string& url) {
    NS_ASSERT_MAIN_THREAD();
    // Passing this as the delegate routes the kit's answer to the opened URL into
    // didReceiveWeiboRequest or didReceiveWeiboResponse.
    return kits::WeiboSDK::handleOpenURL(url, this);
}

void HXWBShareService::login() {
    NS_ASSERT_MAIN_THREAD();
    auto request = kits::AuthorizeRequest::request();
    request->redirectURI = HXShareSettings::sinaWeiboRedirectURI();
    request->scope = "email";
    // Returns at once; the outcome reaches the app later, through handleOpenURL and
    // didReceiveWeiboResponse, not through this call.
    kits::WeiboSDK::sendRequest(request);
}

bool HXWBShareService::logout() {
    NS_ASSERT_MAIN_THREAD();
    WeiboManager::shareWeiboManager()->loginOut();
    return true;
}

bool HXWBShareService::isValid() {
    return WeiboManager::shareWeiboManager()->isAuthValid();
}

void HXWBShareService::loadUserInfo() {
    NS_ASSERT_MAIN_THREAD();
    auto manager = WeiboManager::shareWeiboManager();
    // Without cached profile data the fetch starts and nothing is posted now; the observers post
    // the outcome when the client answers.
    if (!manager->hasUserInfo()) {
        manager->loadUserInfoFromInternet();
        return;
    }
    // The cached path posts the name and icon only, while postUserInfo, which runs after a fetch,
    // also sets the description.
    HXShareServiceHandler::postNotificationName(
        HXShareServiceDidLoadUserInfoNotification, HXShareServiceTypeWB,
        HXShareServiceUserInfo::userInfoWithName(manager->userScreenName(), manager->iconUrl()));
}

void HXWBShareService::postUserInfo() {
    auto manager = WeiboManager::shareWeiboManager();
    auto info = HXShareServiceUserInfo::userInfoWithName(manager->userScreenName(), manager->iconUrl());
    info->setDescription(manager->userDescription());
    HXShareServiceHandler::postNotificationName(HXShareServiceDidLoadUserInfoNotification,
                                                HXShareServiceTypeWB, info);
}

void HXWBShareService::shareMessage(const HXShareMessagePtr& message) {
    NS_ASSERT_MAIN_THREAD();
    presentShareViewController(nullptr, message);
}

void HXWBShareService::presentShareViewController(const std::shared_ptr<ui::ViewController>& /*ignored*/,
                                                  const HXShareMessagePtr& message) {
    // The navigation stack presents when it is the window's root; either way that is the window's root.
    auto window = HXFullMask::keyWindow();
    // With no key window or no root controller nothing is shown and the call returns silently; the
    // first argument plays no part.
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return;
    root->presentViewController(HXShareViewController::initWithServiceType(HXShareServiceTypeWB, message),
                                true);
}

bool HXWBShareService::isGif(const std::string& url) {
    // Lower-casing first makes "a.GIF" match as well as "a.gif"; the check looks at the end of the
    // whole string, so "a.gif?x=1" does not match.
    return ns::hasSuffix(ns::lowercaseString(url), ".gif");
}

std::optional<std::string> HXWBShareService::resizeImageUrl(const std::optional<std::string>& url) {
    // "p.GIF" drops the picture address, "p.png" passes through unchanged, and no address stays
    // none.
    if (!url || isGif(*url)) return std::nullopt;
    return url;
}

void HXWBShareService::shareMessageInApp(const HXShareMessagePtr& message) {
    auto manager = WeiboManager::shareWeiboManager();
    // A null message or an invalid authorisation returns here with no notice at all, neither
    // success nor failure.
    if (!message || !manager->isAuthValid()) return;
    manager->shareWeiboText(
        message->content(), resizeImageUrl(message->imageUrl()), message->image(),
        [](const ns::Value& /*result*/, const std::string& url) {
            // Answers from calls other than the share API post nothing.
            if (!WeiboAPI::isShareApi(url)) return;
            HXShareServiceHandler::postNotificationName(HXShareServiceDidShareMessageNotification,
                                                        HXShareServiceTypeWB);
        },
        [](const std::optional<std::string>& errorText, const std::optional<ns::Error>& /*error*/,
           const std::string& url) {
            if (!WeiboAPI::isShareApi(url)) return;
            // The client reports an error object, never the revoking code 5, so a failure never revokes here.
            ns::Dictionary payload{{HXShareServiceRevokeKey, false},
                                   {HXShareServiceErrorDescriptionKey, errorText.value_or("")}};
            HXShareServiceHandler::postNotificationName(HXShareServiceDidFailToShareMessageNotification,
                                                        HXShareServiceTypeWB, ns::Value(std::move(payload)));
        });
}

ui::ImagePtr HXWBShareService::defaultImage() {
    return ui::Image::imageNamed("shareWeiboIcon.png");
}

ui::ImagePtr HXWBShareService::sharedImage(const HXShareMessagePtr& message) {
    // With a null message, or one with no picture at all, this falls through to the default image.
    ui::ImagePtr image = message ? message->cachedImage() : nullptr;
    if (!image && message) image = message->image();
    return image ? image : defaultImage();
}

std::shared_ptr<kits::WBImageObject> HXWBShareService::messageImageObject(
    const HXShareMessagePtr& message) const {
    // An image object without a picture is no message the kit would take.
    auto cached = message ? message->cachedImage() : nullptr;
    // When nothing is cached or the PNG conversion fails, this returns null, and the caller's
    // imageObject then stays unset.
    auto png = cached ? cached->PNGRepresentation() : std::nullopt;
    if (!png) return nullptr;
    auto object = kits::WBImageObject::object();
    object->imageData = std::move(*png);
    return object;
}

namespace {

// The item's text for a post: its title, the selected passage, or both.
std::string sharedText(const HXShareMessage& message) {
    const auto& title = message.title();
    const auto& passage = message.articleCopyText();
    const std::string appendix = HXWBShareService::appendInfor();
    std::string text;
    // appendInfor is empty, so with title "T" and no passage the text is "【T】"; with passage "P"
    // it is "P【T】"; with a passage but no title it is "P ".
    if (!passage) {
        if (title) text = "【" + *title + "】" + appendix;
    } else {
        // A passage that already names the product's own page is posted as it stands.
        const std::string ownPage = HXShareSettings::weiboProfileURL();
        // An empty profile address is skipped because every string contains the empty string, so
        // it would otherwise always match.
        if (!ownPage.empty() && passage->find(ownPage) != std::string::npos)
            text = *passage;
        else if (title)
            text = *passage + "【" + *title + "】" + appendix;
        else
            text = *passage + " " + appendix;
    }
    // Also covers a message with neither title nor passage; when the content is missing too, the
    // text stays empty.
    if (text.empty()) text = message.content().value_or("");
    return text;
}

// The text when its UTF-8 form keeps under the kit's limit; else nothing, and the user is told.
std::string withinBytes(const std::optional<std::string>& text, std::size_t limit) {
    if (!text) return {};
    // size() counts UTF-8 bytes, so a 400-character Chinese title counts as 1200 bytes. The
    // comparison is strict, so a text of exactly the limit is refused.
    if (text->size() < limit) return *text;
    // An oversized text is dropped and the user is told; a missing text is dropped silently.
    HXShareServiceHandler::showMessage("您分享的文字大小超过1k");
    return {};
}

}  // namespace

std::shared_ptr<kits::WBMessageObject> HXWBShareService::messageToShare(
    const HXShareMessagePtr& message) const {
    auto kitMessage = kits::WBMessageObject::message();
    // A null message gives an empty kit message, not null.
    if (!message) return kitMessage;
    std::string text = sharedText(*message);
    // The microblog refuses what is too long; the text is left for the user to see, not cut.
    if (ns::utf16Length(text) > kTextLimit) TipHandler::showTipOnlyTextWithNsstring("字数超出限制");

    const auto& link = message->linkUrl();
    // An image address takes precedence. The link then travels only in the text and no web-page
    // card is built, even when no picture is cached and imageObject ends up null.
    if (message->imageUrl()) {
        kitMessage->imageObject = messageImageObject(message);
        if (link) text += "【" + *link + "】";
    } else if (link) {
        auto page = kits::WBWebpageObject::object();
        // The id hashes the title followed by the link, so the same item shared twice gets the
        // same id; without a title, only the link is hashed.
        page->objectID = NSStringExtension::MD5(message->title().value_or("") + *link);
        page->title = withinBytes(message->title(), kits::kWBTitleByteLimit);
        page->description = withinBytes(message->summary(), kits::kWBDescriptionByteLimit);
        auto thumbnail =
            HXShareMessage::imageFittingPNGBytes(sharedImage(message), kits::kWBThumbnailByteLimit);
        auto png = thumbnail ? thumbnail->PNGRepresentation() : std::nullopt;
        // When the thumbnail cannot be fitted or encoded, the default image's PNG is used as it
        // stands, without passing through imageFittingPNGBytes.
        if (!png || png->empty()) {
            auto fallback = defaultImage();
            png = fallback ? fallback->PNGRepresentation() : std::nullopt;
        }
        if (png) page->thumbnailData = std::move(*png);
        // The comparison is strict: with a limit of 256, a link of 255 units is kept and one of
        // 256 is left out, which is why the toast names limit − 1.
        if (ns::utf16Length(*link) < kits::kWBWebpageUrlLimit)
            page->webpageUrl = *link;
        else
            HXShareServiceHandler::showMessage("您分享的连接大于" +
                                               std::to_string(kits::kWBWebpageUrlLimit - 1) + "字");
        kitMessage->mediaObject = std::move(page);
    }
    // The text is set last so that it includes the "【link】" appended in the image branch.
    kitMessage->text = std::move(text);
    return kitMessage;
}

void HXWBShareService::didReceiveWeiboRequest(const kits::BaseRequest& /*request*/) {}

void HXWBShareService::didReceiveWeiboResponse(const kits::BaseResponse& response) {
    NS_ASSERT_MAIN_THREAD();
    // Only authorisation answers are handled; any other response type returns here.
    const auto* authorize = dynamic_cast<const kits::AuthorizeResponse*>(&response);
    if (!authorize) return;
    switch (authorize->statusCode) {
        case kits::WeiboSDKResponseStatusCodeSuccess: {
            // A login counts once a whole record is kept: a token and a user id to act with, an expiry, and
            // all three stored for the next launch. Anything less is told as a failed login, and a record
            // kept only in memory is dropped, so no screen goes on with a login it was told had failed.
            auto manager = WeiboManager::shareWeiboManager();
            const bool complete = !authorize->accessToken.empty() && !authorize->userID.empty() &&
                                  authorize->expirationDate.has_value();
            // Short-circuit && means saveAccessToken runs only for a complete answer.
            const bool saved = complete && manager->saveAccessToken(authorize->accessToken, authorize->userID,
                                                                    authorize->expirationDate);
            if (complete && !saved) manager->loginOut();
            HXShareServiceHandler::postNotificationName(
                saved ? HXShareServiceDidLoginNotification : HXShareServiceDidFailToLoginNotification,
                HXShareServiceTypeWB);
            break;
        }
        case kits::WeiboSDKResponseStatusCodeAuthDeny:
            HXShareServiceHandler::postNotificationName(HXShareServiceDidFailToLoginNotification,
                                                        HXShareServiceTypeWB);
            break;
        case kits::WeiboSDKResponseStatusCodeUserCancel:
            HXShareServiceHandler::postNotificationName(HXShareServiceDidCancelLoginNotification,
                                                        HXShareServiceTypeWB);
            break;
        default:
            break;
    }
}
