#pragma once
// UserManager: who is logged in. It owns the current User, keeps it in the keyed archive "utemp.plist" in the
// user directory, answers isUserLogin and uid (the id every content request carries, "0" when logged out),
// logs out locally, and talks to the server for login, registration, the SMS code, the profile and the
// avatar (UserManagerRequests.cpp). Each request ends in one of the account notifications below, posted on
// the main thread; only receive_result "data_correct" with http_responsecode "200" is a success.
//
// The current user is replaced only on the main thread (debug builds check it where a record is swapped in
// after launch: updateUser, updateUserInfo, loginOut); other threads (the data manager's queue reads uid for
// every request) only read it. A record once handed out is never changed: a change makes a new record and
// swaps it in whole, so a reader on another thread always sees one consistent record.

#include <memory>
#include <mutex>
#include <string>

#include "Account/User.h"
#include "Core/HXHTTPRequestOperationWrapper.h"
#include "Foundation/Value.h"
#include "Model/NotificationVocabulary.h"
#include "Render/Image.h"
#include "UIKit/ImageDownloader.h"

// The archive's file name in the user directory.
inline constexpr const char* kUserArchiveFileName = "utemp.plist";
// Its permissions: the account record is readable by the user only.
inline constexpr unsigned kUserArchiveMode = 0600;

// --- The account notifications (object none). Their userInfo keys (furtherKey_UserData, furtherKey_UserTel,
// furtherKey_UserVerifyCode) are among the data manager's names.
inline constexpr const char* UserLogin_Notification = "UserLogin_Notification";
inline constexpr const char* UserRegister_Notification = "UserRegister_Notification";
inline constexpr const char* UserUploadInfo_Notification = "UserUploadInfo_Notification";
inline constexpr const char* UserVerifyCode_Notification = "UserVerifyCode_Notification";
inline constexpr const char* UserManagerDidGetUserInfoSuccess = "UserManagerDidGetUserInfoSuccess";
inline constexpr const char* UserManagerDidGetUserInfoFailed = "UserManagerDidGetUserInfoFailed";
inline constexpr const char* UserManagerDidGetUserIconImage = "UserManagerDidGetUserIconImage";
// Posted by the personal centre when the user logs out there.
inline constexpr const char* UserManagerDidGetLoginOutNotification = "UserManagerDidGetLoginOutNotification";
inline constexpr const char* UserManagerDidLoginNotification = "UserManagerDidLoginNotification";
inline constexpr const char* UserManagerDidFailToLoginNotification = "UserManagerDidFailToLoginNotification";

// --- The registry keys of the account requests.
inline constexpr const char* RequestKeyUserLogin = "RequestKeyUserLogin";
inline constexpr const char* RequestKeyUserRegister = "RequestKeyUserRegister";
inline constexpr const char* RequestKeyUploadInfo = "RequestKeyUploadInfo";
inline constexpr const char* RequestKeyUplodaAvartar = "RequestKeyUplodaAvartar";
inline constexpr const char* RequestKeyUploadAvartarURL = "RequestKeyUploadAvartarURL";
inline constexpr const char* RequestKeyGetUserInfo = "RequestKeyGetUserInfo";
inline constexpr const char* RequestKeyVerifyCode = "RequestKeyVerifyCode";

// The further information of a request about one user (the profile fetch, the avatar upload): his id. Its
// answer is applied only while he is still the one logged in.
inline constexpr const char* kRequestUserIdKey = "USER_ID";

// Shown when a picked avatar could not be sent or the server did not take it.
inline constexpr const char* kUserManagerAvatarUploadFailedText = "头像上传失败";
// Shown when the account record could not be written (a full disk): the login would not outlast the process.
inline constexpr const char* kUserManagerSaveFailedText = "帐号信息保存失败";

class UserManager : public ui::ImageDownloaderDelegate, public std::enable_shared_from_this<UserManager> {
public:
    // The one instance, made on first use (any thread); making it loads the stored record on that thread.
    static std::shared_ptr<UserManager> shareManager();

    UserManager() = default;
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

    // Reads utemp.plist; whatever it holds becomes the current user, or an empty record when there is none
    // (no file, or one that does not read back as a User). Nothing is written.
    void loadUserData();
    // Queues the archive of the current user (cache I/O queue: saves are written in call order; the caller
    // does not wait), with mode 0600. With no current user nothing is written. A write that fails is logged
    // and, while that record is still the current user, toasted on main (kUserManagerSaveFailedText).
    void saveUserData();
    // Queues the removal of utemp.plist behind every save queued before it, so a logout is never undone by a
    // save still waiting to be written. Errors are ignored.
    void clearUserData();

