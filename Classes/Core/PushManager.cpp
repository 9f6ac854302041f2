/*
 * Loads the push record from the user directory, turns the platform's token bytes into hex text,
 * and uploads that text to the server when it differs from the token last confirmed in the user
 * defaults. The upload's handlers remember a confirmed token and take the request out of the
 * core's registry under UploadDeviceToken. Each return to the foreground uploads the push switch
 * while the record still asks for it, after cancelling any switch request still under its key. The
 * switch queries go through pushInfo and answer false before load has set a record.
 */
#include "Core/PushManager.h"

#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Core/PlatformManager.h"
#include "Core/RequestEnvelope.h"
#include "Core/ServerAPI.h"
#include "Core/getddidsdk.h"
#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Path.h"
#include "Foundation/Thread.h"
#include "Foundation/UserDefaults.h"
#include "UIKit/Application.h"

std::shared_ptr<PushManager> CoreDunMar::pushManager() const {
    return std::dynamic_pointer_cast<PushManager>(managerObject(Manager::Push));
}

PushManager::PushManager() {
    // The managers are made before any shared pointer to them exists, so the handler holds `this`; the
    // observation is a member and ends with the manager.
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        ui::UIApplicationWillEnterForegroundNotification, nullptr,
        [this](const ns::Notification&) { handleEnterForeground(); }));
}

PushManager::~PushManager() = default;

std::string PushManager::recordPath() {
    return ns::stringByAppendingPathComponent(CoreDunMar::sharedCore()->userPath(), kPushInfoFileName);
}

// ---- Lifecycle

void PushManager::load() {
    auto record = ns::KeyedUnarchiver::unarchiveObjectWithFile(recordPath()).objectAs<PushInfo>();
    setPushInfo(record ? std::move(record) : std::make_shared<PushInfo>());
}

void PushManager::clear() {
    ui::Application::sharedApplication().setApplicationIconBadgeNumber(-1);
}

// ---- The token

std::string PushManager::tokenTextFromData(const ns::Data& token) {
    // Each half of a byte indexes this table, so 0xA7 gives "a7".
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(token.size() * 2);
    for (const auto byte : token) {
        const auto value = static_cast<unsigned char>(byte);
        // The high half goes first, and a small byte keeps its leading zero: 0x0f gives "0f",
        // never "f".
        text.push_back(kDigits[value >> 4]);
        text.push_back(kDigits[value & 0x0f]);
    }
    return text;
}

PushManager::WrapperPtr PushManager::registerDeviceToken(const std::string& tokenText) {
    NS_ASSERT_MAIN_THREAD();
    // The last confirmed token replaces whatever the manager held. The comparison below is then
    // against what the server is known to have, so a token whose upload failed earlier is sent
    // again.
    if (auto remembered = ns::UserDefaults::standard().stringForKey(kDeviceTokenDefaultsKey)) {
        setDeviceToken(std::move(remembered));
    }
    // With nothing remembered and no token yet, the empty optional never equals the text, so the
    // first token is always uploaded.
    if (deviceToken() == tokenText) return nullptr;
    setDeviceToken(tokenText);
    return registerUserToNet();
}

void PushManager::registerUser() {
    NS_ASSERT_MAIN_THREAD();
    registerUserToNet();
}

bool PushManager::isUploadConfirmed(long status, const ns::Value& reply) {
    // A missing response reaches here as status 0 and is refused.
    if (status < 200 || status > 299) return false;
    if (!reply.isDictionary()) return false;
    return reply["RESULT"].integerValue() == 0;
}

