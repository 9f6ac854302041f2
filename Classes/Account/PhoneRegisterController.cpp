/*
 * Runs the phone step of registration as a small state machine over verifyCode_, verifyTel_,
 * sendSecond_ and timer_. sendCode checks the number, replaces verifyCode_ with a random code,
 * asks UserManager for an SMS, and starts a repeating one-second countdown on the button. The
 * reply arrives as UserVerifyCode_Notification. It either stores the server's code and number, or
 * ends the countdown with a tip. pressToNext runs all the checks against the stored reply and then
 * pushes RegisterViewController with the typed number and code. The text-field delegate methods
 * only change the send button's colour.
 */
#include "Account/PhoneRegisterController.h"

#include <cstdio>

#include "Account/AccountScreenSupport.h"
#include "Account/RegisterViewController.h"
#include "Account/UserManager.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Random.h"
#include "Foundation/TextHelpers.h"
#include "Model/NotificationVocabulary.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/NavigationItem.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/TipHandler.h"

namespace {

namespace support = AccountScreenSupport;

// The length a phone number must have once blanks are removed.
constexpr std::size_t kPhoneLength = 11;

}  // namespace

PhoneRegisterController::PhoneRegisterController() {
    // Observed from creation; the handler holds `this`, and the observation, a member, ends with the screen.
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        UserVerifyCode_Notification, nullptr,
        [this](const ns::Notification& notification) { handleVerifyCodeNotification(notification); }));
}

void PhoneRegisterController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle("注册", *this);
    initNavigationBar();
    initRegisterView();
}

void PhoneRegisterController::initNavigationBar() {
    auto self = std::static_pointer_cast<PhoneRegisterController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backToPre", &PhoneRegisterController::backToPre}));
}

void PhoneRegisterController::initRegisterView() {
    auto self = std::static_pointer_cast<PhoneRegisterController>(shared_from_this());
    const double n = navigationBarHeight();
    const auto up = ui::UIControlEventTouchUpInside;
    const auto font = ui::Font::fontWithName("HelveticaNeue", 12);

    // A full-view button beneath everything else: a tap outside the fields ends editing.
    auto background = support::backgroundButton(view()->bounds());
    background->addTarget(self, "endEdit", &PhoneRegisterController::endEdit, up);
    view()->addSubview(background);
    view()->addSubview(
        support::label({15, n + 20, 130, 12}, "你的手机号", font, UIColorHelper::colorWithHex(0x555555)));
    view()->addSubview(support::inputBackground({15, n + 44, 172, 42}));

    // This field holds the phone number; passwordTextField_ holds the SMS code.
    emailTextfield_ = support::entry({20, n + 44, 162, 42}, "请输入手机号");
    // Only the phone field has this screen as its delegate, so only edits there change the send
    // button's colour.
    emailTextfield_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    emailTextfield_->setKeyboardType(ui::UIKeyboardTypeNumberPad);
    emailTextfield_->setClearButtonMode(ui::UITextFieldViewModeWhileEditing);
    // Return in the phone field moves focus to the code field; see textFieldEditDone.
    emailTextfield_->addTarget(self, "textFieldEditDone:", &PhoneRegisterController::textFieldEditDone,
                               ui::UIControlEventEditingDidEndOnExit);
    view()->addSubview(emailTextfield_);

    sendCodeBtn_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    sendCodeBtn_->setFrame({197, n + 44, 108, 42});
    sendCodeBtn_->setBackgroundColor(UIColorHelper::colorWithHex(kIdleColor));
    sendCodeBtn_->setTitle(std::string("获取验证码"), ui::UIControlStateNormal);
    sendCodeBtn_->setTitleColor(ui::Color::whiteColor(), ui::UIControlStateNormal);
    sendCodeBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
    sendCodeBtn_->addTarget(self, "sendCode", &PhoneRegisterController::sendCode, up);
    view()->addSubview(sendCodeBtn_);

    view()->addSubview(support::label({15, n + 96, 200, 12}, "*其他人不会看到你的手机号*", font,
                                      UIColorHelper::colorWithHex(0xcd4449)));
    view()->addSubview(support::inputBackground({15, n + 123, 290, 42}));
    passwordTextField_ = support::entry({20, n + 123, 280, 42}, "请输入验证码");
    passwordTextField_->setKeyboardType(ui::UIKeyboardTypeNumberPad);
    passwordTextField_->addTarget(self, "textFieldEditDone:", &PhoneRegisterController::textFieldEditDone,
                                  ui::UIControlEventEditingDidEndOnExit);
    view()->addSubview(passwordTextField_);

    auto next = support::pictureButton({15, n + 185, 290, 42}, "register_next_btn");
    next->addTarget(self, "pressToNext", &PhoneRegisterController::pressToNext, up);
    view()->addSubview(next);
    // The terms line goes under the next button, 237 below the bar.
    support::addTermsLine(*view(), n + 237, *this);
}

