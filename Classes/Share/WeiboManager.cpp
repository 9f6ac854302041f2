/*
 * Runs the account's calls through one manager. Each public call checks its own inputs, builds
 * parameters and hands them to requestWithURL. requestWithURL stores the caller's callbacks,
 * checks the authorisation, adds the token and source key, and starts a request kept by URL.
 * Replies come back through the delegate methods: refused tokens lead to a logout, profile replies
 * go into the account record, and everything else goes to the stored callbacks. Because there is
 * one pair of callbacks, a newer call receives the replies of any earlier call still running. A
 * fetched profile then triggers an icon download, and the icon is cached as PNG in the user
 * defaults.
 */
#include "Share/WeiboManager.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/Thread.h"
#include "Foundation/UserDefaults.h"
#include "Share/HXShareSettings.h"
#include "Share/WeiboAPI.h"
#include "Share/WeiboError.h"

namespace {

// Indexed by the attitude argument; the array's size bounds the accepted range, 0 to 4.
constexpr const char* kAttitudes[] = {"smile", "naughty", "surprise", "sad", "heart"};

// A value without text, or with empty text, answers NO.
bool hasText(const ns::Value& value) {
    const std::string* text = value.textPtr();
    return text && !text->empty();
}

}  // namespace

// Made through create() on first use and shared process-wide; later calls return the same pointer.
std::shared_ptr<WeiboManager> WeiboManager::shareWeiboManager() {
    static ns::ProcessWide<std::shared_ptr<WeiboManager>> manager("WeiboManager::shareWeiboManager",
                                                                  [] { return create(); });
    return manager.get();
}

std::shared_ptr<WeiboManager> WeiboManager::create() {
    return std::make_shared<WeiboManager>();
}

// The record is read from the keychain here, so the accessors are filled before any call is made.
WeiboManager::WeiboManager() : userWeiboInformation_(std::make_shared<UserWeiboInformation>()) {
    userWeiboInformation_->read();
}

bool WeiboManager::isAuthValid() {
    NS_ASSERT_MAIN_THREAD();
    return userWeiboInformation_->isAuthValid();
}

bool WeiboManager::saveAccessToken(const std::optional<std::string>& token,
                                   const std::optional<std::string>& userId,
                                   const std::optional<ns::Date>& expireData) {
    NS_ASSERT_MAIN_THREAD();
    // Checked before any field changes, so an incomplete login leaves the old record as it was.
    if (!token || !userId || !expireData) {
        return false;
    }
    userWeiboInformation_->setAccessTokenKey(token);
    userWeiboInformation_->setExpirationDateKey(expireData);
    userWeiboInformation_->setUserIDKey(userId);
    const bool saved = userWeiboInformation_->saveAuthorization();
    // A login the keychain refused is no login to announce: the caller drops it as failed, and a screen that
    // heard of it would go on with an authorisation the next launch does not have.
    if (saved) ns::NotificationCenter::defaultCenter().post(WeiboManagerDidLoginNotification);
    return saved;
}

void WeiboManager::loginOut() {
    NS_ASSERT_MAIN_THREAD();
    userWeiboInformation_->loginOut();
}

// --- The common sender and the replies

std::shared_ptr<SinaWeiboRequest> WeiboManager::requestWithURL(const std::string& url, SinaWeiboParams params,
                                                               const std::string& httpMethod,
                                                               bool isPhpPostMethod,
                                                               WeiboRequestSuccess successed,
                                                               WeiboRequestFailed failed) {
    NS_ASSERT_MAIN_THREAD();
    // An empty URL leaves the stored callbacks as they were; every other path through this method
    // replaces them.
    if (url.empty()) {
        return nullptr;
    }
    // Replaced before anything else is tested: from here on an earlier call's outcome reaches these.
    requestFailed_ = std::move(failed);
    requestSuccess_ = std::move(successed);
    // isAuthValid may log the record out and post the logout notification; the new callbacks stay
    // stored, but no request is made to call them.
    if (!isAuthValid()) {
        return nullptr;
    }
    // The token is present here, since isAuthValid answers YES only for a complete record.
    params.set("access_token", *userWeiboInformation_->accessTokenKey());
    params.set("source", HXShareSettings::sinaWeiboAppKey());
    // A second call for the same URL cuts off the running request first, so the map holds at most
    // one request per URL.
    if (auto running = requests_.find(url); running != requests_.end()) {
        running->second->disconnect();
        requests_.erase(running);
    }
    // The manager is passed as a weak pointer, so the request does not keep the manager alive.
    auto request = SinaWeiboRequest::requestWithURL(url, httpMethod, isPhpPostMethod, std::move(params),
                                                    weak_from_this());
    // Stored before connecting, so requestDidFinish can find and remove the entry whenever the
    // request ends.
    requests_[url] = request;
    request->connect();
    return request;
}

