#pragma once
// The microblog account record: the access token, the account's user id, the token's expiry and three profile
// texts. Kept between runs in the keychain as six items of the service "HXSinaWeiboDataProcessing", and held
// in memory by the one WeiboManager. The token is a secret: it is never logged or shown. Main thread (debug
// builds check it where the record is read, stored or logged out).

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.h"
#include "Foundation/Object.h"

class UserWeiboInformation : public ns::Object {
public:
    UserWeiboInformation() = default;  // every field empty; read() fills it from the keychain

    const std::optional<std::string>& screenName() const { return screenName_; }
    void setScreenName(std::optional<std::string> v) { screenName_ = std::move(v); }
    const std::optional<std::string>& iconURL() const { return iconURL_; }
    void setIconURL(std::optional<std::string> v) { iconURL_ = std::move(v); }
    const std::optional<std::string>& userDescription() const { return userDescription_; }
    void setUserDescription(std::optional<std::string> v) { userDescription_ = std::move(v); }
    const std::optional<std::string>& accessTokenKey() const { return accessTokenKey_; }
    void setAccessTokenKey(std::optional<std::string> v) { accessTokenKey_ = std::move(v); }
    const std::optional<ns::Date>& expirationDateKey() const { return expirationDateKey_; }
    void setExpirationDateKey(std::optional<ns::Date> v) { expirationDateKey_ = v; }
    const std::optional<std::string>& userIDKey() const { return userIDKey_; }
    void setUserIDKey(std::optional<std::string> v) { userIDKey_ = std::move(v); }

    void read();
    void readAuthorizeDataFromKeychain();
    // Writes the six items only when token, user id and expiry are all present (else NO, nothing written),
    // in one keychain write; YES only when every item was stored (a missing profile text is not).
    bool save();
    // The same write, answering whether the authorisation itself (token, user id and expiry) was stored: what
    // the account needs on the next launch. The profile texts, missing at a first login, do not count.
    bool saveAuthorization();
    bool saveAuthorizeDataToKeychain();
    bool deleteAuthorizeDataInKeychain();
    // Clears every field, deletes the six items and drops the cached profile icon ("weiboIcon").
    void loginOut();

    bool isLoggedIn() const;
    // The current moment is later than the expiry (an expiry of exactly now is still valid).
    bool isAuthorizeExpired() const;
    // YES for a complete, unexpired record. A record that holds a token but is expired or incomplete is
    // logged out here and WeiboManagerDidGetLoginOutNotification is posted (nil object); without a token the
    // answer is a quiet NO.
    bool isAuthValid();

    static std::string serviceName() { return "HXSinaWeiboDataProcessing"; }

private:
    // The six items in one keychain write; the answers in the order token, user id, expiry, screen name,
    // description, icon URL.
    std::vector<bool> storeItems();

    std::optional<std::string> screenName_;
    std::optional<std::string> iconURL_;
    std::optional<std::string> userDescription_;
    std::optional<std::string> accessTokenKey_;
    std::optional<ns::Date> expirationDateKey_;
    std::optional<std::string> userIDKey_;
};

// The smaller record of token, user id and expiry under its own keychain service. Nothing makes it today.
class HXSinaWeiboAuthorization {
public:
    // The one record, made (and read from the keychain) on the first call.
    static HXSinaWeiboAuthorization& defaultHXSinaWeiboDataProcessing();
    HXSinaWeiboAuthorization();  // reads the keychain

    const std::optional<std::string>& accessToken() const { return accessToken_; }
    const std::optional<std::string>& userId() const { return userId_; }
    const std::optional<ns::Date>& expireDate() const { return expireDate_; }

    // NO without writing when any of the three is missing; else sets them and stores the three items.
    bool saveAccessToken(const std::optional<std::string>& accessToken,
                         const std::optional<std::string>& userId, const std::optional<ns::Date>& expireData);
    void readAuthorizeDataFromKeychain();
    // Clears the fields, then deletes the three items; YES only when all three were deleted.
    bool deleteAuthorizeDataInKeychain();
    bool logout() { return deleteAuthorizeDataInKeychain(); }

    static std::string serviceName() { return "HXSinaWeiboAuthorization"; }

private:
    std::optional<std::string> accessToken_;
    std::optional<std::string> userId_;
    std::optional<ns::Date> expireDate_;
};
