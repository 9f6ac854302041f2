// The account requests. Every one but the avatar upload is a GET in the enciphered envelope whose result
// blocks run on the default global queue; the reply is read there, and every change of the current user is
// handed to the main thread, where the outcome is announced. A request that failed in the client is announced
// with its HTTP status alone (no receive_result).
//
// Login and registration replies count as read only when they carry a user with an id: a RESULT 0 without a
// usable record is "data_error", so a screen never stores a record the server did not give.
//
// The fields carry passwords, tokens and codes: nothing here writes a field or a reply to the console.

#include "Account/UserManager.h"
#include "Account/UserParser.h"
#include "Core/CoreDunMar.h"
#include "Core/EnvelopedRequest.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Core/ServerAPI.h"
#include "Core/UploadAvartarParser.h"
#include "Core/VerifyCodeParser.h"
#include "Core/getddidsdk.h"
#include "Dispatch/Queue.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/NotificationCenter.h"
#include "Model/NotificationVocabulary.h"
#include "Render/Image.h"
#include "Widgets/TipHandler.h"

namespace {

using Text = UserManager::Text;
using WrapperPtr = UserManager::WrapperPtr;
using Receive = void (UserManager::*)(const ns::Value&, const ns::Dictionary&);

void setField(ns::Dictionary& fields, const char* name, const Text& value) {
    if (value) fields.set(name, *value);
}

void notify(const char* name, int status, ns::Dictionary userInfo) {
    CoreDunMar::sharedCore()->notifyUIWithNotifyName(name, status, ns::Value(std::move(userInfo)));
}

bool hasId(const UserPtr& user) {
    return user && user->userId() && !user->userId()->empty();
}

// Main thread. An answer about one user is applied only while that user is the one logged in: after a logout
// and a login as someone else, a late answer for the first must not switch the session back to him.
bool isCurrentUser(const std::optional<std::string>& userId) {
    const UserPtr current = UserManager::shareManager()->user();
    return userId && !userId->empty() && hasId(current) && *current->userId() == *userId;
}

// The result of a login or registration: the record when it is usable, else data_error.
ns::Dictionary accountResult(const UserPtr& user, ns::Dictionary userInfo) {
    if (hasId(user)) {
        userInfo.set(furtherKey_UserData, ns::Value(user));
        userInfo.set(receive_result, data_correct);
    } else {
        userInfo.set(receive_result, data_error);
    }
    return userInfo;
}

// Sends one account GET: on success the handler reads the reply, on failure the request's own notification
// carries the status; either way the request takes itself out of the registry. It passes its own handle, so
// an older request under the same key (a first login tap) ending late leaves the newer one registered and
// cancellable. An empty failure name announces nothing.
WrapperPtr send(const char* path, ns::Dictionary fields, const char* key, ns::Dictionary furtherInfo,
                Receive receive, const char* failureNotification) {
    const std::string requestKey = key;
    auto success = [requestKey, receive, furtherInfo](const WrapperPtr& wrapper, const ns::Value& reply) {
        if (receive) (UserManager::shareManager().get()->*receive)(reply, furtherInfo);
        CoreDunMar::sharedCore()->removeRequestForKey(requestKey, wrapper);
    };
    const std::string failureName = failureNotification;
    auto failure = [requestKey, failureName](const WrapperPtr& wrapper, const ns::Error&) {
        if (!failureName.empty()) {
            CoreDunMar::sharedCore()->notifyUIWithNotifyName(failureName, EnvelopedRequest::statusOf(wrapper),
                                                             ns::Value());
        }
        CoreDunMar::sharedCore()->removeRequestForKey(requestKey, wrapper);
    };
    return EnvelopedRequest::send(path, std::move(fields), 0, requestKey, std::move(success),
                                  std::move(failure), true);
}

void onMain(std::function<void()> work) {
    dispatch::Queue::main()->async(std::move(work));
}

// "yyyy-MM-dd HH:mm:ss.png" in the device's zone, the file name the server stores the avatar under.
std::string avatarFileName() {
    static const ns::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    return formatter.stringFromDate(ns::Date::now()) + ".png";
}

void showAvatarFailure() {
    TipHandler::showTipOnlyTextWithNsstring(std::string(kUserManagerAvatarUploadFailedText));
}

}  // namespace

