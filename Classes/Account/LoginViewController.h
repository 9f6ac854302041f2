#pragma once
// LoginViewController: logs the user in with a phone number or nickname and a password, or through his Sina
// Weibo or QQ account, and leads to phone registration and the terms pages. It is the root of a modal stack
// of its own; a successful login stores the user and closes the whole stack. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Account/HXLoginView.h"
#include "Foundation/NotificationCenter.h"
#include "Shell/HXViewController.h"

class LoginViewController : public HXViewController, public HXLoginViewDelegate {
public:
    LoginViewController();
    ~LoginViewController() override;
    std::string className() const override { return "LoginViewController"; }

    void viewDidLoad() override;
    const std::shared_ptr<HXLoginView>& loginView() const { return loginView_; }
    long selectedType() const { return selectedType_; }

    // YES when both entries have something besides blanks; else shows the first failing rule's tip.
    bool isInputTextValide();
    void didClickToLogin(HXLoginView& loginView) override;
    void didClickToRegister(HXLoginView& loginView) override;
    void didClickToThirdLogin(HXLoginView& loginView, long type) override;
    void loginWithType(long type);
    void serviceDidLogin(const ns::Notification& notification);
    void handleLoginNotification(const ns::Notification& notification);
    void dismiss();
    void enterTip();
    void enterPrivatePolicy();

private:
    void addNotifications();
    void initNavigationBar();
    void initLoginView();
    void initTipView();

    long selectedType_ = 0;
    std::shared_ptr<HXLoginView> loginView_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
