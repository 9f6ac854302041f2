/*
 * The profile editing screen: eight labelled rows in a scroll view, filled from the logged-in
 * user, with each row bound to one User field through kRowFields. Done on a row moves to the next
 * row's field; on the last row it ends editing and scrolls back. Starting to edit a row outside
 * the visible part scrolls it into view. Submit builds a new User from the non-empty fields and
 * hands it to the user manager. The upload notification, observed from viewDidLoad, toasts the
 * outcome and pops the screen on success.
 */
#include "Account/EditUserInfoController.h"

#include "Account/AccountScreenSupport.h"
#include "Account/UserManager.h"
#include "Foundation/BindWeak.h"
#include "Render/Font.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/ImageView.h"
#include "UIKit/NavigationItem.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/TipHandler.h"

namespace {

namespace support = AccountScreenSupport;

// Each row's field of the record, in row order.
using Getter = const User::Text& (User::*)() const;
using Setter = void (User::*)(User::Text);
// One getter and setter pair per row. The table's eight entries must follow the order of
// titleArray_ and placeHolderArray_, because rows are matched to fields by index only.
struct RowField {
    Getter get;
    Setter set;
};
const RowField kRowFields[] = {
    {&User::userName, &User::setUserName}, {&User::gender, &User::setGender},     {&User::age, &User::setAge},
    {&User::city, &User::setCity},         {&User::lastName, &User::setLastName}, {&User::job, &User::setJob},
    {&User::email, &User::setEmail},       {&User::sign, &User::setSign},
};

// The room left above the keyboard: the scroll view's height less 250 points.
constexpr double kKeyboardAllowance = 250;
constexpr double kRowWidth = 320;

}  // namespace

// A fixed layout: the background picture centred in the bounds, the title at x 31, and the field
// from x 70, 225 points wide, starting one point above the top and as tall as the row.
EditView::EditView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clearColor());
    auto background = std::make_shared<ui::ImageView>(bounds());
    background->setImage(ui::Image::imageNamed("user_input_bg"));
    background->setContentMode(ui::UIViewContentModeCenter);
    addSubview(background);
    titleLabel_ = support::label({31, 13, 26, 13}, "", ui::Font::systemFontOfSize(13),
                                 UIColorHelper::colorWithHex(0x666666));
    addSubview(titleLabel_);
    textField_ = std::make_shared<ui::TextField>(ui::Rect{70, -1, 225, bounds().size.height});
    textField_->setFont(ui::Font::systemFontOfSize(13));
    textField_->setBorderStyle(ui::UITextBorderStyleNone);
    textField_->setTextColor(UIColorHelper::colorWithHex(0x222222));
    addSubview(textField_);
}

// The field's delegate is emptied when the row is destroyed.
EditView::~EditView() {
    textField_->setDelegate({});
}

void EditView::setTitle(const std::string& title) {
    titleLabel_->setText(title);
}

void EditView::setPlaceHolder(const std::string& placeholder) {
    textField_->setPlaceholder(placeholder);
}

// Eight titles and placeholders in kRowFields' order; the email row shows 未绑定 as its placeholder.
EditUserInfoController::EditUserInfoController()
    : titleArray_{"昵称", "性别", "年龄", "地区", "姓氏", "职业", "邮箱", "签名"},
      placeHolderArray_{"请填写...", "请填写...", "请填写...", "请填写...",
                        "请填写...", "请填写...", "未绑定",    "一句话表达你的个性吧..."} {}

EditUserInfoController::~EditUserInfoController() = default;

// The observation is stored in observations_ and bound weakly, so it does not keep the screen
// alive. initSubviews must run before fillTextfiled, because filling writes into the rows' fields.
void EditUserInfoController::viewDidLoad() {
    HXViewController::viewDidLoad();
    HXSetNavigationTitle("修改个人资料", *this);
    view()->setBackgroundColor(ui::Color::whiteColor());
    std::weak_ptr<EditUserInfoController> weak =
        std::static_pointer_cast<EditUserInfoController>(shared_from_this());
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        UserUploadInfo_Notification, nullptr,
        ns::bindWeak(weak, &EditUserInfoController::handleUploadUseInfoNotification)));
    initSubviews();
    fillTextfiled();
}

// Both bar buttons target this screen. The submit title is recoloured only when the item wraps a
// custom button.
void EditUserInfoController::initNavigationBar() {
    auto self = std::static_pointer_cast<EditUserInfoController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backToPre", &EditUserInfoController::backToPre}));
    auto submit = UIBarButtonItemHelpers::rightBarButtonItemWithTitle(
        "提交", {self, "commitUserInfo", &EditUserInfoController::commitUserInfo});
    if (auto button = UIBarButtonItemHelpers::customButton(*submit))
        button->setTitleColor(UIColorHelper::colorWithHex(kSubmitTitleColor), ui::UIControlStateNormal);
    navigationItem()->setRightBarButtonItem(submit);
}

