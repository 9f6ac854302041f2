/*
 * Holds the second registration step and the terms page. RegisterViewController owns an
 * HXRegisterView and acts as its delegate. A register tap runs isInputTextValide, then asks
 * UserManager to register with the name, the password and the phone number the previous step
 * passed to setTel. The reply comes back as UserRegister_Notification; on success the user is
 * stored, the avatar is uploaded and the stack is dismissed. The avatar button opens an action
 * sheet and then an image picker; the chosen image goes into the register view's avatar view and
 * is sent only after registration succeeds. RegisterTipController shows the bundled terms text,
 * decoded from GB18030, in a read-only text view.
 */
#include "Account/RegisterViewController.h"

#include "Account/AccountScreenSupport.h"
#include "Account/UserManager.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/TextHelpers.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "UIKit/ScrollView.h"
#include "UIKit/TextView.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/TipHandler.h"

namespace {

namespace support = AccountScreenSupport;

// The indices follow the order in which didClickToUpdateAvartar adds its buttons: take photo
// first, then album, with cancel third.
enum : long { kTakePhotoButton = 0, kChooseFromAlbumButton = 1 };

}  // namespace

RegisterViewController::RegisterViewController() {
    // Observed from creation; the handler holds `this`, and the observation, a member, ends with the screen.
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        UserRegister_Notification, nullptr,
        [this](const ns::Notification& notification) { handleRegisterNotification(notification); }));
}

RegisterViewController::~RegisterViewController() {
    // Clears the register view's delegate so it no longer refers back to a screen that is being
    // destroyed.
    if (registerView_) registerView_->setDelegate({});
}

void RegisterViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle("注册", *this);
    initNavigationBar();
    initRegisterView();
}

void RegisterViewController::initNavigationBar() {
    auto self = std::static_pointer_cast<RegisterViewController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backToPre", &RegisterViewController::backToPre}));
}

void RegisterViewController::initRegisterView() {
    const double n = navigationBarHeight();
    registerView_ = std::make_shared<HXRegisterView>(
        ui::Rect{0, n, ui::Screen::mainScreen().bounds().size.width, view()->bounds().size.height - n});
    // This screen receives the register view's taps.
    registerView_->setDelegate(std::static_pointer_cast<HXRegisterViewDelegate>(
        std::static_pointer_cast<RegisterViewController>(shared_from_this())));
    view()->addSubview(registerView_);
}

void RegisterViewController::backToPre() {
    if (auto stack = slideNavigationController()) stack->popViewControllerAnimated(true);
}

void RegisterViewController::dismiss() {
    if (auto stack = slideNavigationController()) stack->dismissViewControllerAnimated(true, {});
}

bool RegisterViewController::isInputTextValide() {
    // All three entries are read without blanks, so "ab c" and "abc" count as the same password.
    const std::string name = support::withoutBlanks(registerView_->emailTextfield()->text());
    const std::string password = support::withoutBlanks(registerView_->passwordTextField()->text());
    const std::string confirmation =
        support::withoutBlanks(registerView_->confirmPasswordTextField()->text());
    // The rules are checked in order, and only the first failing one shows its tip.
    if (name.empty()) {
        TipHandler::showTipOnlyTextWithNsstring("请输入用户名或邮箱");
        return false;
    }
    if (password.empty()) {
        TipHandler::showTipOnlyTextWithNsstring("请输入密码");
        return false;
    }
    if (confirmation.empty()) {
        TipHandler::showTipOnlyTextWithNsstring("请确认密码");
        return false;
    }
    if (confirmation != password) {
        TipHandler::showTipOnlyTextWithNsstring("两次密码不一致");
        return false;
    }
    return true;
}

void RegisterViewController::didClickToRegister(HXRegisterView& /*registerView*/) {
    if (!isInputTextValide()) return;
    // The texts are sent as typed, blanks included, together with the phone number from the
    // previous step.
    UserManager::shareManager()->registerWithUserName(registerView_->emailTextfield()->text(),
                                                      registerView_->passwordTextField()->text(), tel_);
}

void RegisterViewController::uploadArvartar() {
    // Sends whatever image the avatar view holds at the moment of the call.
    UserManager::shareManager()->uploadAvatar(registerView_->avartarImageView()->image());
}