void WeiboManager::requestDidFinish(SinaWeiboRequest& request) {
    auto found = requests_.find(request.url());
    // Only this request's own entry: a newer request for the URL has replaced it already when it was cut off.
    if (found != requests_.end() && found->second.get() == &request) {
        requests_.erase(found);
    }
}

void WeiboManager::requestDidFailWithInvalidToken(const ns::Error& error) {
    NS_ASSERT_MAIN_THREAD();
    invalidToken(error);
}

void WeiboManager::requestDidFailWithError(SinaWeiboRequest& request, const ns::Error& error) {
    NS_ASSERT_MAIN_THREAD();
    // Refused-token codes never reach the failure callback: code 21327, for example, logs the
    // account out, while 20019 goes to the callback with its table text.
    if (WeiboError::isInvalidToken(error.code())) {
        invalidToken(error);
        return;
    }
    if (requestFailed_) {
        auto failed = requestFailed_;  // the block may start a new call, which replaces the stored one
        failed(WeiboError::sharedError().stringFromError(error), error, request.url());
    }
}

void WeiboManager::requestDidFinishLoadingWithResult(SinaWeiboRequest& request, const ns::Value& result) {
    NS_ASSERT_MAIN_THREAD();
    // Any URL that does not contain the profile endpoint gets the raw JSON; the profile reply is
    // diverted so the record takes it in first.
    if (request.url().find(WeiboAPI::sharedWeiboAPI().user_show()) == std::string::npos) {
        if (requestSuccess_) {
            auto success = requestSuccess_;
            success(result, request.url());
        }
        return;
    }
    handleProfileReply(request, result);
}

void WeiboManager::handleProfileReply(SinaWeiboRequest& request, const ns::Value& result) {
    // A failure callback with neither text nor error marks a profile reply that could not be used.
    auto unusable = [&] {
        if (requestFailed_) {
            auto failed = requestFailed_;
            failed(std::nullopt, std::nullopt, request.url());
        }
    };
    // The authorisation is checked again because it may have lapsed while the fetch ran; a reply
    // without a screen name is not taken as a profile.
    if (!isAuthValid() || !hasText(result["screen_name"])) {
        unusable();
        return;
    }
    UserWeiboInformation& record = *userWeiboInformation_;
    record.setScreenName(result["screen_name"].text());
    record.setIconURL(result["avatar_large"].text());
    // The description prefers the verified reason, then the user's own description, then the
    // gender: "m" and "f" get their texts, while any other gender or none gets an empty text.
    if (hasText(result["verified_reason"])) {
        record.setUserDescription(result["verified_reason"].text());
    } else if (hasText(result["description"])) {
        record.setUserDescription(result["description"].text());
    } else {
        const std::optional<std::string> gender = result["gender"].text();
        record.setUserDescription(gender == "m" ? "男" : gender == "f" ? "女" : "");
    }
    (void)record.save();
    if (requestSuccess_) {
        auto success = requestSuccess_;
        // The success result is the record itself wrapped in a Value, not the reply's JSON;
        // loadUserInfoFromInternet compares it by object.
        success(ns::Value(userWeiboInformation_), request.url());
    }
}

void WeiboManager::invalidToken(const ns::Error& error) {
    // Logout comes first, so listeners of both notifications already see a cleared record; both
    // notifications carry the same copy of the error.
    loginOut();
    auto object = std::make_shared<ns::Error>(error);
    ns::NotificationCenter::defaultCenter().post(WeiboManagerDidGetLoginOutNotification, object);
    ns::NotificationCenter::defaultCenter().post(WeiboManagerDidGetInvilidTokenNotification, object);
}

// --- The calls