PushManager::WrapperPtr PushManager::registerUserToNet() {
    const std::optional<std::string> token = deviceToken();
    ns::Dictionary fields;
    // Without a token the request still goes out, carrying only UUID and FROM.
    if (token) fields.set(ServerAPI::kFieldToken, *token);
    fields.set(ServerAPI::kFieldUUID, getddidsdk::oldDeviceId());
    if (auto version = PlatformManager::currentAppVersion()) fields.set(ServerAPI::kFieldFrom, *version);

    // The blocks need nothing of the manager: what they remember is the token this request carried, not
    // whatever the manager holds by the time the reply comes.
    auto success = [token](const WrapperPtr& wrapper, const ns::Value& reply) {
        ns::log("upload token 结果 " + reply.description());
        const auto response = wrapper ? wrapper->response() : nullptr;
        // Only a request that carried a token and whose reply confirms it overwrites the
        // remembered token.
        if (token && isUploadConfirmed(response ? response->statusCode() : 0, reply)) {
            ns::UserDefaults& defaults = ns::UserDefaults::standard();
            defaults.setObject(ns::Value(*token), kDeviceTokenDefaultsKey);
            defaults.synchronize();
        }
        // On success and on failure alike, the finished request leaves the core's registry under
        // the same key it was registered with.
        CoreDunMar::sharedCore()->removeRequestForKey(std::string(kRequestKeyUploadDeviceToken), wrapper);
    };
    auto failure = [](const WrapperPtr& wrapper, const ns::Error& error) {
        // The error's details carry the request's address, whose key holds the token: domain, code and text
        // only.
        ns::log("upload token 失败 " + error.domain() + " " + std::to_string(error.code()) + " " +
                error.localizedDescription());
        CoreDunMar::sharedCore()->removeRequestForKey(std::string(kRequestKeyUploadDeviceToken), wrapper);
    };
    auto wrapper = HXNewsNetworkClientWithBaseURL::sharedClient()->getPath(
        ServerAPI::kAddTokenPath, RequestEnvelope::parametersWithFields(fields), 0, std::move(success),
        std::move(failure), false);
    // Registered under UploadDeviceToken so the core can find it by that key until a handler
    // removes it.
    CoreDunMar::sharedCore()->setRequest(wrapper, std::string(kRequestKeyUploadDeviceToken));
    return wrapper;
}

std::optional<std::string> PushManager::deviceToken() const {
    NS_ASSERT_MAIN_THREAD();
    return deviceToken_;
}

void PushManager::setDeviceToken(std::optional<std::string> token) {
    NS_ASSERT_MAIN_THREAD();
    deviceToken_ = std::move(token);
}

std::shared_ptr<PushInfo> PushManager::pushInfo() const {
    NS_ASSERT_MAIN_THREAD();
    return pushInfo_;
}

void PushManager::setPushInfo(std::shared_ptr<PushInfo> info) {
    NS_ASSERT_MAIN_THREAD();
    pushInfo_ = std::move(info);
}

std::optional<std::string> PushManager::cityCode() const {
    NS_ASSERT_MAIN_THREAD();
    return cityCode_;
}

void PushManager::setCityCode(std::optional<std::string> code) {
    NS_ASSERT_MAIN_THREAD();
    cityCode_ = std::move(code);
}

// ---- The push switch

bool PushManager::isPushOpened() const {
    // Before load, or with no record, pushes count as not wanted.
    const auto info = pushInfo();
    return info && info->isPushOpened();
}

bool PushManager::shouldRequest() const {
    const auto info = pushInfo();
    return info && info->shouldRequest();
}

// Without a record the flag is dropped, and nothing is saved.
void PushManager::setShouldRequest(bool value) {
    if (const auto info = pushInfo()) info->setShouldRequest(value);
}

void PushManager::handleEnterForeground() {
    NS_ASSERT_MAIN_THREAD();
    // A new record has shouldRequest set, so the first foreground after a fresh record uploads the
    // switch.
    if (shouldRequest()) uploadPushSwitch();
}

void PushManager::uploadPushSwitch() {
    // Any earlier switch request still registered is cancelled first, so only the latest state is
    // sent.
    CoreDunMar::sharedCore()->cancelRequestForKey(std::string(kRequestKeyPushChannelSwitch));
    uploadPushStatus(isPushOpened());
}

void PushManager::uploadPushStatus(bool /*isPushOpened*/) {}

void PushManager::savePush() {
    const auto info = pushInfo();
    if (!info) return;
    const std::string path = recordPath();
    // The parent folders are made first, since the user directory's parents may not exist yet.
    ns::FileManager::defaultManager().createDirectoryAtPath(ns::stringByDeletingLastPathComponent(path),
                                                            true);
    if (!ns::KeyedArchiver::archiveRootObject(info, path)) {
        ns::log("push record could not be written; the previous one stays");
    }
}

void PushManager::savePushInfo(bool requestSucceeded) {
    // A switch that reached the server clears shouldRequest, which stops the upload on each
    // foreground; a failed one sets it, so it is retried.
    setShouldRequest(!requestSucceeded);
    savePush();
}

void PushManager::changePushSwitch(bool opened) {
    NS_ASSERT_MAIN_THREAD();
    // Changes the record only in memory; savePush writes it.
    if (const auto info = pushInfo()) info->setIsPushOpened(opened);
}