// --- Checks

bool PhoneRegisterController::isEmailInputTextValide() {
    // The rules are checked in order, and only the first failing one shows its tip.
    const std::string phone = support::withoutBlanks(emailTextfield_->text());
    if (phone.empty()) {
        TipHandler::showTipOnlyTextWithNsstring("请输入手机号");
        return false;
    }
    // Only the length counts, in characters as the platform counts text (a number pasted in full-width
    // digits is 11 long); the number pad offers digits only.
    if (ns::utf16Length(phone) != kPhoneLength) {
        TipHandler::showTipOnlyTextWithNsstring("请输入11位手机号");
        return false;
    }
    return true;
}

bool PhoneRegisterController::isInputTextValide() {
    if (!isEmailInputTextValide()) return false;
    const std::string code = support::withoutBlanks(passwordTextField_->text());
    if (code.empty()) {
        TipHandler::showTipOnlyTextWithNsstring("请输入验证码");
        return false;
    }
    // A code passes only when it equals the typed code with blanks removed. The code compared is
    // the reply's code or, before any reply, the random one set by sendCode; with neither, the
    // check fails.
    if (!verifyCode_ || code != *verifyCode_) {
        TipHandler::showTipOnlyTextWithNsstring("验证码不正确");
        return false;
    }
    // Compared without blanks on both sides, so a pasted number with blanks is the same number.
    if (!verifyTel_ ||
        support::withoutBlanks(*verifyTel_) != support::withoutBlanks(emailTextfield_->text())) {
        TipHandler::showTipOnlyTextWithNsstring("请检查是否为收到验证码的手机号");
        return false;
    }
    return true;
}

// --- The code request and its countdown

std::string PhoneRegisterController::generateVerifyCode() {
    char text[8];
    // %06u pads with zeros to six digits, so a value of 42 gives "000042"; the buffer of 8 holds
    // the six digits and the terminator.
    std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(ns::random(1000000)));
    return text;
}

void PhoneRegisterController::sendCode() {
    if (!isEmailInputTextValide()) return;
    // While a countdown runs, another tap sends nothing; sendCodeForce clears timer_ to get past
    // this check.
    if (timer_) return;
    sendSecond_ = kCountdownSeconds;
    // Any code of an earlier reply is useless from now until the new reply arrives.
    verifyCode_ = generateVerifyCode();
    // The number is sent as typed, blanks included.
    UserManager::shareManager()->sendVerifyCode(verifyCode_, emailTextfield_->text());
    std::weak_ptr<PhoneRegisterController> weak =
        std::static_pointer_cast<PhoneRegisterController>(shared_from_this());
    // A repeating one-second timer bound through a weak pointer, so it does nothing once the
    // screen is gone.
    auto timer =
        ns::Timer::scheduledTimer(1.0, true, ns::bindWeak(weak, &PhoneRegisterController::waitingCode));
    timer_ = ns::ScheduledWork(timer);
    // Firing at once shows the first title now instead of a second later. The button reads 120,
    // then 119, down to 1; the next tick finds sendSecond_ at 0 and stops, about 120 seconds in
    // all.
    timer->fire();
}

