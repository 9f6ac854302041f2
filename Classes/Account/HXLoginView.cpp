/*
 * Builds the login form in the constructor but connects its targets and delegates only in wire(),
 * on the first move to a superview, because those need shared_from_this. showType_ 0 lays out
 * forgot, register and login buttons in one row; any other value leaves only register, at the
 * right edge. Every tap first closes the keyboard (except on the outside-account icons) and then
 * calls the weakly held delegate, doing nothing when none is set. orginalY_, the y given at
 * construction, is the reference that beginEdit and endEdit compare against.
 */
#include "Account/HXLoginView.h"

#include "Account/AccountScreenSupport.h"
#include "Render/Font.h"
#include "Share/HXShareEngine.h"
#include "Share/HXShareServiceType.h"
#include "UIKit/ImageView.h"
#include "UIKit/Screen.h"

namespace {

namespace support = AccountScreenSupport;

// Each icon is 72 × 62, and icons sit side by side at x = 72·i + 1.
constexpr double kIconWidth = 72;
constexpr double kIconHeight = 62;
// The form only moves back when something raised it more than this.
constexpr double kLoginRestoreDistance = 100;

}  // namespace

HXLoginView::HXLoginView(const ui::Rect& frame, long showType) : ui::View(frame), showType_(showType) {
    // Kept as whole points: a starting y of 64.5 is stored as 64, and the frame comparisons below
    // then never see it as equal.
    orginalY_ = static_cast<int>(frame.origin.y);
    setBackgroundColor(ui::Color::clearColor());
    initSubviews();
}

void HXLoginView::initSubviews() {
    const double width = ui::Screen::mainScreen().bounds().size.width;
    // Filling the bounds and added first, the button lies under every other control and only gets
    // taps on free space.
    backgroundButton_ = support::backgroundButton(bounds());
    addSubview(backgroundButton_);

    addSubview(support::inputBackground({15, 11, 290, 42}));
    // Entries are inset 5 points inside their 290-wide backgrounds (20–300 within 15–305).
    emailTextfield_ = support::entry({20, 11, 280, 42}, "手机/昵称");
    addSubview(emailTextfield_);
    addSubview(support::inputBackground({15, 64, 290, 42}));
    passwordTextField_ = support::entry({20, 64, 280, 42}, "密码");
    passwordTextField_->setSecureTextEntry(true);
    addSubview(passwordTextField_);

    if (showType_ == 0) {
        forgetButton_ = support::pictureButton({15, 117, 83, 38}, "User_foget");
        addSubview(forgetButton_);
        // Right-aligned 15 points from the screen edge: on a 320-point screen, x = 172.
        loginButton_ = support::pictureButton({width - 15 - 133, 117, 133, 38}, "User_login");
        addSubview(loginButton_);
        // In the full layout, register sits between forgot (15–98) and login; otherwise it takes
        // the right edge, at 320 - 15 - 58 = 247.
        registerButton_ = support::pictureButton({105, 117, 58, 38}, "User_register");
    } else {
        registerButton_ = support::pictureButton({width - 15 - 58, 117, 58, 38}, "User_register");
    }
    // registerButton_ is created in both layouts, so wire uses it without a null check, unlike
    // forgot and login.
    addSubview(registerButton_);

    addSubview(support::label({15, 175, 290, 18}, "或选择以下登录方式", ui::Font::systemFontOfSize(17),
                              ui::Color(127 / 255.0, 127 / 255.0, 127 / 255.0, 1.0)));
    auto icons = std::make_shared<ui::ImageView>(ui::Rect{15, 213, 290, kIconHeight});
    icons->setUserInteractionEnabled(true);
    addSubview(icons);
    // The Sina Weibo icon is always shown; the QQ icon appears only when the share engine reports
    // QQ available.
    const bool qqOffered = HXShareEngine::defaultEngine().isAvailableForServiceType(HXShareServiceTypeQQ);
    struct Icon {
        const char* imageName;
        HXLoginViewThirdLogin tag;
    };
    const Icon offered[] = {{"weibo_login_icon.png", HXLoginViewThirdLoginWeibo},
                            {"qq_login_icon.png", HXLoginViewThirdLoginQQ}};
    // The loop runs 2 times or 1 time, so with QQ unavailable the second entry of offered is never
    // read.
    for (int i = 0; i < (qqOffered ? 2 : 1); ++i) {
        auto icon =
            support::pictureButton({kIconWidth * i + 1, 0, kIconWidth, kIconHeight}, offered[i].imageName);
        // The tag is the HXLoginViewThirdLogin value that thirdLoginBtnPress passes to the
        // delegate.
        icon->setTag(offered[i].tag);
        icon->setAdjustsImageWhenHighlighted(false);
        icons->addSubview(icon);
        thirdLoginButtons_.push_back(icon);
    }
}

