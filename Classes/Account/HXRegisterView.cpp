/*
 * Builds the registration form, laid out for the screen size, and forwards its taps to a weakly
 * held delegate. On a 640 × 1136-pixel screen the rows start at y 130 and the avatar is centred at
 * 65; on any other screen they start at 100 and 55. As in the login form, targets and delegates
 * are connected only on the first move to a superview. Return walks nickname → password →
 * confirmation → register. Editing raises the form kRaise points above orginalY_, and endEdit
 * brings it back; each tap first ends editing and then calls the delegate, doing nothing when none
 * is set.
 */
#include "Account/HXRegisterView.h"

#include "Account/AccountScreenSupport.h"
#include "Render/Font.h"
#include "UIKit/Layer.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"

namespace {

namespace support = AccountScreenSupport;

// Half of this, 38, is the corner radius that makes the avatar round.
constexpr double kAvatarSize = 76;
// The form only moves back when it was raised more than this.
constexpr double kRegisterRestoreDistance = 100;

// A 4-inch phone: the main screen's current mode is 640 × 1136 pixels.
bool isFourInch() {
    const ui::Size pixels = ui::Screen::mainScreen().currentMode().size;
    // An exact pixel match: any other size, larger screens included, gets the shorter layout.
    return pixels.width == 640 && pixels.height == 1136;
}

}  // namespace

HXRegisterView::HXRegisterView(const ui::Rect& frame) : ui::View(frame) {
    orginalY_ = static_cast<int>(frame.origin.y);
    setBackgroundColor(ui::Color::clearColor());
    initSubviews();
}

void HXRegisterView::initSubviews() {
    const bool tall = isFourInch();
    const double y0 = tall ? 130 : 100;
    const double avatarCentreY = tall ? 65 : 55;
    const auto labelFont = ui::Font::fontWithName("HelveticaNeue", 12);

    backgroundButton_ = support::backgroundButton(bounds());
    addSubview(backgroundButton_);

    // The avatar is centred at x 160 whatever the screen width. On the 4-inch layout its frame is
    // 122–198 across and 27–103 down.
    const ui::Rect avatar{160 - kAvatarSize / 2, avatarCentreY - kAvatarSize / 2, kAvatarSize, kAvatarSize};
    // The ring is drawn first, the picture goes over it, and the transparent avatarButton_ goes
    // last so it receives the taps.
    auto ring = std::make_shared<ui::ImageView>(ui::Image::imageNamed("register_avartar_bg"));
    ring->setFrame(avatar);
    addSubview(ring);
    avartarImageView_ = std::make_shared<ui::ImageView>(avatar);
    avartarImageView_->setContentMode(ui::UIViewContentModeScaleAspectFill);
    avartarImageView_->setClipsToBounds(true);
    // Aspect fill crops the picture to the square, and clipping plus the 38-point radius leaves a
    // circle.
    avartarImageView_->layer()->setCornerRadius(kAvatarSize / 2);
    addSubview(avartarImageView_);
    avatarButton_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    avatarButton_->setFrame(avatar);
    avatarButton_->setAdjustsImageWhenHighlighted(false);
    addSubview(avatarButton_);

    // Rows from y0: nickname label +0, field +24, password label +78, field +102, confirmation
    // +154, hint +208, commit +244. With y0 130, the commit button ends at 416.
    addSubview(support::label({15, y0, 130, 12}, "昵称", labelFont, ui::Color::blackColor()));
    addSubview(support::inputBackground({15, y0 + 24, 290, 42}));
    emailTextfield_ = support::entry({20, y0 + 24, 280, 42}, "请输入昵称");
    addSubview(emailTextfield_);

    addSubview(support::label({15, y0 + 78, 130, 12}, "密码", labelFont, ui::Color::blackColor()));
    addSubview(support::inputBackground({15, y0 + 102, 290, 42}));
    passwordTextField_ = support::entry({20, y0 + 102, 280, 42}, "输入密码");
    passwordTextField_->setSecureTextEntry(true);
    addSubview(passwordTextField_);

    addSubview(support::inputBackground({15, y0 + 154, 290, 42}));
    confirmPasswordTextField_ = support::entry({20, y0 + 154, 280, 42}, "确认密码");
    confirmPasswordTextField_->setSecureTextEntry(true);
    addSubview(confirmPasswordTextField_);

    // A line of text that looks like a button: it takes no touches.
    phoneHint_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    phoneHint_->setFrame({15, y0 + 208, 200, 11});
    phoneHint_->setTitle(std::string("你可以用“手机+密码”登录"), ui::UIControlStateNormal);
    phoneHint_->titleLabel()->setFont(ui::Font::systemFontOfSize(11));
    phoneHint_->setTitleColor(UIColorHelper::colorWithHex(0x666666), ui::UIControlStateNormal);
    phoneHint_->setContentHorizontalAlignment(ui::UIControlContentHorizontalAlignmentLeft);
    phoneHint_->setAdjustsImageWhenHighlighted(false);
    phoneHint_->setUserInteractionEnabled(false);
    addSubview(phoneHint_);

    commitButton_ = support::pictureButton({15, y0 + 244, 290, 42}, "register_commit_btn");
    addSubview(commitButton_);
}

