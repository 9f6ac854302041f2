/*
 * Simulates handing a news card to QQ. Both entry points go through `handOver`, which picks a
 * result code and records the call with the card's fields. The code is chosen in this order: QQ
 * not installed, a missing request or message, the scripted code from the test hook, and finally
 * the `sendResult` setting. A scripted code applies to every later hand-over until it is reset.
 */
#include "Kits/QQApiInterface.h"

#include <optional>

#include "Foundation/Thread.h"
#include "Kits/KitRequests.h"
#include "Kits/KitURL.h"
#include "Kits/TencentOAuth.h"

namespace kits {

namespace {

// This is a static optional, so a code set by `setQQSendResult` outlives any single request.
std::optional<int>& scriptedResult() {
    static std::optional<int> result;
    return result;
}

int handOver(const char* call, const std::shared_ptr<SendMessageToQQReq>& request) {
    NS_ASSERT_MAIN_THREAD();
    int code = EQQAPISENDSUCESS;
    if (!TencentOAuth::isInstalled())
        code = EQQAPIQQNOTINSTALLED;
    else if (!request || !request->message)
        code = EQQAPIMESSAGECONTENTNULL;
    else if (scriptedResult())
        code = *scriptedResult();
    else
        code = static_cast<int>(kitSettings(Kit::QQ)["sendResult"].intValue());
    // The result is recorded for failures too. The card's fields are added only when there is a
    // message.
    ns::Dictionary details{{"result", code}};
    if (request && request->message) {
        const auto& news = *request->message;
        details.set("url", news.url);
        details.set("title", news.title);
        details.set("description", news.description);
        // Only the size of the preview is recorded, never its bytes.
        details.set("previewBytes", static_cast<long>(news.previewImageData.size()));
        details.set("cflag", static_cast<long>(news.cflag));
    }
    recordKitCall(Kit::QQ, call, std::move(details));
    return code;
}

}  // namespace

std::shared_ptr<QQApiNewsObject> QQApiNewsObject::objectWithURL(std::string url, std::string title,
                                                                std::string description,
                                                                ns::Data previewImageData) {
    auto news = std::make_shared<QQApiNewsObject>();
    news->url = std::move(url);
    news->title = std::move(title);
    news->description = std::move(description);
    news->previewImageData = std::move(previewImageData);
    return news;
}

int QQApiInterface::sendReq(const std::shared_ptr<SendMessageToQQReq>& request) {
    return handOver("sendReq", request);
}

int QQApiInterface::SendReqToQZone(const std::shared_ptr<SendMessageToQQReq>& request) {
    return handOver("SendReqToQZone", request);
}

namespace testing {

void setQQSendResult(int code) {
    // This overrides the setting but not the not-installed or empty-content checks, which come
    // first.
    scriptedResult() = code;
}

void resetQQSendResult() {
    scriptedResult().reset();
}

}  // namespace testing

}  // namespace kits