void PhoneRegisterController::sendCodeForce() {
    // Clearing the running countdown lets sendCode start a new one immediately.
    timer_.reset();
    sendCode();
}

void PhoneRegisterController::waitingCode() {
    if (sendSecond_ == 0) {
        stopWaitingCode();
        return;
    }
    sendCodeBtn_->setTitle(std::to_string(sendSecond_) + "秒后重新获取", ui::UIControlStateNormal);
    --sendSecond_;
}

void PhoneRegisterController::stopWaitingCode() {
    // Clearing timer_ lets the next sendCode through.
    timer_.reset();
    sendCodeBtn_->setTitle(std::string("重新获取验证码"), ui::UIControlStateNormal);
}

void PhoneRegisterController::handleVerifyCodeNotification(const ns::Notification& notification) {
    const auto result = support::resultOf(notification);
    // Any status other than 200 counts as a network failure: its tip shows, and the button is
    // freed.
    if (result.status != 200) {
        TipHandler::showNetWorkFailedOnlyTextWithResponseStatus(result.status);
        stopWaitingCode();
        return;
    }
    if (result.isSuccess()) {
        // The server's code and number replace the random code, and the countdown keeps running.
        verifyCode_ = notification.userInfo[furtherKey_UserVerifyCode].text();
        verifyTel_ = notification.userInfo[furtherKey_UserTel].text();
        return;
    }
    const std::string message = result.receiveResult.value_or("");
    // Shows the server's message when it sent one, or else a fixed failure text; either way, the
    // button is freed.
    TipHandler::showTipOnlyTextWithNsstring(message.empty() ? std::string("获取验证码失败") : message);
    stopWaitingCode();
}

// --- Going on

void PhoneRegisterController::pressToNext() {
    if (!isInputTextValide()) return;
    auto form = std::make_shared<RegisterViewController>();
    // The raw texts are passed on, blanks included, while the checks above compared them without
    // blanks.
    form->setTel(emailTextfield_->text());
    form->setCode(passwordTextField_->text());
    UIViewControllerPushPop::pushViewController(*this, form, true);
}

void PhoneRegisterController::backToPre() {
    if (auto stack = slideNavigationController()) stack->popViewControllerAnimated(true);
}

void PhoneRegisterController::dismiss() {
    // Dismisses the stack, rather than popping back one step as backToPre does.
    if (auto stack = slideNavigationController()) stack->dismissViewControllerAnimated(true, {});
}

void PhoneRegisterController::endEdit() {
    view()->endEditing(true);
}

void PhoneRegisterController::textFieldEditDone(ui::Control& sender) {
    // Only the phone field moves focus on; from any other sender, editing ends.
    if (&sender == emailTextfield_.get())
        passwordTextField_->becomeFirstResponder();
    else
        endEdit();
}

bool PhoneRegisterController::textField(ui::TextField& textField, ui::Range range,
                                        const std::string& replacement) {
    if (&textField == emailTextfield_.get()) {
        // The button greys for a deletion at the start (as deleting the only character is), whatever is left.
        const bool deletesFirst = range.location == 0 && range.length == 1 && replacement.empty();
        sendCodeBtn_->setBackgroundColor(
            UIColorHelper::colorWithHex(deletesFirst ? kIdleColor : kReadyColor));
    }
    return true;
}

bool PhoneRegisterController::textFieldShouldClear(ui::TextField& textField) {
    // The clear button empties the phone field, so the send button turns grey.
    if (&textField == emailTextfield_.get())
        sendCodeBtn_->setBackgroundColor(UIColorHelper::colorWithHex(kIdleColor));
    return true;
}
