// The login, phone-registration and registration screens against the demo server: their checks and texts,
// the 120-second code countdown on the manual clock, the stores they make on success and the modal stack
// they close.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Account/HXRightUserCenterViewController.h"
#include "Account/LoginViewController.h"
#include "Account/PhoneRegisterController.h"
#include "Account/RegisterViewController.h"
#include "AccountFixture.h"
#include "Foundation/Date.h"
#include "Foundation/Log.h"
#include "Render/Image.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXShareServiceType.h"
#include "Share/QQManager.h"
#include "Share/WeiboManager.h"
#include "UIKit/ImagePickerController.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/ViewFinder.h"
#include "Widgets/TipHandler.h"
#include "support/ViewDumpFixture.h"

namespace {

using account_testing::AccountFixture;

// The fixture adds the login stack to AccountFixture's stack, server, toasts, waitFor and
// lastFields, plus finders that look up the phone step's views by the texts a user sees.
class LoginRegistrationTest : public AccountFixture {
protected:
    // The login screen in its own stack, presented over a root screen, as the "me" tab does it.
    std::shared_ptr<LoginViewController> presentLogin() {
        show(std::make_shared<HXRightUserCenterViewController>());
        auto login = std::make_shared<LoginViewController>();
        loginStack = HXSlideNavigationController::initWithRootViewController(login);
        stack->presentViewController(loginStack, false, {});
        // Running until idle lets the modal presentation finish, so the login view and its fields
        // exist before a test touches them.
        ns::testing::runUntilIdle();
        return login;
    }
    std::size_t requestsTo(const std::string& path) {
        // Paths are compared whole, so "mavelotte/login.json" and "mavelotte/login3.json" are
        // counted apart; tests take a count before and after a step to see whether that step sent
        // anything.
        std::size_t count = 0;
        for (const auto& request : server->requests()) count += request.path == path;
        return count;
    }
    template <class Screen>
    std::shared_ptr<Screen> topOfLoginStack() {
        // presentLogin must have run first. The cast yields null when the top screen is of another
        // type, which is why callers ASSERT_TRUE the result to prove that a push happened.
        return std::dynamic_pointer_cast<Screen>(loginStack->viewControllers().back());
    }

    // The phone step's entries, found as the user sees them.
    static std::shared_ptr<ui::TextField> phoneField(PhoneRegisterController& phone) {
        // The placeholder text is the only thing that tells the phone field and the code field
        // apart here.
        return ui::testing::findFieldWithPlaceholder(phone.view(), "请输入手机号");
    }
    static std::shared_ptr<ui::TextField> codeField(PhoneRegisterController& phone) {
        return ui::testing::findFieldWithPlaceholder(phone.view(), "请输入验证码");
    }
    // The get-code button, by its title before any countdown.
    static std::shared_ptr<ui::Button> codeButton(PhoneRegisterController& phone) {
        return ui::testing::findViewWithText<ui::Button>(phone.view(), "获取验证码");
    }

    // This stays null until presentLogin sets it; the helpers and tests that push screens read it.
    std::shared_ptr<HXSlideNavigationController> loginStack;
};

TEST_F(LoginRegistrationTest, LoginChecksItsEntriesBeforeSending) {
    struct Case {
        const char* name;
        const char* password;
        const char* toast;  // none: sent
    };
    // Entries are checked trimmed but sent untrimmed. A name of three blanks counts as empty and
    // gets the name toast, a password of two blanks gets the password toast, and " de mo " passes
    // and goes out unchanged.
    const Case cases[] = {
        {"", "x", "请输入手机号或昵称"},
        {"   ", "", "请输入手机号或昵称"},
        {"demo", "  ", "请输入密码"},
        {" de mo ", " x ", nullptr},
    };
    auto login = presentLogin();
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*login->view()), "login"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.name + "][" + c.password + "]");
        // The count taken before the attempt lets a rejected entry prove that no login request was
        // sent.
        const std::size_t before = requestsTo("mavelotte/login.json");
        login->loginView()->emailTextfield()->setText(c.name);
        login->loginView()->passwordTextField()->setText(c.password);
        // The first return moves the focus from the name field to the password field, and the
        // second one starts the login, the same way the keyboard does it.
        ui::testing::tap(login->loginView()->emailTextfield());
        ui::testing::pressReturn();  // moves to the password field
        ui::testing::pressReturn();  // logs in
        if (c.toast) {
            EXPECT_EQ(toasts().back(), c.toast);
            // Letting queued work run first means a request made despite the toast would already
            // be counted when the two counts are compared.
            ns::testing::runUntilIdle();
            EXPECT_EQ(requestsTo("mavelotte/login.json"), before);
        } else {
            ASSERT_TRUE(waitFor(UserLogin_Notification));
            EXPECT_EQ(lastFields("mavelotte/login.json")["NAME"].text(), " de mo ") << "sent as typed";
        }
    }
}