// --- Public operations

void UserManager::loginWithUserName(const Text& name, const Text& password) {
    loginToNetWithUserName(name, password);
}

void UserManager::loginWithUserId(const Text& userId, const Text& token, const Text& type) {
    loginToNetWithUserId(userId, token, type);
}

void UserManager::registerWithUserName(const Text& name, const Text& password) {
    registerToNetWithUserName(name, password);
}

void UserManager::registerWithUserName(const Text& name, const Text& password, const Text& tel) {
    registerToNetWithUserName(name, password, tel);
}

void UserManager::sendVerifyCode(const Text& code, const Text& tel) {
    sendVerifyCodeToNet(code, tel);
}

void UserManager::uploadUserInfo(const UserPtr& user) {
    uploadUserInfoToNet(user);
}

void UserManager::uploadAvatar(const ImagePtr& picture) {
    if (picture) uploadAvatarToNet(picture);
}

void UserManager::uploadAvatarURL(const Text& url) {
    if (url && !url->empty()) uploadAvatarURLToNet(url);
}

void UserManager::loadUserInfo() {
    if (hasUserInfo()) {
        ns::NotificationCenter::defaultCenter().post(UserManagerDidGetUserInfoSuccess);
        return;
    }
    getUserInfoFromNet();
}

// --- Requests

WrapperPtr UserManager::loginToNetWithUserName(const Text& name, const Text& password) {
    ns::Dictionary fields;
    setField(fields, ServerAPI::kFieldName, name);
    setField(fields, ServerAPI::kFieldPassword, password);
    return send(ServerAPI::kLoginPath, std::move(fields), RequestKeyUserLogin, {},
                &UserManager::receiveLoginResult, UserLogin_Notification);
}

WrapperPtr UserManager::loginToNetWithUserId(const Text& userId, const Text& token, const Text& type) {
    ns::Dictionary fields;
    setField(fields, ServerAPI::kFieldOpenId, userId);
    setField(fields, ServerAPI::kFieldToken, token);
    setField(fields, ServerAPI::kFieldThirdType, type);
    fields.set(ServerAPI::kFieldUUID, getddidsdk::oldDeviceId());
    return send(ServerAPI::kLoginThirdPartyPath, std::move(fields), RequestKeyUserLogin, {},
                &UserManager::receiveLoginResult, UserLogin_Notification);
}

WrapperPtr UserManager::registerToNetWithUserName(const Text& name, const Text& password) {
    return registerToNetWithUserName(name, password, std::nullopt);
}

WrapperPtr UserManager::registerToNetWithUserName(const Text& name, const Text& password, const Text& tel) {
    ns::Dictionary fields;
    setField(fields, ServerAPI::kFieldName, name);
    setField(fields, ServerAPI::kFieldPassword, password);
    fields.set(ServerAPI::kFieldUUID, getddidsdk::oldDeviceId());
    setField(fields, ServerAPI::kFieldTel, tel);
    return send(ServerAPI::kAddUserPath, std::move(fields), RequestKeyUserRegister, {},
                &UserManager::receiveRegisterResult, UserRegister_Notification);
}

WrapperPtr UserManager::uploadUserInfoToNet(const UserPtr& user) {
    if (!user) return nullptr;
    ns::Dictionary fields;
    fields.set(ServerAPI::kFieldUUID, getddidsdk::oldDeviceId());
    const UserPtr current = this->user();
    setField(fields, ServerAPI::kFieldUserId, current ? current->userId() : std::nullopt);
    setField(fields, ServerAPI::kFieldName, user->userName());
    setField(fields, ServerAPI::kFieldGender, user->gender());
    setField(fields, ServerAPI::kFieldAge, user->age());
    setField(fields, ServerAPI::kFieldArea, user->city());
    setField(fields, ServerAPI::kFieldSurname, user->lastName());
    setField(fields, ServerAPI::kFieldOccupation, user->job());
    setField(fields, ServerAPI::kFieldEmail, user->email());
    setField(fields, ServerAPI::kFieldSignature, user->sign());
    ns::Dictionary furtherInfo{{furtherKey_UserData, ns::Value(user)}};
    // The edit belongs to the user logged in now: a late answer must not merge it into someone who logged in
    // since.
    if (hasId(current)) furtherInfo.set(kRequestUserIdKey, *current->userId());
    return send(ServerAPI::kUpdateUserPath, std::move(fields), RequestKeyUploadInfo, std::move(furtherInfo),
                &UserManager::receiveUploadUserInfoResult, UserUploadInfo_Notification);
}

