#pragma once
// The Sina Weibo service (type 1): one instance for the process, always offered, registered with the Sina
// Weibo kit's app key at launch, and the receiver of the kit's answers to opened URLs. Sharing opens the
// app's own share edit screen; the text is published through the microblog client. It is also how a Sina
// Weibo account logs in, for sharing and for the login screen. Main thread (debug builds check it).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Foundation/Value.h"
#include "Kits/WeiboSDK.h"
#include "Render/Color.h"
#include "Share/HXShareService.h"

namespace ui {
class ViewController;
}

class HXWBShareService : public HXShareService,
                         public HXShareServiceRegisterApplication,
                         public HXShareServiceHandleOpenURL,
                         public HXShareServiceLogin,
                         public HXShareServiceLogout,
                         public HXShareServiceIsValid,
                         public HXShareServiceLoadUserInfo,
                         public kits::WeiboSDKDelegate {
public:
    // The one instance, made on the first call.
    static std::shared_ptr<HXWBShareService> service();

    HXShareServiceInfoPtr serviceInfo() const override;
    // Offered whether or not the Sina Weibo app is installed.
    bool isAvailable() const override;
    void registerApplication() override;
    bool handleOpenURL(const std::string& url) override;
    // Asks the kit for an authorisation ("email" scope, the settings' redirect address).
    void login() override;
    // Drops the microblog account; YES even when none was logged in. Posts nothing.
    bool logout() override;
    bool isValid() override;
    void loadUserInfo() override;
    // Opens the share edit screen for the message.
    void shareMessage(const HXShareMessagePtr& message) override;

    // The share edit screen over the main window's root controller; the presentation owns it.
    void presentShareViewController(const std::shared_ptr<ui::ViewController>& ignored,
                                    const HXShareMessagePtr& message);
    // Publishes the edited content with the item's picture (a GIF address is left out); nothing without a
    // valid authorisation. The outcome comes as the share notifications of type 1.
    void shareMessageInApp(const HXShareMessagePtr& message);
    static std::optional<std::string> resizeImageUrl(const std::optional<std::string>& url);
    static bool isGif(const std::string& url);

    // A kit message for the item, for a share through the Sina Weibo app (kept ready; sharing goes through
    // the edit screen). The text: "【title】" without a selected passage; with one, "passage【title】" (or
    // "passage " without a title), or the passage alone when it already names the product's own microblog
    // page; else the message's content. Over 140 characters it is shown as too long, not cut. With an image
    // address the cached picture goes along and "【link】" ends the text; otherwise a link becomes a web-page
    // card (title and description under 1 KB, the thumbnail within 32 KB, the address under 256 characters;
    // whatever is over its limit is left out with a toast).
    std::shared_ptr<kits::WBMessageObject> messageToShare(const HXShareMessagePtr& message) const;
    // The cached picture under the message's image address as PNG; none when nothing is cached.
    std::shared_ptr<kits::WBImageObject> messageImageObject(const HXShareMessagePtr& message) const;
    // The cached picture under the image address, else the message's own picture, else the default.
    static ui::ImagePtr sharedImage(const HXShareMessagePtr& message);
    static ui::ImagePtr defaultImage();
    // What follows the title in the text: nothing at present.
    static std::string appendInfor() { return {}; }
    static constexpr std::size_t kTextLimit = 140;

    // The service answers no request from the Sina Weibo app.
    void didReceiveWeiboRequest(const kits::BaseRequest& request) override;
    // An authorisation answer: success stores the token, then posts the login, or the failure when the answer
    // lacks a token, user id or expiry or the keychain did not keep them; a refusal posts the failure, a
    // cancel the cancel; any other status posts nothing.
    void didReceiveWeiboResponse(const kits::BaseResponse& response) override;

    void postUserInfo();

    // The pending messages; the share edit screen empties them when it goes away.
    const ns::Dictionary& messages() const { return messages_; }
    void clear() { messages_.clear(); }

private:
    HXWBShareService() = default;
    void observeProfileNotifications();

    ns::Dictionary messages_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
