#pragma once
// HXFeedbackViewController: "提提意见". The user types a contact (e-mail or QQ number) and his opinion; both
// must hold more than blanks. The form goes up 102 points while the opinion is edited. The screen thanks
// the user and closes itself half a second after the server took the feedback; otherwise it keeps both
// texts and says sending failed. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Shell/HXViewController.h"
#include "UIKit/Button.h"
#include "UIKit/TextField.h"
#include "UIKit/TextView.h"

class HXFeedbackViewController : public HXViewController,
                                 public ui::TextFieldDelegate,
                                 public ui::TextViewDelegate {
public:
    ~HXFeedbackViewController() override;
    std::string className() const override { return "HXFeedbackViewController"; }

    void viewDidLoad() override;
    const std::shared_ptr<ui::Button>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::TextField>& emailField() const { return emailField_; }
    const std::shared_ptr<ui::TextView>& contentTextView() const { return contentTextView_; }
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }

    void backToPre();
    void textFieldEditDone(ui::Control& sender);
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void beginEdit() {}
    void beginTextViewEdit();
    void endEdit();
    void pressToCommit();
    void handleFeedbackResult(const ns::Notification& notification);
    void commitFeedbackSuccess();
    void commitFeedbackFail();

    static constexpr double kRaise = 102;
    static constexpr double kEditAnimationDuration = 0.3;
    static constexpr double kCloseDelay = 0.5;

private:
    void initSubviews();

    std::shared_ptr<ui::Button> bgView_;
    std::shared_ptr<ui::TextField> emailField_;
    std::shared_ptr<ui::TextView> contentTextView_;
    std::shared_ptr<ui::Button> sendButton_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
