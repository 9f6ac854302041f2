#pragma once
// HXShareViewController: the modal screen on which the user edits a microblog share before it is sent. One
// text view prefilled from the share message, a counter of the characters still available (links included,
// two Latin characters weighing one Chinese), and a right bar button that sends, or logs in first when the
// service has no valid authorisation. It follows the services' login and share notifications for its own
// type, shows each outcome as a toast, closes one second after a successful share, and logs in again when
// the authorisation was revoked. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Model/NotificationVocabulary.h"
#include "Share/HXShareMessage.h"
#include "Shell/HXViewController.h"
#include "UIKit/TextView.h"

namespace ui {
class ActivityIndicatorView;
class Label;
}  // namespace ui

class HXShareViewController : public HXViewController, public ui::TextViewDelegate {
public:
    // The screen for the type and message, opened modally by a service or the share helper.
    static std::shared_ptr<HXShareViewController> initWithServiceType(int serviceType,
                                                                      const HXShareMessagePtr& shareMessage);
    // An empty message with the given title, opened from within a navigation stack.
    static std::shared_ptr<HXShareViewController> initWithTitle(const std::string& title, int serviceType);
    HXShareViewController();
    ~HXShareViewController() override;
    std::string className() const override { return "HXShareViewController"; }

    void viewDidLoad() override;

    // The weighted count: ceil((ASCII + blanks) / 2) + the other UTF-16 units; blanks alone count nothing.
    static long calculateTextNumber(std::string_view text);
    // 65 for QZone, 140 for every other service.
    long maxNumberToInput() const;
    // The text as it will be published: the edited text and, except for QZone, the message's links.
    std::string shareContent() const;
    // The prefill: the selected passage, then the title in corner brackets.
    std::string textContent() const;
    // Recounts, shows the remaining count and enables the right item when there is something to send.
    long availableNumberToInput();

    // 15 × 15 marks under the text view's right end: a link at x 243, a picture at x 215.
    void addLinkUrlMark();
    void addImageUrlMark();

    // Publishes the edited text, or logs in first; nothing without a message or over the limit.
    void send();
    void login();
    void dismissSelf();
    static std::string shareSuccessDescription() { return "分享成功"; }
    static std::string shareFailureDescription() { return "网络不给力，分享失败"; }

    // ui::TextViewDelegate: every proposed change is accepted; every change recounts.
    void textViewDidChange(ui::TextView& textView) override;
    using ui::TextViewDelegate::textView;

    int serviceType() const { return serviceType_; }
    const HXShareMessagePtr& shareMessage() const { return shareMessage_; }
    bool isPresented() const { return presented_; }
    void setPresented(bool presented) { presented_ = presented; }
    const std::string& serviceName() const { return serviceName_; }
    const std::string& navigationTitle() const { return navigationTitle_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::Label>& numberLimitation() const { return numberLimitation_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }

private:
    void observeNotifications();
    std::shared_ptr<HXShareViewController> self();
    // A title item ("分享" or "发送") whose action sends, or logs in.
    void setRightItemSending(bool sends);
    void setRightItemEnabled(bool enabled);
    void toast(const std::optional<std::string>& text);
    bool isOwnType(const ns::Notification& notification) const;
    void didLogin(const ns::Notification& notification);
    void didFailOrCancelLogin(const ns::Notification& notification, bool failed);
    void didShare(const ns::Notification& notification);
    void didFailToShare(const ns::Notification& notification);
    void didLogOutWeibo();
    void keyboardWillShow(const ns::Notification& notification);
    void startNewLogin();
    void addMark(const char* imageName, double x);

    int serviceType_ = 0;
    HXShareMessagePtr shareMessage_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> numberLimitation_;
    std::shared_ptr<ui::ActivityIndicatorView> indicatorView_;
    bool presented_ = false;
    std::string serviceName_;
    std::string navigationTitle_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};

using HXShareViewControllerPtr = std::shared_ptr<HXShareViewController>;
