/*
 * Runs the login screen: a form view that reports taps through HXLoginViewDelegate, a terms line
 * at the bottom, and handlers for two notifications. Password login checks both fields and then
 * hands them to UserManager. An outside login first remembers which service was chosen and starts
 * that service's login through the share engine. When that service's did-login notice arrives, its
 * id, token and account kind go to UserManager. A successful UserLogin_Notification stores the
 * user, shows a tip and dismisses the screen's stack. initNavigationBar and initLoginView call
 * shared_from_this, so the controller must be owned by a shared pointer before its view loads.
 */
#include "Account/LoginViewController.h"

#include <optional>
#include <string>
#include <utility>

#include "Account/AccountScreenSupport.h"
#include "Account/PhoneRegisterController.h"
#include "Account/UserManager.h"
#include "Share/HXShareEngine.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXShareServiceType.h"
#include "Share/QQManager.h"
#include "Share/WeiboManager.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "Widgets/TipHandler.h"

namespace {

namespace support = AccountScreenSupport;

// The form sits directly under the navigation bar, spans the full screen width and is 400 points
// tall.
constexpr double kFormHeight = 400;

// The account id and access token an outside login left: the microblog manager keeps Sina Weibo's, the QQ
// manager QQ's. None for another service or a login that left neither.
std::optional<std::pair<std::string, std::string>> outsideAccount(int type) {
    std::optional<std::string> id, token;
    if (type == HXShareServiceTypeWB) {
        auto weibo = WeiboManager::shareWeiboManager();
        id = weibo->userIDKey();
        token = weibo->accessToken();
    } else if (type == HXShareServiceTypeQQ) {
        auto qq = QQManager::shareManager();
        id = qq->openId();
        token = qq->accessToken();
    }
    // Both the id and the token must be present; if either is missing, no login is attempted.
    if (!id || !token) return std::nullopt;
    return std::make_pair(*id, *token);
}
// The outside account's kind in an external-account login, as the server names it.
constexpr const char* kWeiboAccountKind = "3";
constexpr const char* kQQAccountKind = "2";
// What a login notice that names no service reads as.
constexpr int kNoServiceType = 0;

}  // namespace

LoginViewController::LoginViewController() {
    addNotifications();
}

LoginViewController::~LoginViewController() {
    // Clearing the delegate means a form still held elsewhere, for example by the view hierarchy,
    // stops calling back into this controller.
    if (loginView_) loginView_->setDelegate({});
}

void LoginViewController::addNotifications() {
    // The screen observes from its creation until it goes, also while covered by a pushed screen; the
    // handlers hold `this`, and the observations, members, end with it.
    auto& center = ns::NotificationCenter::defaultCenter();
    observations_.push_back(center.observe(
        UserLogin_Notification, nullptr,
        [this](const ns::Notification& notification) { handleLoginNotification(notification); }));
    observations_.push_back(
        center.observe(HXShareServiceDidLoginNotification, nullptr,
                       [this](const ns::Notification& notification) { serviceDidLogin(notification); }));
}

void LoginViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle("登录", *this);
    initNavigationBar();
    initLoginView();
    initTipView();
}

void LoginViewController::initNavigationBar() {
    auto self = std::static_pointer_cast<LoginViewController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "dismiss", &LoginViewController::dismiss}));
}

void LoginViewController::initLoginView() {
    loginView_ = std::make_shared<HXLoginView>(
        ui::Rect{0, navigationBarHeight(), ui::Screen::mainScreen().bounds().size.width, kFormHeight});
    loginView_->setDelegate(std::static_pointer_cast<HXLoginViewDelegate>(
        std::static_pointer_cast<LoginViewController>(shared_from_this())));
    view()->addSubview(loginView_);
}

void LoginViewController::initTipView() {
    // The terms line is placed 24 points above the bottom of the view.
    support::addTermsLine(*view(), view()->bounds().size.height - 24, *this);
}

bool LoginViewController::isInputTextValide() {
    // withoutBlanks is used only for this check, so a field holding nothing but blanks is
    // rejected, while the raw, unstripped text is what gets sent to the login call.
    if (support::withoutBlanks(loginView_->emailTextfield()->text()).empty()) {
        TipHandler::showTipOnlyTextWithNsstring(std::string("请输入手机号或昵称"));
        return false;
    }
    if (support::withoutBlanks(loginView_->passwordTextField()->text()).empty()) {
        TipHandler::showTipOnlyTextWithNsstring(std::string("请输入密码"));
        return false;
    }
    return true;
}

void LoginViewController::didClickToLogin(HXLoginView& /*loginView*/) {
    if (!isInputTextValide()) return;
    UserManager::shareManager()->loginWithUserName(loginView_->emailTextfield()->text(),
                                                   loginView_->passwordTextField()->text());
}

void LoginViewController::didClickToRegister(HXLoginView& /*loginView*/) {
    UIViewControllerPushPop::pushViewController(*this, std::make_shared<PhoneRegisterController>(), true);
}

void LoginViewController::didClickToThirdLogin(HXLoginView& /*loginView*/, long type) {
    // Any other third-login type is ignored.
    if (type == HXLoginViewThirdLoginQQ)
        loginWithType(HXShareServiceTypeQQ);
    else if (type == HXLoginViewThirdLoginWeibo)
        loginWithType(HXShareServiceTypeWB);
}

void LoginViewController::loginWithType(long type) {
    // The remembered type lets serviceDidLogin act only on the service this screen actually
    // started.
    selectedType_ = type;
    HXShareEngine::defaultEngine().loginForServiceType(static_cast<int>(type));
}

void LoginViewController::serviceDidLogin(const ns::Notification& notification) {
    const int type = HXShareServiceHandler::serviceTypeForNotification(notification);
    // If QQ was chosen and a Weibo login notice arrives, or the notice names no service at all,
    // the notice is ignored.
    if (type == kNoServiceType || type != selectedType_) return;
    const auto account = outsideAccount(type);
    if (!account) return;
    // Only Weibo and QQ reach this point, because outsideAccount returns none for every other
    // type. Weibo logs in with kind "3" and QQ with kind "2".
    UserManager::shareManager()->loginWithUserId(
        account->first, account->second,
        std::string(type == HXShareServiceTypeWB ? kWeiboAccountKind : kQQAccountKind));
}

void LoginViewController::handleLoginNotification(const ns::Notification& notification) {
    // Status 200 without a result is a reply that could not be read: nothing is stored.
    if (support::showFailure(support::resultOf(notification), "帐号或密码错误")) return;
    UserManager::shareManager()->updateUser(notification.userInfo[furtherKey_UserData].objectAs<User>());
    TipHandler::showTipOnlyTextWithNsstring(std::string("登录成功"));
    dismiss();
}

void LoginViewController::dismiss() {
    // Without a slide navigation controller, nothing is dismissed.
    if (auto stack = slideNavigationController()) stack->dismissViewControllerAnimated(true, {});
}

void LoginViewController::enterTip() {
    // The agreement and privacy pages are both pushed onto this screen's stack as web pages, each
    // with its own title.
    support::pushWebPage(*this, support::webSitePage("agreement.html"), "使用协议");
}

void LoginViewController::enterPrivatePolicy() {
    support::pushWebPage(*this, support::webSitePage("privacy.html"), "隐私条例");
}