TEST_F(LoginRegistrationTest, LoginResultsShowTheirTextsAndOnlySuccessStoresAndCloses) {
    auto login = presentLogin();
    login->loginView()->emailTextfield()->setText("demo");

    login->loginView()->passwordTextField()->setText("wrong");
    // didClickToLogin is called directly, so each attempt skips the keyboard path and goes
    // straight to the request.
    login->didClickToLogin(*login->loginView());
    // The second argument climbs from 1 to 4 across the test, so each step waits for its own login
    // post before its toast is checked.
    ASSERT_TRUE(waitFor(UserLogin_Notification, 1));
    EXPECT_EQ(toasts().back(), "帐号或密码错误");
    EXPECT_FALSE(UserManager::shareManager()->isUserLogin());

    demo::ScriptedReply down;
    down.status = 502;
    // The scripted 502 answers only the next login request; after it the server's own demo
    // accounts answer again.
    server->pushReply("mavelotte/login.json", down);
    login->didClickToLogin(*login->loginView());
    ASSERT_TRUE(waitFor(UserLogin_Notification, 2));
    EXPECT_EQ(toasts().back(), kTipHandlerNetworkFailedText);

    demo::ScriptedReply noUser;
    // RESULT 0 with no user in the body must not be taken as a login: no success toast, no stored
    // user, and the screen stays open.
    noUser.body = R"({"RESULT":0})";
    server->pushReply("mavelotte/login.json", noUser);
    login->didClickToLogin(*login->loginView());
    ASSERT_TRUE(waitFor(UserLogin_Notification, 3));
    EXPECT_NE(toasts().back(), "登录成功");
    EXPECT_FALSE(UserManager::shareManager()->isUserLogin());
    EXPECT_TRUE(stack->presentedViewController()) << "a failed login keeps the screen";

    login->loginView()->passwordTextField()->setText("demo123");
    login->didClickToLogin(*login->loginView());
    ASSERT_TRUE(waitFor(UserLogin_Notification, 4));
    EXPECT_EQ(toasts().back(), "登录成功");
    EXPECT_EQ(UserManager::shareManager()->uid(), "10001");
    // Half a second on the manual clock lets the success toast's delay and the dismissal of the
    // whole modal stack run.
    ns::testing::advance(0.5);
    EXPECT_FALSE(stack->presentedViewController()) << "the whole modal stack closes";
    // The user's archive is written on the cache I/O queue, so the queue is drained before the
    // file is looked for.
    CacheManager::cacheIOQueue()->sync([] {});
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(UserManager::userArchivePath()));

    // The "me" tab below heard the end of the modal and shows the new user.
    auto tab = std::dynamic_pointer_cast<HXRightUserCenterViewController>(stack->viewControllers().front());
    EXPECT_EQ(tab->headView()->userNameButton()->titleForState(ui::UIControlStateNormal), "demo");
}

