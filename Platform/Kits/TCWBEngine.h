#pragma once
// The Tencent Weibo kit stand-in (share type 32, which the app never registers): the engine made with the app
// key, app secret and redirect address, the login it keeps in its own store (the keychain, so a fresh engine
// still knows the account), and the reports with which a login screen hands it the outcome. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Error.h"
#include "Foundation/Value.h"

namespace ui {
class ViewController;
}

namespace kits {

class TCWBEngine {
public:
    using Success = std::function<void()>;
    using Failure = std::function<void(const std::optional<ns::Error>&)>;

    TCWBEngine(std::string appKey, std::string appSecret, std::string redirectURI);

    const std::string& appKey() const { return appKey_; }
    const std::string& appSecret() const { return appSecret_; }
    const std::string& redirectURI() const { return redirectURI_; }
    void setRedirectURI(std::string redirectURI) { redirectURI_ = std::move(redirectURI); }

    // The controller a login screen is presented from; held weakly.
    std::shared_ptr<ui::ViewController> rootViewController() const { return rootViewController_.lock(); }
    void setRootViewController(const std::shared_ptr<ui::ViewController>& controller) {
        rootViewController_ = controller;
    }

    // The login waiting for its outcome: the receiver is held weakly, and a gone one hears nothing.
    void setPendingLogin(std::weak_ptr<const void> receiver, Success success, Failure failure);

    // A stored token that has not expired.
    bool isLoggedIn() const;
    // The stored account name; empty when none.
    std::string name() const;
    // Forgets the stored login. NO when the store could not be changed.
    bool logout();

    // "<base>?<parameters as a query>" for "GET"; the base alone for any other method.
    static std::string serializeURL(const std::string& base, const ns::Dictionary& parameters,
                                    const std::string& httpMethod);

    // The redirect's fragment ("access_token=...&expires_in=...&openid=...&name=..."): stores the login and
    // calls the pending success; a fragment without a token calls the pending failure with an error.
    void tokenReport(const std::string& fragment);
    // Calls the pending failure with the error, none meaning the user cancelled.
    void failureReport(const std::optional<ns::Error>& error);

    // Posts a status with a picture address for the stored login. The outcome comes on a later pass on main:
    // the success with the reply, or the failure with the error (code 202: the authorisation was revoked);
    // which one is the test hook's choice (success when none was made). Without a login it fails with 202.
    // The receiver is held weakly; a gone one hears nothing.
    using PostSuccess = std::function<void(const ns::Value& reply)>;
    using PostFailure = std::function<void(const ns::Error& error)>;
    void postWithPicture(const std::string& format, const std::string& content,
                         const std::optional<std::string>& clientIP, const std::optional<std::string>& picURL,
                         const std::string& compatibleFlag, const std::optional<std::string>& longitude,
                         const std::optional<std::string>& latitude,
                         const std::optional<std::string>& reserved, std::weak_ptr<const void> receiver,
                         PostSuccess success, PostFailure failure);

private:
    struct Pending {
        std::weak_ptr<const void> receiver;
        Success success;
        Failure failure;
    };
    std::optional<Pending> takePending();

    std::string appKey_;
    std::string appSecret_;
    std::string redirectURI_;
    std::weak_ptr<ui::ViewController> rootViewController_;
    std::optional<Pending> pending_;
};

namespace testing {
// The outcome of the next posts: none succeeds, an error fails with it.
void setTencentWeiboPostOutcome(std::optional<ns::Error> error);
void resetTencentWeiboPostOutcome();
}  // namespace testing

}  // namespace kits
