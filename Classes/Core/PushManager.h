#pragma once
// PushManager: the push device token, its upload to the app's server, the icon badge, and the push record
// (PushInfo.plist in the user directory). The core makes the one instance through its push manager factory;
// everything runs on main (debug builds check it where the app and the screens call in, and at the fields),
// so the fields carry no lock.
//
// A token counts as registered, and is remembered in the user defaults under DeviceToken, only once the
// server confirmed the upload (a 2xx reply whose RESULT is 0). Until then every launch that hands the app the
// same token uploads it again.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/CoreDunMarHandler.h"
#include "Core/HXHTTPRequestOperationWrapper.h"
#include "Core/PushInfo.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"

inline constexpr const char* kPushInfoFileName = "PushInfo.plist";
// The user defaults key of the last token the server confirmed.
inline constexpr const char* kDeviceTokenDefaultsKey = "DeviceToken";
// Request keys in the core's registry.
inline constexpr const char* kRequestKeyUploadDeviceToken = "UploadDeviceToken";
inline constexpr const char* kRequestKeyPushChannelSwitch = "PushChannelSwitch";

class PushManager : public ns::Object, public CoreDunMarHandler {
public:
    using WrapperPtr = std::shared_ptr<HXHTTPRequestOperationWrapper>;

    // Listens for the return to the foreground from now on.
    PushManager();
    ~PushManager() override;
    std::string className() const override { return "PushManager"; }

    // --- Lifecycle
    // The stored record, or a new one (both flags YES) when the file is missing or unreadable.
    void load() override;
    // The record is never written back by the running app.
    void save() override {}
    // Becoming active: the icon badge number becomes -1.
    void clear() override;

    // --- The token
    // The token bytes as the server knows them: lower-case hexadecimal, two digits a byte, no separators.
    static std::string tokenTextFromData(const ns::Data& token);
    // The platform handed over a token: the manager's token becomes the remembered one, and when the new one
    // differs from it, the new one, which is then uploaded. Answers the upload's handle, none when nothing
    // was sent.
    WrapperPtr registerDeviceToken(const std::string& tokenText);
    void registerUser();
    // GET mavelotte/addToken.json with TOKEN, UUID and FROM, results on main, registered under
    // UploadDeviceToken (an older upload still running is cancelled). A confirmed upload is remembered.
    WrapperPtr registerUserToNet();
    // Whether an upload's reply confirms it: a 2xx status and a dictionary whose RESULT reads as 0 (a
    // missing RESULT counts as 0).
    static bool isUploadConfirmed(long status, const ns::Value& reply);

    std::optional<std::string> deviceToken() const;
    void setDeviceToken(std::optional<std::string> token);
    std::shared_ptr<PushInfo> pushInfo() const;
    void setPushInfo(std::shared_ptr<PushInfo> info);
    std::optional<std::string> cityCode() const;
    void setCityCode(std::optional<std::string> code);

    // --- The push switch. Nothing in the app turns pushes off or on and the server has no path for it, so
    // the switch's upload sends nothing.
    bool isPushOpened() const;
    bool shouldRequest() const;
    void setShouldRequest(bool value);
    void handleEnterForeground();
    void uploadPushSwitch();
    void uploadPushStatus(bool isPushOpened);
    // Writes the record now, whole and atomically.
    void savePush();
    // Remembers whether the switch reached the server (shouldRequest becomes the opposite), then saves.
    void savePushInfo(bool requestSucceeded);
    void changePushSwitch(bool opened);
    void receiveRegistUserFromNet(const ns::Value& /*reply*/, const ns::Value& /*futherInfo*/) {}
    void receiveUploadPushStatusFromNet(const ns::Value& /*reply*/, const ns::Value& /*futherInfo*/) {}

    static std::string recordPath();

private:
    std::optional<std::string> deviceToken_;
    std::shared_ptr<PushInfo> pushInfo_;
    std::optional<std::string> cityCode_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