void HXLoginView::didMoveToSuperview() {
    wire();
}

void HXLoginView::wire() {
    // The targets hold the form weakly, so they are added once it is owned (it is in a view tree by now).
    if (wired_) return;
    wired_ = true;
    auto self = std::static_pointer_cast<HXLoginView>(shared_from_this());
    const auto up = ui::UIControlEventTouchUpInside;
    backgroundButton_->addTarget(self, "endEdit", &HXLoginView::endEdit, up);
    for (const auto& field : {emailTextfield_, passwordTextField_}) {
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
        field->addTarget(self, "textFieldEditDone:", &HXLoginView::textFieldEditDone,
                         ui::UIControlEventEditingDidEndOnExit);
    }
    // Only the full layout (showType_ 0) has these two buttons.
    if (forgetButton_) forgetButton_->addTarget(self, "getPassword", &HXLoginView::getPassword, up);
    if (loginButton_) loginButton_->addTarget(self, "pressToLogin", &HXLoginView::pressToLogin, up);
    registerButton_->addTarget(self, "pressToRegister", &HXLoginView::pressToRegister, up);
    for (const auto& icon : thirdLoginButtons_)
        icon->addTarget(self, "thirdLoginBtnPress:", &HXLoginView::thirdLoginBtnPress, up);
}

void HXLoginView::textFieldDidBeginEditing(ui::TextField& /*textField*/) {
    beginEdit();
}

void HXLoginView::textFieldEditDone(ui::Control& sender) {
    // Return in the account field moves to the password; Return in the password submits as if
    // login were tapped.
    if (&sender == emailTextfield_.get())
        passwordTextField_->becomeFirstResponder();
    else if (&sender == passwordTextField_.get())
        pressToLogin();
}

void HXLoginView::beginEdit() {
    // The form keeps its place for the keyboard: the animation goes to where it already is.
    if (frame().origin.y == orginalY_) support::animateToY(*this, orginalY_, kEditAnimationDuration);
}

void HXLoginView::endEdit() {
    endEditing(true);
    // With orginalY_ 100, a form at y -10 comes back, while one at y 50 stays where it is.
    if (frame().origin.y < orginalY_ - kLoginRestoreDistance)
        support::animateToY(*this, orginalY_, kEditAnimationDuration);
}

void HXLoginView::pressToLogin() {
    endEdit();
    if (auto owner = delegate()) owner->didClickToLogin(*this);
}

void HXLoginView::pressToRegister() {
    endEdit();
    if (auto owner = delegate()) owner->didClickToRegister(*this);
}

void HXLoginView::getPassword() {
    endEdit();
    if (auto owner = delegate()) owner->didClickToGetPassword(*this);
}

void HXLoginView::thirdLoginBtnPress(ui::Control& sender) {
    // Unlike the other taps, this one leaves the keyboard and the form as they are.
    if (auto owner = delegate()) owner->didClickToThirdLogin(*this, sender.tag());
}
