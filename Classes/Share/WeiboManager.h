#pragma once
// The one microblog manager: holds the account record (token, user id, expiry, profile texts), stores a new
// authorisation, sends the REST calls with the access token and the app's source key added, and turns their
// replies into the success and failure callbacks of the most recent call. A refused token logs the account
// out and is announced instead of reported. It can also fetch and cache the account's profile and icon.
// Main thread (debug builds check it).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Foundation/Error.h"
#include "Foundation/Value.h"
#include "Render/Image.h"
#include "Share/SinaWeiboRequest.h"
#include "Share/UserWeiboInformation.h"
#include "UIKit/ImageDownloader.h"

// Default centre; the object is named beside each.
inline constexpr const char* WeiboManagerDidLoginNotification = "WeiboManagerDidLoginNotification";  // nil
// The refusing error, or nil when the record found itself expired or incomplete.
inline constexpr const char* WeiboManagerDidGetLoginOutNotification =
    "WeiboManagerDidGetLoginOutNotification";
// The refusing error, right after the logout notification.
inline constexpr const char* WeiboManagerDidGetInvilidTokenNotification =
    "WeiboManagerDidGetInvilidTokenNotification";
inline constexpr const char* WeiboManagerDidGetUserInfoSuccess = "WeiboManagerDidGetUserInfoSuccess";  // nil
inline constexpr const char* WeiboManagerDidGetUserInfoFailed = "WeiboManagerDidGetUserInfoFailed";    // nil
inline constexpr const char* WeiboManagerDidGetUserIconImage = "WeiboManagerDidGetUserIconImage";      // nil

// The result (a reply's JSON, or the account record after a profile fetch) and the request's URL.
using WeiboRequestSuccess = std::function<void(const ns::Value& result, const std::string& url)>;
// The user's text for the failure and the error (both none for a profile reply that cannot be used), and the
// request's URL.
using WeiboRequestFailed = std::function<void(const std::optional<std::string>& errorText,
                                              const std::optional<ns::Error>& error, const std::string& url)>;

class WeiboManager : public SinaWeiboRequestDelegate,
                     public ui::ImageDownloaderDelegate,
                     public std::enable_shared_from_this<WeiboManager> {
public:
    // "weiboIcon": the PNG data of the account's profile icon in the standard user defaults.
    static constexpr const char* kIconDefaultsKey = "weiboIcon";

    // The one manager of the app, made on the first call.
    static std::shared_ptr<WeiboManager> shareWeiboManager();
    // A manager of its own, with the record read from the keychain of the current sandbox.
    static std::shared_ptr<WeiboManager> create();

    const std::optional<std::string>& accessToken() const { return userWeiboInformation_->accessTokenKey(); }
    const std::optional<std::string>& userIDKey() const { return userWeiboInformation_->userIDKey(); }
    const std::optional<std::string>& userScreenName() const { return userWeiboInformation_->screenName(); }
    const std::optional<std::string>& iconUrl() const { return userWeiboInformation_->iconURL(); }
    const std::optional<std::string>& userDescription() const {
        return userWeiboInformation_->userDescription();
    }
    bool hasUserInfo() const { return userWeiboInformation_->screenName().has_value(); }
    const std::shared_ptr<UserWeiboInformation>& userWeiboInformation() const {
        return userWeiboInformation_;
    }

    // The record's validity check, with its side effects (an expired or incomplete record is logged out).
    bool isAuthValid();
    // NO and nothing changed when any of the three is missing; else stores them (the profile texts stay) and
    // answers whether the keychain took the three (a profile text still missing, as at a first login, does
    // not make it NO); only then it posts WeiboManagerDidLoginNotification.
    bool saveAccessToken(const std::optional<std::string>& token, const std::optional<std::string>& userId,
                         const std::optional<ns::Date>& expireData);
    // The record's logout; nothing is posted.
    void loginOut();

    // The cached icon while the authorisation is valid; without one, a download of the record's icon URL is
    // started and the answer is none.
    ui::ImagePtr iconImage();
    void loadUserInfo();
    void loadUserInfoFromInternet();

    // REST calls. Each replaces the one pair of callbacks; nothing is sent (and no callback ever comes)
    // without a valid authorisation or without the fields each needs.
    void shareWeiboText(const std::optional<std::string>& text, const std::optional<std::string>& imageUrl,
                        const ui::ImagePtr& image, WeiboRequestSuccess successed, WeiboRequestFailed failed);
    void getUserInfoSuccessed(WeiboRequestSuccess successed, WeiboRequestFailed failed);
    void showFriendshipWithUser(const std::optional<std::string>& user, WeiboRequestSuccess successed,
                                WeiboRequestFailed failed);
    void addUserToFriend(const std::optional<std::string>& user, WeiboRequestSuccess successed,
                         WeiboRequestFailed failed);
    void internalAPIRepostStatuses(const std::optional<std::string>& statusId,
                                   const std::optional<std::string>& statusText,
                                   WeiboRequestSuccess successed, WeiboRequestFailed failed);
    void internalAPICreateComments(const std::optional<std::string>& statusId,
                                   const std::optional<std::string>& commentText,
                                   WeiboRequestSuccess successed, WeiboRequestFailed failed);
    // attitude: 0 "smile", 1 "naughty", 2 "surprise", 3 "sad", 4 "heart".
    void internalAPIAttitudesCreate(const std::optional<std::string>& statusId, long attitude,
                                    WeiboRequestSuccess successed, WeiboRequestFailed failed);
    void internalAPIAttitudesDestroy(const std::optional<std::string>& statusId,
                                     WeiboRequestSuccess successed, WeiboRequestFailed failed);

    // The common sender: none when nothing was sent.
    std::shared_ptr<SinaWeiboRequest> requestWithURL(const std::string& url, SinaWeiboParams params,
                                                     const std::string& httpMethod, bool isPhpPostMethod,
                                                     WeiboRequestSuccess successed,
                                                     WeiboRequestFailed failed);

    // Running requests by URL.
    const std::map<std::string, std::shared_ptr<SinaWeiboRequest>>& requests() const { return requests_; }

    // SinaWeiboRequestDelegate
    void requestDidFinishLoadingWithResult(SinaWeiboRequest& request, const ns::Value& result) override;
    void requestDidFailWithError(SinaWeiboRequest& request, const ns::Error& error) override;
    void requestDidFailWithInvalidToken(const ns::Error& error) override;
    void requestDidFinish(SinaWeiboRequest& request) override;

    // ImageDownloaderDelegate
    void imageDownloaderDidFinishWithImage(ui::ImageDownloader& downloader, const ui::ImagePtr& image,
                                           const std::string& url, const ns::Dictionary& userInfo) override;

    WeiboManager();

private:
    // The proxy's calls: the base parameters (none at present), then a php-style POST.
    void addBaseParameters(SinaWeiboParams& params) { (void)params; }
    void sendThroughProxy(const std::string& url, SinaWeiboParams params, WeiboRequestSuccess successed,
                          WeiboRequestFailed failed);
    void invalidToken(const ns::Error& error);
    void handleProfileReply(SinaWeiboRequest& request, const ns::Value& result);
    void getUserInfoSuccess(const ns::Value& result);
    void getUserInfoFailed();
    void downLoadIconUrl();

    std::map<std::string, std::shared_ptr<SinaWeiboRequest>> requests_;
    std::shared_ptr<UserWeiboInformation> userWeiboInformation_;
    WeiboRequestSuccess requestSuccess_;
    WeiboRequestFailed requestFailed_;
};