void HXRegisterView::didMoveToSuperview() {
    wire();
}

void HXRegisterView::wire() {
    // The targets hold the form weakly, so they are added once it is owned (it is in a view tree by now).
    if (wired_) return;
    // The flag stops a second didMoveToSuperview from adding every target again.
    wired_ = true;
    auto self = std::static_pointer_cast<HXRegisterView>(shared_from_this());
    const auto up = ui::UIControlEventTouchUpInside;
    backgroundButton_->addTarget(self, "endEdit", &HXRegisterView::endEdit, up);
    avatarButton_->addTarget(self, "pressToUpdateArvatar", &HXRegisterView::pressToUpdateArvatar, up);
    phoneHint_->addTarget(self, "pressToRegisterWithPhone", &HXRegisterView::pressToRegisterWithPhone, up);
    commitButton_->addTarget(self, "pressToRegister", &HXRegisterView::pressToRegister, up);
    for (const auto& field : {emailTextfield_, passwordTextField_, confirmPasswordTextField_}) {
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
        field->addTarget(self, "textFieldEditDone:", &HXRegisterView::textFieldEditDone,
                         ui::UIControlEventEditingDidEndOnExit);
    }
}

void HXRegisterView::textFieldDidBeginEditing(ui::TextField& /*textField*/) {
    beginEdit();
}

void HXRegisterView::textFieldEditDone(ui::Control& sender) {
    // The confirmation field's Return submits the form.
    if (&sender == emailTextfield_.get())
        passwordTextField_->becomeFirstResponder();
    else if (&sender == passwordTextField_.get())
        confirmPasswordTextField_->becomeFirstResponder();
    else if (&sender == confirmPasswordTextField_.get())
        pressToRegister();
}

// With orginalY_ 64 the form goes to 64 - 115 = -51; since -51 < 64 - 100 = -36, endEdit later
// brings it back.
void HXRegisterView::beginEdit() {
    // Moving from one field to another leaves a raised form where it is.
    if (frame().origin.y == orginalY_) support::animateToY(*this, orginalY_ - kRaise, kEditAnimationDuration);
}

void HXRegisterView::endEdit() {
    // The keyboard is closed before the form moves, whether or not the form was raised.
    endEditing(true);
    if (frame().origin.y < orginalY_ - kRegisterRestoreDistance)
        support::animateToY(*this, orginalY_, kEditAnimationDuration);
}

void HXRegisterView::pressToUpdateArvatar() {
    endEdit();
    // The form is back in place and the keyboard closed before the owner acts on the tap.
    if (auto owner = delegate()) owner->didClickToUpdateAvartar(*this);
}

void HXRegisterView::pressToRegister() {
    endEdit();
    if (auto owner = delegate()) owner->didClickToRegister(*this);
}

void HXRegisterView::pressToRegisterWithPhone() {
    endEdit();
    if (auto owner = delegate()) owner->didClickToRegisterWithPhone(*this);
}
