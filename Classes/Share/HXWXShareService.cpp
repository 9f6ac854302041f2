/*
 * Implements the WeChat base. Registration and URL handling pass straight to the WeChat kit, with
 * this object as the delegate. A share builds a web-page card and sends it to the scene that
 * weixinScene picks. The card's title and description come from the virtual hooks, so a subclass
 * only overrides those and the scene; the base hooks use the message's plain title and summary.
 */
#include "Share/HXWXShareService.h"

#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"
#include "Render/Image.h"
#include "Share/HXShareSettings.h"

void HXWXShareService::registerApplication() {
    NS_ASSERT_MAIN_THREAD();
    kits::WXApi::registerApp(HXShareSettings::wechatAppId());
}

bool HXWXShareService::handleOpenURL(const std::string& url) {
    NS_ASSERT_MAIN_THREAD();
    return kits::WXApi::handleOpenURL(url, this);
}

void HXWXShareService::onReq(const kits::BaseReq& /*request*/) {}

void HXWXShareService::onResp(const kits::BaseResp& /*response*/) {}

std::string HXWXShareService::titleWithShareData(const HXShareMessagePtr& message) const {
    return message ? message->title().value_or("") : std::string();
}

std::optional<std::string> HXWXShareService::descriptionWithShareData(
    const HXShareMessagePtr& message) const {
    return message ? message->summary() : std::nullopt;
}

ui::ImagePtr HXWXShareService::defaultImage() {
    return ui::Image::imageNamed("icon.png");
}

std::shared_ptr<kits::MediaMessage> HXWXShareService::newsMessageWithShareData(
    const HXShareMessagePtr& message) const {
    auto card = kits::MediaMessage::message();
    // Cut in UTF-16 units as WeChat counts, but never between the halves of a character outside the basic
    // plane: a split emoji would make the whole title invalid text.
    card->title = ns::substringToIndex(titleWithShareData(message), kTitleLimit);
    card->description =
        ns::substringToIndex(descriptionWithShareData(message).value_or(""), kDescriptionLimit);
    if (message) {
        if (auto icon = message->imageIcon())
            if (auto png = icon->PNGRepresentation()) card->thumbData = std::move(*png);
    }
    // The page object is attached even for a null message, so such a card carries no address set
    // here.
    card->mediaObject = kits::WebpageObject::object();
    if (message) card->mediaObject->webpageUrl = message->linkUrl().value_or("");
    return card;
}

void HXWXShareService::shareMessage(const HXShareMessagePtr& message) {
    NS_ASSERT_MAIN_THREAD();
    auto request = std::make_shared<kits::SendMessageToWXReq>();
    // bText false makes the kit send the media card rather than a plain text body.
    request->bText = false;
    request->message = newsMessageWithShareData(message);
    request->scene = weixinScene();
    kits::WXApi::sendReq(request);
}
