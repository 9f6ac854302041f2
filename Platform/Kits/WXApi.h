#pragma once
// The WeChat kit stand-in (share types 2 and 4): registers the app id, tells whether "WeChat" is installed
// and supports the kit, hands requests to it and takes its answers and its own requests back as opened URLs.
// An answer is accepted only for a request still pending; a URL of the kit's scheme without one is taken
// (YES) and delivers nothing. Main thread.

#include <memory>
#include <string>

#include "Foundation/Value.h"

namespace kits {

enum WXScene : int {
    WXSceneSession = 0,
    WXSceneTimeline = 1,
};

enum WXErrCode : int {
    WXSuccess = 0,
    WXErrCodeCommon = -1,
    WXErrCodeUserCancel = -2,
    WXErrCodeSentFail = -3,
    WXErrCodeAuthDeny = -4,
    WXErrCodeUnsupport = -5,
};

// The largest thumbnail the kit hands over.
inline constexpr std::size_t kWXThumbDataLimit = 32768;

class WebpageObject {
public:
    static std::shared_ptr<WebpageObject> object() { return std::make_shared<WebpageObject>(); }
    std::string webpageUrl;
};

class MediaMessage {
public:
    static std::shared_ptr<MediaMessage> message() { return std::make_shared<MediaMessage>(); }
    std::string title;
    std::string description;
    ns::Data thumbData;  // PNG
    std::shared_ptr<WebpageObject> mediaObject;
};

class BaseReq {
public:
    virtual ~BaseReq() = default;
};

class BaseResp {
public:
    virtual ~BaseResp() = default;
    int errCode = WXErrCodeCommon;
    std::string errStr;
};

// A message for a chat or for Moments.
class SendMessageToWXReq : public BaseReq {
public:
    bool bText = false;
    std::string text;
    std::shared_ptr<MediaMessage> message;
    int scene = WXSceneSession;
};

class SendMessageToWXResp : public BaseResp {};

// WeChat asks the app for a message to send.
class GetMessageFromWXReq : public BaseReq {};

// WeChat hands the app a message to show.
class ShowMessageFromWXReq : public BaseReq {
public:
    std::shared_ptr<MediaMessage> message;
};

// The receiver of what WeChat sends the app. Calls come synchronously inside handleOpenURL.
class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    virtual void onReq(const BaseReq& /*request*/) {}
    virtual void onResp(const BaseResp& /*response*/) {}
};

class WXApi {
public:
    // Keeps the id for the requests that follow; NO for an empty id. Recorded without the id.
    static bool registerApp(const std::string& appId);
    // Settings "services.wechat.installed" and "services.wechat.apiSupported" (default NO).
    static bool isWXAppInstalled();
    static bool isWXAppSupportApi();
    // Records the request and its message and makes it pending. NO before registerApp, without WeChat, for no
    // request, or for a thumbnail over 32,768 bytes.
    static bool sendReq(const std::shared_ptr<BaseReq>& request);
    // YES for a URL of the kit's scheme (any letter case). WeChat's own requests and the answer to a pending
    // request go to the receiver before this returns; anything else of the scheme is taken and delivers
    // nothing.
    static bool handleOpenURL(const std::string& url, WXApiDelegate* receiver);
};

}  // namespace kits