// An outside login started here logs in with the id and token its service's manager kept (Sina Weibo as
// third type 3, QQ as 2); a login of another service than the one chosen is not this screen's.
TEST_F(LoginRegistrationTest, AnOutsideLoginLogsInWithTheAccountItsServiceKept) {
    // The token is saved as valid for an hour, so the Weibo manager still holds it when the login
    // is started.
    WeiboManager::shareWeiboManager()->saveAccessToken(std::string("WBTOKEN"), std::string("5001"),
                                                       ns::Date::dateWithTimeIntervalSinceNow(3600));
    QQManager::shareManager()->setOpenId(std::string("QQOPEN"));
    QQManager::shareManager()->setAccessToken(std::string("QQTOKEN"));
    // The lambda posts the share service's login notification with the service type as a long
    // under HXShareServiceTypeKey, standing in for the service's own callback.
    auto serviceDidLogin = [](int type) {
        ns::NotificationCenter::defaultCenter().post(
            HXShareServiceDidLoginNotification, nullptr,
            ns::Dictionary{{HXShareServiceTypeKey, ns::Value(long{type})}});
    };
    struct Case {
        long button;  // the view's tag for the service's icon
        int type;
        int other;
        const char* id;
        const char* token;
        const char* thirdType;
    };
    // In each case the other service's type is the one the screen did not choose, so its post is
    // expected to be ignored.
    const Case cases[] = {{1, HXShareServiceTypeWB, HXShareServiceTypeQQ, "5001", "WBTOKEN", "3"},
                          {2, HXShareServiceTypeQQ, HXShareServiceTypeWB, "QQOPEN", "QQTOKEN", "2"}};
    auto login = presentLogin();
    std::size_t logins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thirdType);
        login->didClickToThirdLogin(*login->loginView(), c.button);
        // The other service's post comes first; the login3 count must stay at the number of logins
        // done so far.
        serviceDidLogin(c.other);
        ns::testing::runUntilIdle();
        EXPECT_EQ(requestsTo("mavelotte/login3.json"), logins);
        serviceDidLogin(c.type);
        // The chosen service's post must send exactly one login3 request, so the expected count
        // rises by one per case.
        ASSERT_TRUE(waitFor(UserLogin_Notification, ++logins));
        const ns::Dictionary fields = lastFields("mavelotte/login3.json");
        EXPECT_EQ(fields["OPENID"].text(), c.id);
        EXPECT_EQ(fields["TOKEN"].text(), c.token);
        EXPECT_EQ(fields["THIRDTYPE"].text(), c.thirdType);
    }
    // Logging Weibo out keeps the saved token from carrying over into later tests.
    WeiboManager::shareWeiboManager()->loginOut();
}

TEST_F(LoginRegistrationTest, TheCodeButtonCountsDownFor120Seconds) {
    presentLogin();
    auto phone = std::make_shared<PhoneRegisterController>();
    loginStack->pushViewController(phone, false);
    ns::testing::runUntilIdle();
    const auto button = codeButton(*phone);
    ASSERT_TRUE(button);
    auto title = [&] { return button->titleForState(ui::UIControlStateNormal); };
    EXPECT_EQ(title(), "获取验证码");
    EXPECT_TRUE(
        testing_support::matchesDumpFixture(testing_support::stableDump(*phone->view()), "phone-register"));

    // Ten digits are refused with a toast, and no timer is started, so the button keeps its first
    // title.
    phoneField(*phone)->setText("1380000000");
    phone->sendCode();
    EXPECT_EQ(toasts().back(), "请输入11位手机号");
    EXPECT_FALSE(phone->timer());

    phoneField(*phone)->setText("13800000009");
    phone->sendCode();
    // The countdown starts at 120 when the request is made, before any reply arrives.
    EXPECT_EQ(title(), "120秒后重新获取");
    ns::testing::advance(1.0);
    EXPECT_EQ(title(), "119秒后重新获取");
    // A press while the countdown runs sends nothing: the server still sees a single sms request.
    phone->sendCode();  // during the countdown: nothing
    ASSERT_TRUE(waitFor(UserVerifyCode_Notification));
    EXPECT_EQ(requestsTo("mavelotte/sms.json"), 1u);
    // One second plus 118 makes 119 seconds, leaving one; the next second ends the countdown, sets
    // the retry title and clears the timer.
    ns::testing::advance(118.0);
    EXPECT_EQ(title(), "1秒后重新获取");
    ns::testing::advance(1.0);
    EXPECT_EQ(title(), "重新获取验证码");
    EXPECT_FALSE(phone->timer());
}

