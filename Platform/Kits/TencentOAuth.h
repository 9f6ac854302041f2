#pragma once
// The QQ kit stand-in (QQ and QZone, share types 16 and 8): the login object the app makes with its app id
// and a receiver, its authorisation through the "QQ app", and the kit-level opened-URL handling that routes a
// login answer to the login object that asked for it. An answer is accepted only for a request still pending;
// a URL of the kit's scheme without one is taken (YES) and delivers nothing. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.h"

namespace kits {

// The receiver of a login object's outcome. Calls come synchronously inside TencentOAuth::handleOpenURL.
class TencentSessionDelegate {
public:
    virtual ~TencentSessionDelegate() = default;
    virtual void tencentDidLogin() {}
    virtual void tencentDidNotLogin(bool /*cancelled*/) {}
    virtual void tencentDidNotNetWork() {}
};

class TencentOAuth : public std::enable_shared_from_this<TencentOAuth> {
public:
    // The login object; the receiver is held weakly (a gone one hears nothing). Recorded without the id.
    static std::shared_ptr<TencentOAuth> create(const std::string& appId,
                                                std::weak_ptr<TencentSessionDelegate> sessionDelegate);

    // Records the permissions and makes the login pending; the outcome comes back as an opened URL. NO
    // without an app id.
    bool authorize(const std::vector<std::string>& permissions);

    const std::string& appId() const { return appId_; }
    // The last successful login's values (empty, or none, before one).
    const std::string& accessToken() const { return accessToken_; }
    const std::string& openId() const { return openId_; }
    const std::optional<ns::Date>& expirationDate() const { return expirationDate_; }

    // YES for a URL of the kit's scheme (any letter case); a login answer goes to the login object that
    // asked, and its receiver hears it before this returns.
    static bool handleOpenURL(const std::string& url);
    // Settings "services.qq.installed" and "services.qq.ssoSupported" (default NO).
    static bool isInstalled();
    static bool supportsSSOLogin();

    TencentOAuth(std::string appId, std::weak_ptr<TencentSessionDelegate> sessionDelegate);

private:
    void deliver(const std::string& result, const std::string& accessToken, const std::string& openId,
                 std::optional<ns::Date> expirationDate);

    std::string appId_;
    std::weak_ptr<TencentSessionDelegate> sessionDelegate_;
    std::string accessToken_;
    std::string openId_;
    std::optional<ns::Date> expirationDate_;
};

}  // namespace kits