void RegisterViewController::handleRegisterNotification(const ns::Notification& notification) {
    // Status 200 without a result is a reply that could not be read: nothing is stored.
    if (support::showFailure(support::resultOf(notification), "注册失败")) return;
    // The user from the reply is stored before the avatar upload and before the stack is
    // dismissed.
    UserManager::shareManager()->updateUser(notification.userInfo[furtherKey_UserData].objectAs<User>());
    TipHandler::showTipOnlyTextWithNsstring("注册成功");
    uploadArvartar();
    // Dismisses the stack, rather than popping back one step as backToPre does.
    dismiss();
}

// --- The avatar

void RegisterViewController::didClickToUpdateAvartar(HXRegisterView& /*registerView*/) {
    auto sheet = std::make_shared<ui::ActionSheet>();
    sheet->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(
        std::static_pointer_cast<RegisterViewController>(shared_from_this())));
    sheet->addButtonWithTitle("拍照");
    sheet->addButtonWithTitle("从相册选取");
    // Cancel is the third button added, index 2, and that index is kept as the sheet's cancel
    // index.
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle("取消"));
    sheet->showInView(view());
}

void RegisterViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& actionSheet, long buttonIndex) {
    if (buttonIndex == actionSheet.cancelButtonIndex()) return;
    // Any index other than the two choices does nothing.
    if (buttonIndex != kTakePhotoButton && buttonIndex != kChooseFromAlbumButton) return;
    auto picker = std::make_shared<ui::ImagePickerController>();
    // Take photo falls back to the photo library when no camera is available.
    const bool camera = buttonIndex == kTakePhotoButton && ui::ImagePickerController::isSourceTypeAvailable(
                                                               ui::UIImagePickerControllerSourceTypeCamera);
    picker->setSourceType(camera ? ui::UIImagePickerControllerSourceTypeCamera
                                 : ui::UIImagePickerControllerSourceTypePhotoLibrary);
    auto self = std::static_pointer_cast<RegisterViewController>(shared_from_this());
    picker->setDelegate(std::static_pointer_cast<ui::ImagePickerControllerDelegate>(self));
    // Editing is on, so the edited crop is preferred below.
    picker->setAllowsEditing(true);
    if (auto stack = slideNavigationController()) stack->presentViewController(picker, true, {});
}

void RegisterViewController::imagePickerController(ui::ImagePickerController& picker,
                                                   const ui::ImagePickerInfo& info) {
    // The picker is closed first, whatever it returned.
    picker.dismissViewControllerAnimated(true, {});
    auto picture = info[ui::UIImagePickerControllerEditedImage];
    // Without an edited image the original is used; with neither, the avatar view gets no image.
    if (!picture) picture = info[ui::UIImagePickerControllerOriginalImage];
    registerView_->avartarImageView()->setImage(picture);
}

void RegisterViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true, {});
}

// --- Terms page

std::string RegisterTipController::tipText() {
    const auto path = ns::Bundle::main().pathForResource("tip", "txt");
    if (!path) return {};
    // Read as bytes and decoded from GB18030; a missing file, an unreadable file or a failed
    // decoding gives an empty page.
    const auto bytes = ns::FileManager::defaultManager().contentsAtPath(*path);
    if (!bytes) return {};
    return ns::stringFromGB18030(
               std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
        .value_or("");
}

void RegisterTipController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle("使用协议", *this);
    auto self = std::static_pointer_cast<RegisterTipController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backToPre", &RegisterTipController::backToPre}));

    const double n = navigationBarHeight();
    const double width = ui::Screen::mainScreen().bounds().size.width;
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, n, width, view()->bounds().size.height - n});
    scroll->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(scroll);
    // Margins of 19 on the left and 17 on the right: on a 320-wide screen, the text spans x 19 to
    // 303.
    auto text = std::make_shared<ui::TextView>(ui::Rect{19, 0, width - 36, scroll->bounds().size.height});
    text->setText(tipText());
    text->setFont(ui::Font::systemFontOfSize(13));
    text->setTextColor(UIColorHelper::colorWithHexString("0x222222"));
    text->setEditable(false);
    text->setScrollEnabled(true);
    text->setShowsVerticalScrollIndicator(false);
    // Leaves 5 points of space above the first line.
    text->setContentInset({5, 0, 0, 0});
    scroll->addSubview(text);
    // The content height is the text view's height as it is at this moment.
    scroll->setContentSize({width, text->contentSize().height});
}

void RegisterTipController::backToPre() {
    if (auto stack = slideNavigationController()) stack->popViewControllerAnimated(true);
}