// The phone number is 11 characters long as the platform counts text, not 11 bytes.
TEST_F(LoginRegistrationTest, ThePhoneNumberLengthCountsCharacters) {
    presentLogin();
    auto phone = std::make_shared<PhoneRegisterController>();
    loginStack->pushViewController(phone, false);
    ns::testing::runUntilIdle();
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {
        {"13800000009", true},
        {" 138 0000 0009 ", true},
        {"１３８０００００００９", true},  // full-width digits: 11 characters, 33 bytes
        {"abcde中文", false},              // 11 bytes, 7 characters
        {"1380000000", false},
        {"138000000099", false},
    };
    // The blanks in " 138 0000 0009 " are not counted, which leaves 11 digits; twelve or ten
    // digits are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::size_t before = toasts().size();
        phoneField(*phone)->setText(c.typed);
        // The check both answers and toasts: every rejected entry adds exactly one toast and every
        // accepted entry adds none.
        EXPECT_EQ(phone->isEmailInputTextValide(), c.taken);
        if (c.taken) {
            EXPECT_EQ(toasts().size(), before);
        } else {
            ASSERT_EQ(toasts().size(), before + 1);
            EXPECT_EQ(toasts().back(), "请输入11位手机号");
        }
    }
}

TEST_F(LoginRegistrationTest, AFailedCodeRequestEndsTheCountdownWithTheServersText) {
    presentLogin();
    auto phone = std::make_shared<PhoneRegisterController>();
    loginStack->pushViewController(phone, false);
    ns::testing::runUntilIdle();
    const auto button = codeButton(*phone);
    ASSERT_TRUE(button);
    phoneField(*phone)->setText("13800000001");
    phone->sendCode();
    // Five seconds into the countdown the failure reply arrives; it stops the countdown early and
    // shows the server's own text.
    ns::testing::advance(5);
    ASSERT_TRUE(waitFor(UserVerifyCode_Notification));
    EXPECT_EQ(toasts().back(), "该手机号已注册");
    EXPECT_EQ(button->titleForState(ui::UIControlStateNormal), "重新获取验证码");

    demo::ScriptedReply bare;
    // A failure reply with no text of its own falls back to the fixed "获取验证码失败" message.
    bare.body = R"({"RESULT":1})";
    server->pushReply("mavelotte/sms.json", bare);
    phone->sendCode();
    ASSERT_TRUE(waitFor(UserVerifyCode_Notification, 2));
    EXPECT_EQ(toasts().back(), "获取验证码失败");
}

TEST_F(LoginRegistrationTest, NextNeedsTheCodeAndTheNumberItWasSentTo) {
    presentLogin();
    auto phone = std::make_shared<PhoneRegisterController>();
    loginStack->pushViewController(phone, false);
    ns::testing::runUntilIdle();
    codeField(*phone)->setText("246810");
    phoneField(*phone)->setText("13800000009");
    // The code typed here matches the one the server will send, yet it is refused, because no code
    // has been received yet.
    phone->pressToNext();
    EXPECT_EQ(toasts().back(), "验证码不正确") << "before any reply no code passes";

    phone->sendCode();
    ASSERT_TRUE(waitFor(UserVerifyCode_Notification));
    struct Case {
        const char* phone;
        const char* code;
        const char* toast;  // none: goes on
    };
    const Case cases[] = {
        {"13800000009", "", "请输入验证码"},
        {"13800000009", "111111", "验证码不正确"},
        {"13800000008", "246810", "请检查是否为收到验证码的手机号"},
        // A number pasted with blanks is the same number.
        {"138 0000 0009", "246 810", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        phoneField(*phone)->setText(c.phone);
        codeField(*phone)->setText(c.code);
        const std::size_t toastsBefore = toasts().size();
        phone->pressToNext();
        // Half a second lets the push of the registration form finish before the top of the stack
        // is read.
        ns::testing::advance(0.5);
        if (c.toast) {
            EXPECT_EQ(toasts().back(), c.toast);
        } else {
            EXPECT_EQ(toasts().size(), toastsBefore);
            auto form = topOfLoginStack<RegisterViewController>();
            ASSERT_TRUE(form);
            // Blanks are ignored only for the comparison; the form gets the number and the code
            // exactly as typed.
            EXPECT_EQ(form->tel(), "138 0000 0009") << "handed on as typed";
            EXPECT_EQ(form->code(), "246 810");
        }
    }
}

// The reply names the number as it was typed when the code was asked for; typed with blanks then and without
// them now (or the other way round), it is the same number.
TEST_F(LoginRegistrationTest, TheNumberTheCodeWasSentToIsComparedWithoutBlanks) {
    presentLogin();
    auto phone = std::make_shared<PhoneRegisterController>();
    loginStack->pushViewController(phone, false);
    ns::testing::runUntilIdle();
    phoneField(*phone)->setText("138 0000 0009");
    phone->sendCode();
    ASSERT_TRUE(waitFor(UserVerifyCode_Notification));
    // The sms request carries the number with its blanks, so the comparison on the next step has
    // to drop them on both sides.
    ASSERT_EQ(lastFields("mavelotte/sms.json")["TEL"].text(), "138 0000 0009") << "asked for as typed";

    codeField(*phone)->setText("246810");
    phoneField(*phone)->setText("13800000008");
    phone->pressToNext();
    EXPECT_EQ(toasts().back(), "请检查是否为收到验证码的手机号");

    phoneField(*phone)->setText("13800000009");
    const std::size_t toastsBefore = toasts().size();
    phone->pressToNext();
    ns::testing::advance(0.5);
    EXPECT_EQ(toasts().size(), toastsBefore);
    auto form = topOfLoginStack<RegisterViewController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->tel(), "13800000009");
}