void WeiboManager::shareWeiboText(const std::optional<std::string>& text,
                                  const std::optional<std::string>& imageUrl, const ui::ImagePtr& image,
                                  WeiboRequestSuccess successed, WeiboRequestFailed failed) {
    NS_ASSERT_MAIN_THREAD();
    (void)imageUrl;  // a picture travels as a file part only
    SinaWeiboParams params;
    if (text) params.set("status", *text);
    if (image) params.set("pic", image);
    WeiboAPI& api = WeiboAPI::sharedWeiboAPI();
    // A picture switches the call to the upload endpoint; text alone, or neither, goes to update.
    requestWithURL(image ? api.statuses_upload() : api.statuses_update(), std::move(params), "POST", false,
                   std::move(successed), std::move(failed));
}

void WeiboManager::getUserInfoSuccessed(WeiboRequestSuccess successed, WeiboRequestFailed failed) {
    const std::optional<std::string>& uid = userWeiboInformation_->userIDKey();
    // Without a user id nothing is sent and no callback comes; the callbacks from the previous
    // call stay stored.
    if (!uid) return;
    SinaWeiboParams params;
    params.set("uid", *uid);
    requestWithURL(WeiboAPI::sharedWeiboAPI().user_show(), std::move(params), "GET", false,
                   std::move(successed), std::move(failed));
}

void WeiboManager::showFriendshipWithUser(const std::optional<std::string>& user,
                                          WeiboRequestSuccess successed, WeiboRequestFailed failed) {
    NS_ASSERT_MAIN_THREAD();
    if (!user) return;
    SinaWeiboParams params;
    params.set("target_id", *user);
    requestWithURL(WeiboAPI::sharedWeiboAPI().friendships_show(), std::move(params), "GET", false,
                   std::move(successed), std::move(failed));
}

void WeiboManager::addUserToFriend(const std::optional<std::string>& user, WeiboRequestSuccess successed,
                                   WeiboRequestFailed failed) {
    NS_ASSERT_MAIN_THREAD();
    if (!user) return;
    SinaWeiboParams params;
    params.set("uid", *user);
    requestWithURL(WeiboAPI::sharedWeiboAPI().friendships_create(), std::move(params), "POST", false,
                   std::move(successed), std::move(failed));
}

void WeiboManager::internalAPIRepostStatuses(const std::optional<std::string>& statusId,
                                             const std::optional<std::string>& statusText,
                                             WeiboRequestSuccess successed, WeiboRequestFailed failed) {
    NS_ASSERT_MAIN_THREAD();
    if (!statusId) return;
    SinaWeiboParams params;
    params.set("id", *statusId);
    if (statusText) params.set("status", *statusText);
    sendThroughProxy(WeiboAPI::sharedWeiboAPI().statuses_repost(), std::move(params), std::move(successed),
                     std::move(failed));
}

void WeiboManager::internalAPICreateComments(const std::optional<std::string>& statusId,
                                             const std::optional<std::string>& commentText,
                                             WeiboRequestSuccess successed, WeiboRequestFailed failed) {
    NS_ASSERT_MAIN_THREAD();
    // A comment needs both the status and its text, whereas a repost's text is optional.
    if (!statusId || !commentText) return;
    SinaWeiboParams params;
    params.set("id", *statusId);
    params.set("comment", *commentText);
    sendThroughProxy(WeiboAPI::sharedWeiboAPI().comments_create(), std::move(params), std::move(successed),
                     std::move(failed));
}

void WeiboManager::internalAPIAttitudesCreate(const std::optional<std::string>& statusId, long attitude,
                                              WeiboRequestSuccess successed, WeiboRequestFailed failed) {
    NS_ASSERT_MAIN_THREAD();
    // Out-of-range attitudes are dropped before any request: -1 or 5 sends nothing.
    if (!statusId || attitude < 0 || attitude >= static_cast<long>(std::size(kAttitudes))) return;
    SinaWeiboParams params;
    params.set("id", *statusId);
    params.set("attitude", kAttitudes[attitude]);
    sendThroughProxy(WeiboAPI::sharedWeiboAPI().attitudes_create(), std::move(params), std::move(successed),
                     std::move(failed));
}

void WeiboManager::internalAPIAttitudesDestroy(const std::optional<std::string>& statusId,
                                               WeiboRequestSuccess successed, WeiboRequestFailed failed) {
    NS_ASSERT_MAIN_THREAD();
    if (!statusId) return;
    SinaWeiboParams params;
    params.set("id", *statusId);
    sendThroughProxy(WeiboAPI::sharedWeiboAPI().attitudes_destroy(), std::move(params), std::move(successed),
                     std::move(failed));
}

