#pragma once
// The Sina Weibo kit stand-in (share type 1): registers the app key, sends requests to the "Sina Weibo app"
// and takes its answers back as opened URLs. An answer is accepted only for a request still pending; a URL of
// the kit's scheme without one is taken (YES) and delivers nothing. Main thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Foundation/Value.h"

namespace kits {

// Status codes of a response.
enum WeiboSDKResponseStatusCode : long {
    WeiboSDKResponseStatusCodeSuccess = 0,
    WeiboSDKResponseStatusCodeUserCancel = -1,
    WeiboSDKResponseStatusCodeSentFail = -2,
    WeiboSDKResponseStatusCodeAuthDeny = -3,
    WeiboSDKResponseStatusCodeUserCancelInstall = -4,
    WeiboSDKResponseStatusCodeUnsupport = -99,
    WeiboSDKResponseStatusCodeUnknown = -100,
};

// What a message to the Sina Weibo app carries besides its text, with the kit's limits: a title or
// description under 1 KB of UTF-8, a thumbnail of at most 32 KB, a page address under 256 characters.
inline constexpr std::size_t kWBTitleByteLimit = 1024;
inline constexpr std::size_t kWBDescriptionByteLimit = 1024;
inline constexpr std::size_t kWBThumbnailByteLimit = 32768;
inline constexpr std::size_t kWBWebpageUrlLimit = 256;

// A picture, as image file bytes.
class WBImageObject {
public:
    static std::shared_ptr<WBImageObject> object() { return std::make_shared<WBImageObject>(); }
    ns::Data imageData;
};

// A web page: shown in the post as a card with its title, description and thumbnail (PNG).
class WBWebpageObject {
public:
    static std::shared_ptr<WBWebpageObject> object() { return std::make_shared<WBWebpageObject>(); }
    std::string objectID;
    std::string title;
    std::string description;
    ns::Data thumbnailData;
    std::string webpageUrl;
};

// A post's content: the text, and a picture or a web page.
class WBMessageObject {
public:
    static std::shared_ptr<WBMessageObject> message() { return std::make_shared<WBMessageObject>(); }
    std::string text;
    std::shared_ptr<WBImageObject> imageObject;
    std::shared_ptr<WBWebpageObject> mediaObject;
};

class BaseRequest {
public:
    virtual ~BaseRequest() = default;
    ns::Dictionary userInfo;
};

// Asks the user to authorise the app.
class AuthorizeRequest : public BaseRequest {
public:
    static std::shared_ptr<AuthorizeRequest> request() { return std::make_shared<AuthorizeRequest>(); }
    std::string redirectURI;
    std::string scope;
};

class BaseResponse {
public:
    virtual ~BaseResponse() = default;
    long statusCode = WeiboSDKResponseStatusCodeUnknown;
    ns::Dictionary userInfo;
};

class AuthorizeResponse : public BaseResponse {
public:
    std::string accessToken;
    std::string userID;
    std::optional<ns::Date> expirationDate;
};

// The receiver of what the Sina Weibo app sends back. Both calls come synchronously inside handleOpenURL.
class WeiboSDKDelegate {
public:
    virtual ~WeiboSDKDelegate() = default;
    virtual void didReceiveWeiboRequest(const BaseRequest& /*request*/) {}
    virtual void didReceiveWeiboResponse(const BaseResponse& /*response*/) {}
};

class WeiboSDK {
public:
    // Keeps the key for the requests that follow; NO for an empty key. Recorded without the key.
    static bool registerApp(const std::string& appKey);
    // Records the request and makes it pending; the answer comes later as an opened URL. NO for no request or
    // before registerApp.
    static bool sendRequest(const std::shared_ptr<BaseRequest>& request);
    // YES for a URL of the kit's scheme (any letter case). An answer to a pending request goes to the
    // receiver before this returns; anything else of the scheme is taken and delivers nothing.
    static bool handleOpenURL(const std::string& url, WeiboSDKDelegate* receiver);
    // Setting "services.sinaWeibo.installed" (default NO).
    static bool isWeiboAppInstalled();
};

}  // namespace kits
