#pragma once
// Asks the user to log in to the microblog again: an alert "登录后继续操作" with "取消" and "登录"; the
// account is logged out as the alert goes up. "登录" starts the Sina Weibo login through the share engine,
// with the remembered screen as its root; "取消" announces a cancelled login. Nothing in the app makes it
// today. Main thread (debug builds check it).

#include <memory>

#include "UIKit/AlertView.h"
#include "UIKit/ViewController.h"

class HXLoginWeibo : public ui::AlertViewDelegate, public std::enable_shared_from_this<HXLoginWeibo> {
public:
    // The one object, made on the first call.
    static std::shared_ptr<HXLoginWeibo> sharedHXLoginWeibo();

    void loginWeiboWithRootViewController(const std::shared_ptr<ui::ViewController>& rootViewController);
    void loginWeibo();

    void alertViewDidDismissWithButtonIndex(ui::AlertView& alertView, long buttonIndex) override;

    HXLoginWeibo() = default;

private:
    std::weak_ptr<ui::ViewController> rootViewController_;
    std::shared_ptr<ui::AlertView> alert_;
};