    // The record becomes the current user (none logs out in memory but keeps the file), then it is saved.
    void updateUser(UserPtr user);
    // Copies userName, gender, age, city, lastName, job, email and sign from the edited record (an absent
    // field clears it) into the current user and saves; the id, avatar, phone, password and external account
    // stay. With no current user nothing changes and nothing is written.
    void updateUserInfo(const UserPtr& edited);

    // YES when the current user has a userId of at least one character.
    bool isUserLogin() const;
    bool hasUserInfo() const { return isUserLogin(); }
    // The current user's userId when logged in, else "0".
    std::string uid() const;
    // Forgets the current user and removes the stored record. Nothing is sent and nothing is posted.
    void loginOut();
    // An external service login goes through the share engine; this entry does nothing.
    void loginForServiceType(long /*serviceType*/) {}

    // --- Server requests. Each is built on the caller's thread; see UserManagerRequests.cpp for the replies.
    using Text = std::optional<std::string>;
    using ImagePtr = std::shared_ptr<ui::Image>;
    using WrapperPtr = std::shared_ptr<HXHTTPRequestOperationWrapper>;

    // Name-or-phone login: UserLogin_Notification.
    void loginWithUserName(const Text& name, const Text& password);
    // External-account login with the service's id and token; type "3" microblog, "2" QQ.
    void loginWithUserId(const Text& userId, const Text& token, const Text& type);
    // Registration without and with a phone number: UserRegister_Notification.
    void registerWithUserName(const Text& name, const Text& password);
    void registerWithUserName(const Text& name, const Text& password, const Text& tel);
    // Asks the server to text a code to the phone: UserVerifyCode_Notification. The code argument is not
    // sent.
    void sendVerifyCode(const Text& code, const Text& tel);
    // Sends the edited profile: UserUploadInfo_Notification, after the merge on success.
    void uploadUserInfo(const UserPtr& user);
    // Uploads the picture as PNG (encoded off the main thread); none sends nothing.
    void uploadAvatar(const ImagePtr& picture);
    // Binds an avatar address to the account; none or empty sends nothing.
    void uploadAvatarURL(const Text& url);
    // Fetches the profile again; the app delegate calls it at launch for a logged-in user.
    void getUserInfoFromNet();
    // A stored profile answers UserManagerDidGetUserInfoSuccess at once; else it is fetched.
    void loadUserInfo();

    WrapperPtr loginToNetWithUserName(const Text& name, const Text& password);
    WrapperPtr loginToNetWithUserId(const Text& userId, const Text& token, const Text& type);
    WrapperPtr registerToNetWithUserName(const Text& name, const Text& password);
    WrapperPtr registerToNetWithUserName(const Text& name, const Text& password, const Text& tel);
    WrapperPtr uploadUserInfoToNet(const UserPtr& user);
    void uploadAvatarToNet(const ImagePtr& picture);
    WrapperPtr uploadAvatarURLToNet(const Text& url);
    WrapperPtr sendVerifyCodeToNet(const Text& code, const Text& tel);

    // --- Reply handlers (the success blocks call them with the reply and the request's further information).
    void receiveLoginResult(const ns::Value& reply, const ns::Dictionary& furtherInfo);
    void receiveRegisterResult(const ns::Value& reply, const ns::Dictionary& furtherInfo);
    void receiveUploadUserInfoResult(const ns::Value& reply, const ns::Dictionary& furtherInfo);
    void receiveUploadAvartarResult(const ns::Value& reply, const ns::Dictionary& furtherInfo);
    void receiveUserInfo(const ns::Value& reply, const ns::Dictionary& furtherInfo);
    void receiveVerifyCodeResult(const ns::Value& reply, const ns::Dictionary& furtherInfo);

    // The current user (a counted reference the caller may keep while the manager moves on).
    UserPtr user() const;
    void setUser(UserPtr user);

    // --- The avatar picture (main thread)
    // The current user's avatar from the image cache, memory first, then disk. When neither has it, its
    // download starts and none is returned; UserManagerDidGetUserIconImage tells when it has arrived.
    ui::ImagePtr iconImage();
    // Asks the image downloader for the current user's avatar, this manager as the delegate. The downloader
    // answers from its caches first. No avatar, or one that is no URL, starts nothing.
    void downLoadIconUrl();
    // The downloader's report: a picture for the current avatar posts UserManagerDidGetUserIconImage at once;
    // anything else (another user's avatar, no picture) is ignored, as are failures.
    void imageDownloaderDidFinishWithImage(ui::ImageDownloader& downloader, const ui::ImagePtr& image,
                                           const std::string& url, const ns::Dictionary& userInfo) override;

    // The archive's path: the user directory plus utemp.plist.
    static std::string userArchivePath();

private:
    mutable std::mutex mutex_;  // guards the pointer only; records are never changed once shared
    UserPtr user_;
};
