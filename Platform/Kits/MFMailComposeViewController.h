#pragma once
// The mail composer stand-in: a modal sheet that shows the message it was given as text (an HTML body as a
// mail app shows it: its text and its links' texts, without the markup). Whether the device
// can send mail is a setting ("services"."mail"."canSendMail", YES when absent). The message is recorded
// ("mail") when the sheet first appears. The user's send, save, cancel or failure comes from the test hooks
// or the host's script, and reaches the delegate on a later pass on main; the delegate dismisses the sheet.
// Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Error.h"
#include "UIKit/ViewController.h"

namespace kits {

enum MFMailComposeResult : int {
    MFMailComposeResultCancelled = 0,
    MFMailComposeResultSaved = 1,
    MFMailComposeResultSent = 2,
    MFMailComposeResultFailed = 3,
};

class MFMailComposeViewController;

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinishWithResult(MFMailComposeViewController& controller,
                                                          MFMailComposeResult result,
                                                          const std::optional<ns::Error>& error) = 0;
};

class MFMailComposeViewController : public ui::ViewController {
public:
    static bool canSendMail();
    static std::shared_ptr<MFMailComposeViewController> create() {
        return std::make_shared<MFMailComposeViewController>();
    }
    std::string className() const override { return "MFMailComposeViewController"; }

    const std::weak_ptr<MFMailComposeViewControllerDelegate>& mailComposeDelegate() const {
        return delegate_;
    }
    void setMailComposeDelegate(std::weak_ptr<MFMailComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::vector<std::string>& toRecipients() const { return toRecipients_; }
    void setToRecipients(std::vector<std::string> recipients) { toRecipients_ = std::move(recipients); }
    const std::string& messageBody() const { return messageBody_; }
    bool isHTML() const { return isHTML_; }
    void setMessageBody(std::string body, bool isHTML) {
        messageBody_ = std::move(body);
        isHTML_ = isHTML;
    }

    // The user's choice: the delegate hears it on a later pass (a gone delegate hears nothing).
    void finish(MFMailComposeResult result);

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    std::weak_ptr<MFMailComposeViewControllerDelegate> delegate_;
    std::string subject_;
    std::vector<std::string> toRecipients_;
    std::string messageBody_;
    bool isHTML_ = false;
    bool recorded_ = false;
};

namespace testing {
// The composer shown most recently and not yet gone, if any.
std::shared_ptr<MFMailComposeViewController> currentMailComposer();
// The user finishes the composer shown: NO when none is.
bool finishMailComposer(MFMailComposeResult result);
}  // namespace testing

}  // namespace kits