WrapperPtr UserManager::uploadAvatarURLToNet(const Text& url) {
    ns::Dictionary fields;
    setField(fields, ServerAPI::kFieldPic, url);
    const UserPtr current = user();
    setField(fields, ServerAPI::kFieldId, current ? current->userId() : std::nullopt);
    return send(ServerAPI::kUpdatePicPath, std::move(fields), RequestKeyUploadAvartarURL, {}, nullptr,
                UserUploadInfo_Notification);
}

void UserManager::getUserInfoFromNet() {
    ns::Dictionary fields;
    const UserPtr current = user();
    setField(fields, ServerAPI::kFieldUserId, current ? current->userId() : std::nullopt);
    // The user asked about goes with the request, so its answer can be matched to who is logged in then.
    ns::Dictionary furtherInfo;
    if (hasId(current)) furtherInfo.set(kRequestUserIdKey, *current->userId());
    send(ServerAPI::kGetUserPath, std::move(fields), RequestKeyGetUserInfo, std::move(furtherInfo),
         &UserManager::receiveUserInfo, UserManagerDidGetUserInfoFailed);
}

WrapperPtr UserManager::sendVerifyCodeToNet(const Text& /*code*/, const Text& tel) {
    ns::Dictionary fields;
    setField(fields, ServerAPI::kFieldTel, tel);
    fields.set(ServerAPI::kFieldUUID, getddidsdk::oldDeviceId());
    ns::Dictionary furtherInfo;
    if (tel) furtherInfo.set(furtherKey_UserTel, *tel);
    return send(ServerAPI::kSmsPath, std::move(fields), RequestKeyVerifyCode, std::move(furtherInfo),
                &UserManager::receiveVerifyCodeResult, UserVerifyCode_Notification);
}

void UserManager::uploadAvatarToNet(const ImagePtr& picture) {
    // A photo straight from the camera is tens of megapixels: encoding it takes seconds, so it is done on a
    // global queue and the screens stay live; the upload itself is queued from main, where its blocks run.
    dispatch::Queue::global()->async([picture] {
        std::optional<ns::Data> encoded = picture->PNGRepresentation();
        auto png =
            encoded && !encoded->empty() ? std::make_shared<const ns::Data>(std::move(*encoded)) : nullptr;
        onMain([png] {
            if (!png) {
                showAvatarFailure();
                return;
            }
            const std::string key = RequestKeyUplodaAvartar;
            const std::string fileName = avatarFileName();
            auto body = [png, fileName](net::MultipartFormData& form) {
                form.appendPartWithFileData(*png, ServerAPI::kUploadPartName, fileName, "image/png");
            };
            // The picture belongs to the user who picked it: his id goes with the request.
            ns::Dictionary furtherInfo;
            if (const UserPtr uploader = UserManager::shareManager()->user(); hasId(uploader))
                furtherInfo.set(kRequestUserIdKey, *uploader->userId());
            auto success = [key, furtherInfo](const WrapperPtr& wrapper, const ns::Value& reply) {
                UserManager::shareManager()->receiveUploadAvartarResult(reply, furtherInfo);
                CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
            };
            auto failure = [key, furtherInfo](const WrapperPtr& wrapper, const ns::Error&) {
                if (isCurrentUser(furtherInfo[kRequestUserIdKey].text())) showAvatarFailure();
                CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
            };
            auto wrapper = HXNewsNetworkClientWithBaseURL::sharedClient()->uploadPath(
                ServerAPI::kUserPicPath, ns::Value(), body, std::move(success), std::move(failure));
            CoreDunMar::sharedCore()->setRequest(wrapper, key);
        });
    });
}

