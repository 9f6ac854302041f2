#pragma once
// The QQ kit's sharing half (QQ chat and QZone, share types 16 and 8): a news card handed to the "QQ app".
// The kit answers the hand-over at once with a result code: 0 handed over, -1 failed, 1 QQ not installed, 2
// API not supported, 3 to 5 wrong parameters, 6 app not registered. The code comes from the test hook or the
// setting "services.qq.sendResult" (0 when absent); without QQ installed it is 1. Main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "Foundation/Value.h"

namespace kits {

enum QQApiSendResultCode : int {
    EQQAPISENDFAILD = -1,
    EQQAPISENDSUCESS = 0,
    EQQAPIQQNOTINSTALLED = 1,
    EQQAPIQQNOTSUPPORTAPI = 2,
    EQQAPIMESSAGETYPEINVALID = 3,
    EQQAPIMESSAGECONTENTNULL = 4,
    EQQAPIMESSAGECONTENTINVALID = 5,
    EQQAPIAPPNOTREGISTED = 6,
};

// A web page card: address, title, description and a PNG preview; the flags choose where QQ may show it.
class QQApiNewsObject {
public:
    static std::shared_ptr<QQApiNewsObject> objectWithURL(std::string url, std::string title,
                                                          std::string description, ns::Data previewImageData);
    std::string url;
    std::string title;
    std::string description;
    ns::Data previewImageData;
    std::uint64_t cflag = 0;
};

class SendMessageToQQReq {
public:
    static std::shared_ptr<SendMessageToQQReq> reqWithContent(std::shared_ptr<QQApiNewsObject> content) {
        auto request = std::make_shared<SendMessageToQQReq>();
        request->message = std::move(content);
        return request;
    }
    std::shared_ptr<QQApiNewsObject> message;
};

class QQApiInterface {
public:
    // Recorded ("kit" QQ sendReq / SendReqToQZone) with the card's fields.
    static int sendReq(const std::shared_ptr<SendMessageToQQReq>& request);
    static int SendReqToQZone(const std::shared_ptr<SendMessageToQQReq>& request);
};

namespace testing {
// The code the next hand-overs answer (until reset).
void setQQSendResult(int code);
// Back to the setting's code.
void resetQQSendResult();
}  // namespace testing

}  // namespace kits