void WeiboManager::sendThroughProxy(const std::string& url, SinaWeiboParams params,
                                    WeiboRequestSuccess successed, WeiboRequestFailed failed) {
    // Proxy calls add the base parameters and use a php-style POST; the token and source key are
    // still added by requestWithURL.
    addBaseParameters(params);
    requestWithURL(url, std::move(params), "POST", true, std::move(successed), std::move(failed));
}

// --- Profile and icon

void WeiboManager::loadUserInfo() {
    NS_ASSERT_MAIN_THREAD();
    // A record that holds a screen name counts as loaded: the success notification is posted at
    // once, with no authorisation check and no new fetch.
    if (hasUserInfo()) {
        ns::NotificationCenter::defaultCenter().post(WeiboManagerDidGetUserInfoSuccess);
        return;
    }
    loadUserInfoFromInternet();
}

void WeiboManager::loadUserInfoFromInternet() {
    NS_ASSERT_MAIN_THREAD();
    if (!isAuthValid()) return;
    // The callbacks hold the manager weakly because the manager itself stores them, so a strong
    // capture would keep it alive.
    std::weak_ptr<WeiboManager> weak = weak_from_this();
    getUserInfoSuccessed(
        [weak](const ns::Value& result, const std::string& url) {
            auto self = weak.lock();
            // These callbacks receive the reply of whichever request ends while they are stored;
            // the URL test ignores any reply that is not the profile fetch.
            if (!self || !WeiboAPI::isUserShowApi(url)) return;
            // Only the record object itself, as handed over by handleProfileReply, counts as
            // success; any other value posts the failure notification.
            if (result.objectAs<UserWeiboInformation>() == self->userWeiboInformation_) {
                self->getUserInfoSuccess(result);
            } else {
                self->getUserInfoFailed();
            }
        },
        [weak](const std::optional<std::string>&, const std::optional<ns::Error>&, const std::string& url) {
            auto self = weak.lock();
            if (self && WeiboAPI::isUserShowApi(url)) self->getUserInfoFailed();
        });
}

void WeiboManager::getUserInfoSuccess(const ns::Value& /*result*/) {
    // If the authorisation has lapsed by now, nothing is downloaded and nothing is posted.
    if (!isAuthValid()) return;
    downLoadIconUrl();
    ns::NotificationCenter::defaultCenter().post(WeiboManagerDidGetUserInfoSuccess);
}

void WeiboManager::getUserInfoFailed() {
    ns::NotificationCenter::defaultCenter().post(WeiboManagerDidGetUserInfoFailed);
}

void WeiboManager::downLoadIconUrl() {
    NS_ASSERT_MAIN_THREAD();
    const std::optional<std::string>& url = userWeiboInformation_->iconURL();
    if (!url) return;
    // The manager is the download's delegate, and the finished image arrives in
    // imageDownloaderDidFinishWithImage.
    ui::ImageDownloader::sharedDownloader().downloadWithURL(*url, weak_from_this(), 0, {});
}

void WeiboManager::imageDownloaderDidFinishWithImage(ui::ImageDownloader&, const ui::ImagePtr& image,
                                                     const std::string& url, const ns::Dictionary&) {
    // A download for an icon the record no longer names is of no use.
    if (!image || url != userWeiboInformation_->iconURL()) return;
    // The icon is stored as PNG data, synchronised at once, and then announced so screens can call
    // iconImage again.
    std::optional<ns::Data> png = image->PNGRepresentation();
    if (!png) return;
    ns::UserDefaults& defaults = ns::UserDefaults::standard();
    defaults.setObject(ns::Value(std::move(*png)), kIconDefaultsKey);
    defaults.synchronize();
    ns::NotificationCenter::defaultCenter().post(WeiboManagerDidGetUserIconImage);
}

ui::ImagePtr WeiboManager::iconImage() {
    if (!isAuthValid()) return nullptr;
    // Any cached data is answered, even if it came from an earlier icon URL; a new download
    // replaces it only when it finishes.
    if (std::optional<ns::Data> data = ns::UserDefaults::standard().dataForKey(kIconDefaultsKey)) {
        return ui::Image::imageWithData(*data);
    }
    // With nothing cached, a download is started, and the caller learns of the image through
    // WeiboManagerDidGetUserIconImage.
    if (userWeiboInformation_->iconURL()) downLoadIconUrl();
    return nullptr;
}