// --- Replies

void UserManager::receiveLoginResult(const ns::Value& reply, const ns::Dictionary& furtherInfo) {
    UserParser parser;
    const UserPtr user = parser.parseLoginData(reply);
    notify(UserLogin_Notification, 200, accountResult(user, furtherInfo));
}

void UserManager::receiveRegisterResult(const ns::Value& reply, const ns::Dictionary& furtherInfo) {
    UserParser parser;
    const UserPtr user = parser.parseRegisterData(reply);
    notify(UserRegister_Notification, 200, accountResult(user, furtherInfo));
}

void UserManager::receiveUploadUserInfoResult(const ns::Value& reply, const ns::Dictionary& furtherInfo) {
    UserParser parser;
    parser.parseRegisterData(reply);
    const bool taken = !parser.hasError();
    ns::Dictionary userInfo = furtherInfo;
    userInfo.set(receive_result, taken ? data_correct : data_error);
    const UserPtr submitted = furtherInfo[furtherKey_UserData].objectAs<User>();
    const Text editorId = furtherInfo[kRequestUserIdKey].text();
    // The merge and the post run as one main-thread task, so the observer sees the merged record.
    onMain([taken, submitted, editorId, userInfo = std::move(userInfo)]() mutable {
        if (taken && submitted && isCurrentUser(editorId))
            UserManager::shareManager()->updateUserInfo(submitted);
        notify(UserUploadInfo_Notification, 200, std::move(userInfo));
    });
}

void UserManager::receiveUploadAvartarResult(const ns::Value& reply, const ns::Dictionary& furtherInfo) {
    UploadAvartarParser parser;
    const Text url = parser.parseUploadAvartarResult(reply);
    const bool usable = !parser.hasError() && url && !url->empty();
    const Text uploaderId = furtherInfo[kRequestUserIdKey].text();
    onMain([usable, url, uploaderId] {
        // Dropped when the uploader has logged out meanwhile, whoever is logged in now.
        if (!isCurrentUser(uploaderId)) return;
        auto manager = UserManager::shareManager();
        const UserPtr current = manager->user();
        if (!usable) {
            showAvatarFailure();
            return;
        }
        auto changed = std::make_shared<User>(*current);
        changed->setAvatar(url);
        manager->setUser(changed);
        manager->saveUserData();
        manager->downLoadIconUrl();
        manager->uploadAvatarURLToNet(url);
    });
}

void UserManager::receiveUserInfo(const ns::Value& reply, const ns::Dictionary& furtherInfo) {
    UserParser parser;
    const UserPtr fetched = parser.parseRegisterData(reply);
    const bool read = !parser.hasError() && hasId(fetched);
    const Text askedId = furtherInfo[kRequestUserIdKey].text();
    onMain([read, fetched, askedId] {
        // A reply that arrives after a logout is dropped, also when someone else has logged in since: the
        // fetch was for a user who is gone.
        if (!isCurrentUser(askedId)) return;
        // A record of another user than the one asked about is no answer to the fetch.
        if (!read || !isCurrentUser(fetched->userId())) {
            notify(UserManagerDidGetUserInfoFailed, 200, {});
            return;
        }
        auto manager = UserManager::shareManager();
        manager->updateUser(fetched);
        manager->downLoadIconUrl();
        ns::NotificationCenter::defaultCenter().post(UserManagerDidGetUserInfoSuccess);
    });
}

void UserManager::receiveVerifyCodeResult(const ns::Value& reply, const ns::Dictionary& furtherInfo) {
    VerifyCodeParser parser;
    const Text code = parser.parseVerifyCode(reply);
    ns::Dictionary userInfo = furtherInfo;
    if (!parser.hasError() && code) {
        userInfo.set(furtherKey_UserVerifyCode, *code);
        userInfo.set(receive_result, data_correct);
    } else if (parser.errorMessage()) {
        userInfo.set(receive_result, *parser.errorMessage());
    }
    notify(UserVerifyCode_Notification, 200, std::move(userInfo));
}