// The code is a secret of the user's: it reaches the screen and nothing writes it to the log on the way, nor
// when it is checked and handed on.
TEST_F(LoginRegistrationTest, TheSmsCodeIsNeverLogged) {
    // The log capture starts before the screen exists, so every line written during the whole flow
    // is collected.
    ns::testing::CapturedLog log;

    presentLogin();
    auto phone = std::make_shared<PhoneRegisterController>();
    loginStack->pushViewController(phone, false);
    ns::testing::runUntilIdle();
    phoneField(*phone)->setText("13800000009");
    phone->sendCode();
    const ns::Notification* reply = waitFor(UserVerifyCode_Notification);
    ASSERT_TRUE(reply);
    // The reply's userInfo carries the code under furtherKey_UserVerifyCode, and that is the value
    // the test then searches the log for.
    ASSERT_EQ(reply->userInfo[furtherKey_UserVerifyCode].text(), "246810");
    // A wrong code is tried first, so the failed check is held to the same rule as the passing
    // one.
    codeField(*phone)->setText("111111");
    phone->pressToNext();
    codeField(*phone)->setText("246810");
    phone->pressToNext();
    ns::testing::advance(0.5);
    ASSERT_TRUE(topOfLoginStack<RegisterViewController>());

    // Each captured line is searched for the code; the line itself is printed when the search
    // finds it.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("246810"), std::string::npos) << line;
}

TEST_F(LoginRegistrationTest, ANewCodeRequestMakesTheOldCodeUseless) {
    presentLogin();
    auto phone = std::make_shared<PhoneRegisterController>();
    loginStack->pushViewController(phone, false);
    ns::testing::runUntilIdle();
    phoneField(*phone)->setText("13800000009");
    phone->sendCode();
    ASSERT_TRUE(waitFor(UserVerifyCode_Notification));
    // 121 seconds is past the 120-second countdown, so the button sends a new request.
    ns::testing::advance(121);  // the countdown is over
    demo::ScriptedReply held;
    // The held reply waits for openGate("sms"). The code check below therefore runs while the new
    // request is still out, and the old code is already refused.
    held.holdUntil = "sms";
    held.body = R"({"RESULT":0,"CODE":"555555"})";
    server->pushReply("mavelotte/sms.json", held);
    phone->sendCode();
    codeField(*phone)->setText("246810");
    phone->pressToNext();
    EXPECT_EQ(toasts().back(), "验证码不正确");
    server->openGate("sms");
    ASSERT_TRUE(waitFor(UserVerifyCode_Notification, 2));
    codeField(*phone)->setText("555555");
    const std::size_t toastsBefore = toasts().size();
    phone->pressToNext();
    // Once the new reply has arrived, its code "555555" passes: no toast is added.
    EXPECT_EQ(toasts().size(), toastsBefore);
}

