#pragma once
// PhoneRegisterController: the first step of registration. The user enters his phone number, asks for an SMS
// code (the button then counts down 120 seconds) and types the code; the code and the number the server
// answered with must match what is typed before the registration form opens. The code never appears on
// screen or in the log. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Foundation/ScheduledWork.h"
#include "Foundation/Timer.h"
#include "Shell/HXViewController.h"
#include "UIKit/Button.h"
#include "UIKit/TextField.h"

class PhoneRegisterController : public HXViewController, public ui::TextFieldDelegate {
public:
    PhoneRegisterController();
    std::string className() const override { return "PhoneRegisterController"; }

    void viewDidLoad() override;

    ns::Timer* timer() const { return timer_.timer(); }
    const std::optional<std::string>& verifyTel() const { return verifyTel_; }

    // Phone rules only (not empty, 11 characters once blanks are out); all five rules.
    bool isEmailInputTextValide();
    bool isInputTextValide();
    void sendCode();
    void sendCodeForce();
    void waitingCode();
    void stopWaitingCode();
    void handleVerifyCodeNotification(const ns::Notification& notification);
    // A fresh random six-digit text: no typed code matches it.
    static std::string generateVerifyCode();
    void pressToNext();
    void backToPre();
    void dismiss();
    void endEdit();
    void textFieldEditDone(ui::Control& sender);

    bool textField(ui::TextField& textField, ui::Range range, const std::string& replacement) override;
    bool textFieldShouldClear(ui::TextField& textField) override;

    static constexpr long kCountdownSeconds = 120;
    static constexpr long kIdleColor = 0xbebebe;
    static constexpr long kReadyColor = 0xffe400;

private:
    void initNavigationBar();
    void initRegisterView();

    std::shared_ptr<ui::TextField> emailTextfield_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    std::shared_ptr<ui::Button> sendCodeBtn_;
    long sendSecond_ = 0;
    ns::ScheduledWork timer_;
    std::optional<std::string> verifyCode_;
    std::optional<std::string> verifyTel_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
