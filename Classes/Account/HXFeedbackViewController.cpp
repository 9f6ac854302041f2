/*
 * Builds the feedback form and sends it through the news manager, closing the screen once the
 * server has accepted it. Every control sits on bgView_, a full-width background button below the
 * navigation bar, so moving that one view moves the whole form; its y equal to
 * navigationBarHeight() means at rest, and anything lower means raised. viewDidLoad sets the title
 * and back item, builds the subviews, then observes Notification_Feedback. pressToCommit checks
 * both texts and hands them to the news manager. The answer arrives later as that notification,
 * and handleFeedbackResult then chooses between the thank-you tip followed by a delayed backToPre
 * and the failure tip.
 */
#include "Account/HXFeedbackViewController.h"

#include "Account/AccountScreenSupport.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Foundation/RunLoop.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Render/Font.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/ImageView.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "UIKit/Toolbar.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/TipHandler.h"

namespace {

namespace support = AccountScreenSupport;

// HelveticaNeue at the given point size; every text on the form uses it.
ui::FontPtr helvetica(double size) {
    return ui::Font::fontWithName("HelveticaNeue", size);
}

// An image view of the named picture in the given frame. It is used for the drawn boxes behind the
// entry and the text view, which are added afterwards so they lie on top.
std::shared_ptr<ui::ImageView> picture(const ui::Rect& frame, const char* name) {
    auto view = std::make_shared<ui::ImageView>(ui::Image::imageNamed(name));
    view->setFrame(frame);
    return view;
}

}  // namespace

HXFeedbackViewController::~HXFeedbackViewController() = default;

void HXFeedbackViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle("提提意见", *this);
    // shared_from_this needs the controller to be owned by a shared_ptr already, which holds by
    // the time viewDidLoad runs.
    auto self = std::static_pointer_cast<HXFeedbackViewController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backToPre", &HXFeedbackViewController::backToPre}));
    initSubviews();
    // bindWeak skips the handler once the screen is gone, so the observation never keeps the
    // controller alive.
    std::weak_ptr<HXFeedbackViewController> weak = self;
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        Notification_Feedback, nullptr, ns::bindWeak(weak, &HXFeedbackViewController::handleFeedbackResult)));
}

void HXFeedbackViewController::initSubviews() {
    auto self = std::static_pointer_cast<HXFeedbackViewController>(shared_from_this());
    // The button starts at the navigation bar but takes the view's whole height, so it reaches
    // past the bottom. When it is raised by kRaise, no gap opens at the bottom: with a 64-point
    // bar it goes to y -38.
    bgView_ =
        support::backgroundButton({0, navigationBarHeight(), ui::Screen::mainScreen().bounds().size.width,
                                   view()->bounds().size.height});
    bgView_->setAdjustsImageWhenHighlighted(false);
    // A tap on any free part of the form closes the keyboard and lowers the form.
    bgView_->addTarget(self, "endEdit", &HXFeedbackViewController::endEdit, ui::UIControlEventTouchUpInside);
    view()->addSubview(bgView_);

    bgView_->addSubview(support::label({24, 14, 270, 16}, "您的意见是我们前进的动力！", helvetica(15),
                                       UIColorHelper::colorWithHexString("0x222222")));
    bgView_->addSubview(support::label({24, 43, 270, 14}, "联系方式（Email或者QQ号）", helvetica(13),
                                       UIColorHelper::colorWithHexString("0x555555")));
    bgView_->addSubview(picture({24, 68, 270, 25}, "feedback_email_bg"));
    // The field is inset 3 points on each side of the 270-point box drawn behind it (27–291 inside
    // 24–294).
    emailField_ = std::make_shared<ui::TextField>(ui::Rect{27, 68, 264, 25});
    emailField_->setBorderStyle(ui::UITextBorderStyleNone);
    emailField_->setReturnKeyType(ui::UIReturnKeyDone);
    emailField_->setFont(helvetica(12));
    emailField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    // The Done key fires EditingDidEndOnExit, which textFieldEditDone uses to move on to the
    // opinion.
    emailField_->addTarget(self, "textFieldEditDone:", &HXFeedbackViewController::textFieldEditDone,
                           ui::UIControlEventEditingDidEndOnExit);
    bgView_->addSubview(emailField_);

    bgView_->addSubview(support::label({24, 109, 270, 14}, "您的意见", helvetica(13),
                                       UIColorHelper::colorWithHexString("0x555555")));
    bgView_->addSubview(picture({24, 139, 270, 176}, "feedback_text_bg"));
    // Placed exactly over feedback_text_bg with a clear background, so the drawn box shows
    // through.
    contentTextView_ = std::make_shared<ui::TextView>(ui::Rect{24, 139, 270, 176});
    contentTextView_->setBackgroundColor(ui::Color::clearColor());
    contentTextView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
    auto toolbar = std::make_shared<ui::Toolbar>();
    toolbar->setBarStyle(ui::UIBarStyleDefault);
    // The item's action holds the screen only weakly, so the toolbar kept by the text view does
    // not keep the controller alive.
    auto done = std::make_shared<ui::BarButtonItem>("完成", ui::UIBarButtonItemStyleBordered, self, "endEdit",
                                                    [weak = std::weak_ptr(self)](ui::BarButtonItem&) {
                                                        if (auto screen = weak.lock()) screen->endEdit();
                                                    });
    done->setWidth(70);
    // The flexible space pushes "完成" to the right edge.
    toolbar->setItems({std::make_shared<ui::BarButtonItem>(ui::UIBarButtonSystemItemFlexibleSpace), done});
    toolbar->sizeToFit();
    contentTextView_->setInputAccessoryView(toolbar);
    bgView_->addSubview(contentTextView_);

    sendButton_ = support::pictureButton({24, 332, 125, 28}, "feedback_send");
    sendButton_->addTarget(self, "pressToCommit", &HXFeedbackViewController::pressToCommit,
                           ui::UIControlEventTouchUpInside);
    bgView_->addSubview(sendButton_);
}