TEST_F(LoginRegistrationTest, RegistrationFormChecksItsEntries) {
    presentLogin();
    auto form = std::make_shared<RegisterViewController>();
    form->setTel(std::string("13800000002"));
    loginStack->pushViewController(form, false);
    ns::testing::runUntilIdle();
    struct Case {
        const char* name;
        const char* password;
        const char* confirmation;
        const char* toast;  // none: sent
    };
    // A confirmation of a single blank counts as empty. "a b" against "ab" passes, so the two
    // passwords are compared without blanks, while the password is sent with its blank.
    const Case cases[] = {
        {"  ", "a", "a", "请输入用户名或邮箱"}, {"newuser", "", "a", "请输入密码"},
        {"newuser", "a", " ", "请确认密码"},    {"newuser", "ab", "ba", "两次密码不一致"},
        {"newuser", "a b", "ab", nullptr},
    };
    EXPECT_TRUE(
        testing_support::matchesDumpFixture(testing_support::stableDump(*form->view()), "registration"));
    auto view = form->registerView();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password + "/" + c.confirmation);
        view->emailTextfield()->setText(c.name);
        view->passwordTextField()->setText(c.password);
        view->confirmPasswordTextField()->setText(c.confirmation);
        // The commit button has no title and is found by its image name, then tapped as a user
        // would.
        ui::testing::tap(ui::testing::findViewWithImage<ui::Button>(view, "register_commit_btn"));
        if (c.toast) {
            EXPECT_EQ(toasts().back(), c.toast);
        } else {
            ASSERT_TRUE(waitFor(UserRegister_Notification));
            const ns::Dictionary fields = lastFields("mavelotte/addUser.json");
            EXPECT_EQ(fields["PASSWORD"].text(), "a b") << "sent with its blank";
            EXPECT_EQ(fields["TEL"].text(), "13800000002");
        }
    }
    // Only the last case reaches the server, so exactly one addUser request was made.
    EXPECT_EQ(requestsTo("mavelotte/addUser.json"), 1u);
    EXPECT_EQ(requestsTo("mavelotte/userpic.json"), 0u) << "no avatar picked, none sent";
}

TEST_F(LoginRegistrationTest, RegistrationWithAPickedAvatarStoresUploadsAndCloses) {
    presentLogin();
    auto form = std::make_shared<RegisterViewController>();
    form->setTel(std::string("13800000002"));
    loginStack->pushViewController(form, false);
    ns::testing::runUntilIdle();
    auto view = form->registerView();

    // The avatar picture takes the tap.
    ui::testing::tap(ui::testing::findViewWithImage<ui::ImageView>(view, "register_avartar_bg"));
    // With no camera, choosing "拍照" opens the photo library in the picker instead.
    ui::testing::chooseActionSheetButton("拍照");  // no camera on this device: the library opens
    ns::testing::advance(0.5);
    auto picker = ui::ImagePickerController::visiblePicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), ui::UIImagePickerControllerSourceTypePhotoLibrary);
    EXPECT_TRUE(picker->allowsEditing());
    // The 90 by 60 picture comes back edited to a square whose side is the shorter edge, 60.
    ui::testing::pickImage(ui::Image::solidColorImage(ui::Color(1, 0, 0, 1), {90, 60}));
    ns::testing::advance(0.5);
    ASSERT_TRUE(view->avartarImageView()->image());
    EXPECT_EQ(view->avartarImageView()->image()->size().width, 60) << "the edited, square picture";

    view->emailTextfield()->setText("newuser");
    view->passwordTextField()->setText("abc12345");
    view->confirmPasswordTextField()->setText("abc12345");
    form->didClickToRegister(*view);
    ASSERT_TRUE(waitFor(UserRegister_Notification));
    EXPECT_EQ(toasts().back(), "注册成功");
    EXPECT_EQ(UserManager::shareManager()->uid(), "10002");
    // The upload goes on after the screen: its address becomes the user's avatar.
    ASSERT_TRUE(ns::testing::spinUntil([] {
        return UserManager::shareManager()->user()->avatar().value_or("").find("uploaded-") !=
               std::string::npos;
    }));
    EXPECT_EQ(requestsTo("mavelotte/userpic.json"), 1u);
    ns::testing::advance(0.5);
    EXPECT_FALSE(stack->presentedViewController());
}