void EditUserInfoController::initSubviews() {
    initNavigationBar();
    auto self = std::static_pointer_cast<EditUserInfoController>(shared_from_this());
    // The scroll view fills the whole view below the navigation bar.
    const double n = navigationBarHeight();
    contentScrollView_ = std::make_shared<ui::ScrollView>(
        ui::Rect{0, n, view()->bounds().size.width, view()->bounds().size.height - n});
    view()->addSubview(contentScrollView_);
    const double height = contentScrollView_->bounds().size.height;
    for (std::size_t i = 0; i < titleArray_.size(); ++i) {
        // Row i sits at kRowTop + i × kRowPitch in the scroll view's content.
        auto row = std::make_shared<EditView>(ui::Rect{0, kRowTop + i * kRowPitch, kRowWidth, kRowHeight});
        row->setTitle(titleArray_[i]);
        row->setPlaceHolder(placeHolderArray_[i]);
        // Each field reports to this screen both as its delegate, when editing begins, and through
        // didEndEditTextField when the return key is pressed.
        row->textField()->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
        row->textField()->setReturnKeyType(ui::UIReturnKeyDone);
        row->textField()->addTarget(self,
                                    "didEndEditTextField:", &EditUserInfoController::didEndEditTextField,
                                    ui::UIControlEventEditingDidEndOnExit);
        contentScrollView_->addSubview(row);
        editViewArray_.push_back(row);
    }
    firstEditView_ = editViewArray_.front();
    // The part of the content counted as lying above the keyboard. A 500-point scroll view leaves
    // 250 points, and a row not wholly inside that part is scrolled to when it starts editing.
    visibleRect_ = {0, 0, kRowWidth, height - kKeyboardAllowance};
    // 54: the bottom of the first row.
    contentScrollView_->setContentSize({contentScrollView_->bounds().size.width, 2 * height - 54});
    contentScrollView_->setScrollEnabled(false);
}

// A row is filled only when a user exists and its field holds non-empty text; otherwise the
// placeholder shows.
void EditUserInfoController::fillTextfiled() {
    const UserPtr user = UserManager::shareManager()->user();
    for (std::size_t i = 0; i < editViewArray_.size(); ++i) {
        const User::Text value = user ? ((*user).*kRowFields[i].get)() : std::nullopt;
        if (value && !value->empty()) editViewArray_[i]->textField()->setText(*value);
    }
}

// The new user carries only the fields that have text. An emptied field is left unset rather than
// set to an empty string.
UserPtr EditUserInfoController::generateUser() const {
    auto user = std::make_shared<User>();
    for (std::size_t i = 0; i < editViewArray_.size(); ++i) {
        const std::string& text = editViewArray_[i]->textField()->text();
        if (!text.empty()) ((*user).*kRowFields[i].set)(text);
    }
    return user;
}

void EditUserInfoController::commitUserInfo() {
    UserManager::shareManager()->uploadUserInfo(generateUser());
}

void EditUserInfoController::backToPre() {
    if (auto stack = slideNavigationController()) stack->popViewControllerAnimated(true);
}

// Finds the row by the field's address, answering -1 for a field that is not one of the rows.
long EditUserInfoController::rowOfField(const ui::TextField& field) const {
    for (std::size_t i = 0; i < editViewArray_.size(); ++i)
        if (editViewArray_[i]->textField().get() == &field) return static_cast<long>(i);
    return -1;
}

// Scrolling turns on for any field. The offset places the row half the visible height below the
// first row's position: with the first row at y 10, the row at 400 and a visible height of 250,
// the offset is 400 − 10 − 125 = 265.
void EditUserInfoController::textFieldDidBeginEditing(ui::TextField& textField) {
    contentScrollView_->setScrollEnabled(true);
    const long row = rowOfField(textField);
    auto first = firstEditView_.lock();
    if (row < 0 || !first) return;
    const ui::Rect rowFrame = editViewArray_[row]->frame();
    if (ui::RectContainsRect(visibleRect_, rowFrame)) return;
    const double offset = rowFrame.origin.y - first->frame().origin.y - visibleRect_.size.height / 2;
    contentScrollView_->setContentOffset({0, offset}, true);
}

// The return key on any row but the last moves the keyboard to the next row. On the last row, or
// for an unknown field, editing ends.
void EditUserInfoController::didEndEditTextField(ui::Control& sender) {
    const long row = rowOfField(static_cast<ui::TextField&>(sender));
    if (row >= 0 && row + 1 < static_cast<long>(editViewArray_.size()))
        editViewArray_[row + 1]->textField()->becomeFirstResponder();
    else
        endEdit();
}

// Ends editing anywhere in the view, scrolls back to the top and turns scrolling off again,
// undoing what textFieldDidBeginEditing turned on.
void EditUserInfoController::endEdit() {
    view()->endEditing(true);
    contentScrollView_->setContentOffset({0, 0}, true);
    contentScrollView_->setScrollEnabled(false);
}

// Only status 200 with data_correct reaches the success toast and the pop; a refused reply shows
// 修改失败 and the screen stays.
void EditUserInfoController::handleUploadUseInfoNotification(const ns::Notification& notification) {
    // Status 200 without a result is a reply that could not be read: nothing is stored.
    if (support::showFailure(support::resultOf(notification), "修改失败")) return;
    TipHandler::showTipOnlyTextWithNsstring(std::string("修改成功"));
    backToPre();
}
