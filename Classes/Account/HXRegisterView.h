#pragma once
// HXRegisterView: the registration form: a round avatar to pick, the nickname, the password and its
// confirmation, a hint line and the commit button. While a field is edited the form moves up 115 points;
// a tap on its free area closes the keyboard and brings it back. It reports taps to its owner through
// HXRegisterViewDelegate. Main thread.

#include <memory>

#include "UIKit/Button.h"
#include "UIKit/ImageView.h"
#include "UIKit/TextField.h"
#include "UIKit/View.h"

class HXRegisterView;

class HXRegisterViewDelegate {
public:
    virtual ~HXRegisterViewDelegate() = default;
    virtual void didClickToUpdateAvartar(HXRegisterView& /*registerView*/) {}
    virtual void didClickToRegister(HXRegisterView& /*registerView*/) {}
    virtual void didClickToRegisterWithPhone(HXRegisterView& /*registerView*/) {}
};

class HXRegisterView : public ui::View, public ui::TextFieldDelegate {
public:
    explicit HXRegisterView(const ui::Rect& frame);
    std::string className() const override { return "HXRegisterView"; }

    std::shared_ptr<HXRegisterViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXRegisterViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::TextField>& emailTextfield() const { return emailTextfield_; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<ui::TextField>& confirmPasswordTextField() const {
        return confirmPasswordTextField_;
    }
    const std::shared_ptr<ui::ImageView>& avartarImageView() const { return avartarImageView_; }
    int orginalY() const { return orginalY_; }

    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textFieldEditDone(ui::Control& sender);
    void beginEdit();
    void endEdit();
    void pressToUpdateArvatar();
    void pressToRegister();
    void pressToRegisterWithPhone();

    void didMoveToSuperview() override;

    static constexpr double kRaise = 115;
    static constexpr double kEditAnimationDuration = 0.3;

private:
    void initSubviews();
    void wire();

    std::shared_ptr<ui::Button> backgroundButton_;
    std::shared_ptr<ui::TextField> emailTextfield_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    std::shared_ptr<ui::TextField> confirmPasswordTextField_;
    std::shared_ptr<ui::ImageView> avartarImageView_;
    std::shared_ptr<ui::Button> avatarButton_;
    std::shared_ptr<ui::Button> phoneHint_;
    std::shared_ptr<ui::Button> commitButton_;
    int orginalY_ = 0;
    bool wired_ = false;
    std::weak_ptr<HXRegisterViewDelegate> delegate_;
};