// A full disk: the new account cannot be written, so the next launch would start logged out. The failure is
// logged and told after the registration's own toast, and nothing is left on disk that says otherwise.
TEST_F(LoginRegistrationTest, ARegistrationWhoseAccountCannotBeWrittenIsToldAndLogged) {
    ns::testing::CapturedLog log;

    presentLogin();
    auto form = std::make_shared<RegisterViewController>();
    form->setTel(std::string("13800000002"));
    loginStack->pushViewController(form, false);
    ns::testing::runUntilIdle();
    auto view = form->registerView();
    view->emailTextfield()->setText("newuser");
    view->passwordTextField()->setText("abc12345");
    view->confirmPasswordTextField()->setText("abc12345");
    // The reply is held until the account's write is set to fail.
    demo::ScriptedReply held;
    // The registration reply passes, but it is held at the "register" gate.
    held.pass = true;
    held.holdUntil = "register";
    server->pushReply("mavelotte/addUser.json", held);
    form->didClickToRegister(*view);
    // The test first waits until the request is held; the write failure is then armed only for
    // this registration's own archive write.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("register") == 1; }));
    // Only one write of the archive path fails, so the later saveUserData succeeds and writes the
    // file.
    ns::testing::failNextFileWrites(1, UserManager::userArchivePath());
    server->openGate("register");
    ASSERT_TRUE(waitFor(UserRegister_Notification));
    CacheManager::cacheIOQueue()->sync([] {});
    ns::testing::runUntilIdle();

    // The save failure toast comes after the registration's success toast, and no other toast
    // appears.
    EXPECT_EQ(toasts(), (std::vector<std::string>{"注册成功", kUserManagerSaveFailedText}));
    EXPECT_EQ(UserManager::shareManager()->uid(), "10002") << "logged in for this launch";
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExistsAtPath(UserManager::userArchivePath()));
    const auto lines = log.lines();
    // The failure is logged once, as a single line that starts with the fixed text.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.starts_with("account record could not be written");
                            }),
              1);
    // A save that works again is not told.
    UserManager::shareManager()->saveUserData();
    CacheManager::cacheIOQueue()->sync([] {});
    ns::testing::runUntilIdle();
    EXPECT_EQ(toasts().size(), 2u);
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(UserManager::userArchivePath()));
    ns::testing::advance(3);  // the toasts run their course, the form's dismissal ends
}

TEST_F(LoginRegistrationTest, TheRegistrationFormRisesForTheKeyboardAndComesBack) {
    presentLogin();
    auto form = std::make_shared<RegisterViewController>();
    loginStack->pushViewController(form, false);
    ns::testing::runUntilIdle();
    auto view = form->registerView();
    const double start = view->frame().origin.y;
    ui::testing::tap(view->emailTextfield());
    ns::testing::advance(0.5);
    // Focusing the name field raises the form by 115 points, with half a second for the animation.
    EXPECT_EQ(view->frame().origin.y, start - 115);
    ui::testing::pressReturn();  // to the password field: the form stays raised
    ns::testing::advance(0.5);
    EXPECT_EQ(view->frame().origin.y, start - 115);
    EXPECT_TRUE(view->passwordTextField()->isFirstResponder());
    // endEdit brings the form back to the y it had before the keyboard.
    view->endEdit();
    ns::testing::advance(0.5);
    EXPECT_EQ(view->frame().origin.y, start);
}

TEST(RegisterTip, TheTermsTextReadsFromGB18030) {
    ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
    const std::string text = RegisterTipController::tipText();
    // rfind with a start position of 0 checks that the text begins with the terms title, which it
    // can only do if the GB18030 decoding worked; the first 40 bytes are printed on failure.
    EXPECT_EQ(text.rfind("使用协议", 0), 0u) << text.substr(0, 40);
}

}  // namespace