void HXFeedbackViewController::backToPre() {
    // Closing the keyboard and lowering the form before the pop keeps the screen from leaving in a
    // raised state.
    endEdit();
    if (auto stack = slideNavigationController()) stack->popViewControllerAnimated(true);
}

void HXFeedbackViewController::textFieldEditDone(ui::Control& sender) {
    // Only the contact field hands focus on; the opinion then starts editing, which raises the
    // form.
    if (&sender == emailField_.get()) contentTextView_->becomeFirstResponder();
}

// beginEdit is empty, so the form stays in place while the contact at the top is edited.
void HXFeedbackViewController::textFieldDidBeginEditing(ui::TextField& /*textField*/) {
    beginEdit();
}

void HXFeedbackViewController::textViewDidBeginEditing(ui::TextView& /*textView*/) {
    beginTextViewEdit();
}

void HXFeedbackViewController::beginTextViewEdit() {
    // The form is raised only from its resting y, so a second begin while already raised does
    // nothing. With a 64-point bar it goes to 64 - 102 = -38.
    if (bgView_->frame().origin.y == navigationBarHeight())
        support::animateToY(*bgView_, navigationBarHeight() - kRaise, kEditAnimationDuration);
}

void HXFeedbackViewController::endEdit() {
    // Only a raised form (y below the bar height) is animated back; the keyboard is forced closed
    // in every case.
    if (bgView_->frame().origin.y < navigationBarHeight())
        support::animateToY(*bgView_, navigationBarHeight(), kEditAnimationDuration);
    view()->endEditing(true);
}

void HXFeedbackViewController::pressToCommit() {
    // A text made only of blanks counts as empty. The contact is checked first, so with both empty
    // only its tip shows.
    if (support::withoutBlanks(emailField_->text()).empty()) {
        TipHandler::showTipOnlyTextWithNsstring(std::string("请输入Email或者QQ号"));
        return;
    }
    if (support::withoutBlanks(contentTextView_->text()).empty()) {
        TipHandler::showTipOnlyTextWithNsstring(std::string("请输入您的意见或建议"));
        return;
    }
    endEdit();
    // Without a news manager nothing is sent and no tip appears; the form stays as typed.
    if (auto news = newsManagerOf(*CoreDunMar::sharedCore()))
        news->addFeedback(emailField_->text(), contentTextView_->text());
}

// Runs for each Notification_Feedback posted while the screen lives. A failure leaves both texts
// in place so the user can press send again.
void HXFeedbackViewController::handleFeedbackResult(const ns::Notification& notification) {
    // Sent only when the server took it: status 200 and a reply that reads as a success.
    if (support::resultOf(notification).isSuccess())
        commitFeedbackSuccess();
    else
        commitFeedbackFail();
}

void HXFeedbackViewController::commitFeedbackSuccess() {
    TipHandler::showTipOnlyTextWithNsstring(std::string("提交成功，感谢您的支持"));
    std::weak_ptr<HXFeedbackViewController> weak =
        std::static_pointer_cast<HXFeedbackViewController>(shared_from_this());
    // After kCloseDelay (0.5 s) the screen pops itself; if it is already gone by then, bindWeak
    // drops the call.
    ns::performAfter(shared_from_this(), "backToPre", ns::Value(), kCloseDelay,
                     ns::bindWeak(weak, &HXFeedbackViewController::backToPre));
}

void HXFeedbackViewController::commitFeedbackFail() {
    TipHandler::showTipOnlyTextWithNsstring(std::string("提交失败，请稍后再试"));
}
