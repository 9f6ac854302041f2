#pragma once
// RegisterViewController: the second step of registration: the avatar, nickname and password form. It checks
// the entries, registers the user with the phone number of the first step, and on success stores the new
// user, starts the avatar upload and closes the whole modal login flow. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Account/HXRegisterView.h"
#include "Foundation/NotificationCenter.h"
#include "Shell/HXViewController.h"
#include "UIKit/ActionSheet.h"
#include "UIKit/ImagePickerController.h"

class RegisterViewController : public HXViewController,
                               public HXRegisterViewDelegate,
                               public ui::ActionSheetDelegate,
                               public ui::ImagePickerControllerDelegate,
                               public ui::ImagePickerControllerCancelDelegate {
public:
    RegisterViewController();
    ~RegisterViewController() override;
    std::string className() const override { return "RegisterViewController"; }

    const std::optional<std::string>& tel() const { return tel_; }
    void setTel(std::optional<std::string> tel) { tel_ = std::move(tel); }
    const std::optional<std::string>& code() const { return code_; }
    void setCode(std::optional<std::string> code) { code_ = std::move(code); }
    const std::shared_ptr<HXRegisterView>& registerView() const { return registerView_; }

    void viewDidLoad() override;
    void backToPre();
    void dismiss();
    bool isInputTextValide();
    void uploadArvartar();
    void handleRegisterNotification(const ns::Notification& notification);

    void didClickToUpdateAvartar(HXRegisterView& registerView) override;
    void didClickToRegister(HXRegisterView& registerView) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& actionSheet, long buttonIndex) override;
    void imagePickerController(ui::ImagePickerController& picker, const ui::ImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;

private:
    void initNavigationBar();
    void initRegisterView();

    std::shared_ptr<HXRegisterView> registerView_;
    std::optional<std::string> tel_;
    std::optional<std::string> code_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};

// RegisterTipController: the terms of use shipped with the app (the resource "tip.txt", GB18030 text) in a
// read-only scrolling text view.
class RegisterTipController : public HXViewController {
public:
    std::string className() const override { return "RegisterTipController"; }
    void viewDidLoad() override;
    void backToPre();
    // The terms text, or empty when the resource is missing or does not read as GB18030.
    static std::string tipText();
};
