#pragma once
// HXLoginView: the login form: the phone-or-nickname and password fields, the forgot, login and register
// buttons, and the outside-account icons (Sina Weibo, and QQ when it is offered). It reports every tap to its
// owner through HXLoginViewDelegate; the form itself does not move for the keyboard. Main thread.

#include <memory>

#include "UIKit/Button.h"
#include "UIKit/TextField.h"
#include "UIKit/View.h"

class HXLoginView;

class HXLoginViewDelegate {
public:
    virtual ~HXLoginViewDelegate() = default;
    virtual void didClickToLogin(HXLoginView& /*loginView*/) {}
    virtual void didClickToRegister(HXLoginView& /*loginView*/) {}
    virtual void didClickToGetPassword(HXLoginView& /*loginView*/) {}
    // type: the tapped icon's tag, a HXLoginViewThirdLogin.
    virtual void didClickToThirdLogin(HXLoginView& /*loginView*/, long /*type*/) {}
};

// The outside-account icons, by their tags.
enum HXLoginViewThirdLogin : long {
    HXLoginViewThirdLoginWeibo = 1,
    HXLoginViewThirdLoginQQ = 2,
};

class HXLoginView : public ui::View, public ui::TextFieldDelegate {
public:
    // showType 0: the full form; any other: without the forgot and login buttons.
    HXLoginView(const ui::Rect& frame, long showType = 0);
    std::string className() const override { return "HXLoginView"; }

    std::shared_ptr<HXLoginViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXLoginViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::TextField>& emailTextfield() const { return emailTextfield_; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
    // The icon buttons in order (Sina Weibo first).
    const std::vector<std::shared_ptr<ui::Button>>& thirdLoginButtons() const { return thirdLoginButtons_; }

    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textFieldEditDone(ui::Control& sender);
    void beginEdit();
    void endEdit();
    void pressToLogin();
    void pressToRegister();
    void getPassword();
    void thirdLoginBtnPress(ui::Control& sender);

    void didMoveToSuperview() override;

    static constexpr double kEditAnimationDuration = 0.3;

private:
    void initSubviews();
    void wire();

    std::shared_ptr<ui::TextField> emailTextfield_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    std::shared_ptr<ui::Button> backgroundButton_;
    std::shared_ptr<ui::Button> forgetButton_;
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::Button> registerButton_;
    std::vector<std::shared_ptr<ui::Button>> thirdLoginButtons_;
    int orginalY_ = 0;
    long showType_ = 0;
    bool wired_ = false;
    std::weak_ptr<HXLoginViewDelegate> delegate_;
};
