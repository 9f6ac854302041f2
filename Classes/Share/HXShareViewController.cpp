/*
 * Runs the share edit screen. The factory stores the service type and message and subscribes to
 * keyboard, login, share and logout notifications; viewDidLoad then builds the text view, counter
 * and spinner and prefills the text. Every edit recounts through availableNumberToInput, which
 * enables the right bar item; setRightItemSending points that item at send or at login. send hands
 * the message to the share engine, or for the microblog to HXWBShareService or a login. The
 * type-filtered notification handlers stop the spinner, toast the outcome, then close the screen
 * or start a new login. Observers hold the screen weakly; delayed follow-ups hold it strongly
 * until they run.
 */
#include "Share/HXShareViewController.h"

#include <cmath>

#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"
#include "Render/Font.h"
#include "Render/Image.h"
#include "Share/HXShareEngine.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXShareServiceType.h"
#include "Share/HXWBShareService.h"
#include "Share/WeiboManager.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/Device.h"
#include "UIKit/ImageView.h"
#include "UIKit/Keyboard.h"
#include "UIKit/Label.h"
#include "UIKit/Layer.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"

namespace {

// Limits on the weighted count from calculateTextNumber, chosen by maxNumberToInput.
constexpr long kQZoneLimit = 65;
constexpr long kDefaultLimit = 140;
// One second after a successful share the screen closes; a revoked authorisation logs in again as late, so
// the toast can be read first.
constexpr double kFollowUpDelay = 1.0;

const ui::Color kEnabledTitleColor = UIColorHelper::colorWithHex(0xF84C4B);
const ui::Color kCounterColor = UIColorHelper::colorWithHex(0xA6ACBB);
const ui::Color kCounterOverColor = UIColorHelper::colorWithHex(0xF10F0F);

// The screen mode's pixel size must match exactly. Any other size takes the other heights, both
// here and in keyboardWillShow.
bool isTallScreen() {
    const ui::Size pixels = ui::Screen::mainScreen().currentMode().size;
    return pixels.width == 640 && pixels.height == 1136;
}

}  // namespace

HXShareViewController::HXShareViewController() = default;

// On teardown the screen posts its end notice and clears the microblog service's state, whatever
// became of the share.
HXShareViewController::~HXShareViewController() {
    auto& center = ns::NotificationCenter::defaultCenter();
    center.post(ShareWeibo_Notification);
    HXWBShareService::service()->clear();
}

std::shared_ptr<HXShareViewController> HXShareViewController::self() {
    return std::static_pointer_cast<HXShareViewController>(shared_from_this());
}

std::shared_ptr<HXShareViewController> HXShareViewController::initWithServiceType(
    int serviceType, const HXShareMessagePtr& shareMessage) {
    // The screen is made through make_shared before observeNotifications runs, because self()
    // relies on shared_from_this, which needs an owning shared_ptr.
    auto screen = std::make_shared<HXShareViewController>();
    screen->serviceType_ = serviceType;
    screen->shareMessage_ = shareMessage;
    screen->presented_ = true;
    // With no service for the type, or no info, the name stays empty and the title is the prefix
    // alone.
    auto service = HXShareEngine::defaultEngine().serviceForServiceType(serviceType);
    auto info = service ? service->serviceInfo() : nullptr;
    screen->serviceName_ = info ? info->serviceName() : std::string();
    screen->navigationTitle_ = "分享至" + screen->serviceName_;
    screen->observeNotifications();
    return screen;
}

std::shared_ptr<HXShareViewController> HXShareViewController::initWithTitle(const std::string& title,
                                                                            int serviceType) {
    auto screen = initWithServiceType(serviceType, HXShareMessage::message());
    screen->navigationTitle_ = title;
    // A pushed screen is not presented, which switches the right item to its other title.
    screen->presented_ = false;
    return screen;
}

void HXShareViewController::observeNotifications() {
    // Every observer keeps only a weak pointer, so the center never keeps the screen alive. A
    // notice arriving after the screen is gone does nothing.
    std::weak_ptr<HXShareViewController> weak = self();
    auto& center = ns::NotificationCenter::defaultCenter();
    auto observe = [&](const char* name, void (HXShareViewController::*handler)(const ns::Notification&)) {
        observations_.push_back(
            center.observe(name, nullptr, [weak, handler](const ns::Notification& notification) {
                if (auto screen = weak.lock()) ((*screen).*handler)(notification);
            }));
    };
    observe(ui::UIKeyboardWillShowNotification, &HXShareViewController::keyboardWillShow);
    observe(HXShareServiceDidLoginNotification, &HXShareViewController::didLogin);
    // Failure and cancel share one handler; the flag decides whether a failure toast appears.
    observations_.push_back(center.observe(HXShareServiceDidFailToLoginNotification, nullptr,
                                           [weak](const ns::Notification& notification) {
                                               if (auto screen = weak.lock())
                                                   screen->didFailOrCancelLogin(notification, true);
                                           }));
    observations_.push_back(center.observe(HXShareServiceDidCancelLoginNotification, nullptr,
                                           [weak](const ns::Notification& notification) {
                                               if (auto screen = weak.lock())
                                                   screen->didFailOrCancelLogin(notification, false);
                                           }));
    observe(HXShareServiceDidShareMessageNotification, &HXShareViewController::didShare);
    observe(HXShareServiceDidFailToShareMessageNotification, &HXShareViewController::didFailToShare);
    // This observer is not filtered by type: every microblog logout notice reaches didLogOutWeibo.
    observations_.push_back(center.observe(WeiboManagerDidGetLoginOutNotification, nullptr,
                                           ns::bindWeak(weak, &HXShareViewController::didLogOutWeibo)));
}

void HXShareViewController::viewDidLoad() {
    // Inside a platform navigation controller the screen uses that bar instead of its own.
    if (navigationController()) setHasNavigationBar(false);
    HXViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(UIColorHelper::colorWithHex(0xF9F8F9));

    const double top = navigationBarHeight() + 20;
    // The text view sits 20 points below the bar. Its first height depends on the screen size, and
    // keyboardWillShow changes it again.
    textView_ = std::make_shared<ui::TextView>(ui::Rect{20, top, 280, isTallScreen() ? 111.0 : 185.0});
    textView_->setBackgroundColor(UIColorHelper::colorWithHexString("0xffffff"));
    textView_->layer()->setBorderWidth(0.5);
    textView_->layer()->setBorderColor(UIColorHelper::colorWithHexString("0xd3d3d3"));
    textView_->setFont(ui::Font::fontWithName("HelveticaNeue", 15));
    textView_->setTextColor(UIColorHelper::colorWithHexString("0x333333"));
    // "Not ascending" means the system version is 7.0 or later; only then is the inset set.
    if (ns::compareVersions(ui::Device::currentDevice().systemVersion(), "7.0") != ns::NSOrderedAscending)
        textView_->setTextContainerInset({3, 2, 3, 3});
    // The screen is its own text view delegate, so each edit reaches textViewDidChange.
    textView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));
    root->addSubview(textView_);

    const ui::Rect text = textView_->frame();
    numberLimitation_ =
        std::make_shared<ui::Label>(ui::Rect{root->frame().size.width - 60 - 20, text.maxY(), 60, 50});
    numberLimitation_->setBackgroundColor(ui::Color::clearColor());
    numberLimitation_->setTextAlignment(ui::NSTextAlignmentRight);
    numberLimitation_->setBaselineAdjustment(ui::UIBaselineAdjustmentAlignBaselines);
    numberLimitation_->setFont(ui::Font::fontWithName("HelveticaNeue", 16));
    numberLimitation_->setTextColor(kCounterColor);
    root->addSubview(numberLimitation_);

    indicatorView_ = std::make_shared<ui::ActivityIndicatorView>(ui::UIActivityIndicatorViewStyleGray);
    // The spinner is centred on the text view and hides while stopped, so it shows only between
    // send and an outcome.
    indicatorView_->setCenter(textView_->center());
    indicatorView_->setHidesWhenStopped(true);
    indicatorView_->stopAnimating();
    root->addSubview(indicatorView_);

    std::weak_ptr<HXShareViewController> weak = self();
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        UIBarButtonItemHelpers::Target(self(), "dismissSelf", &HXShareViewController::dismissSelf)));
    // Asking for validity may log an expired account out; the logout notice then starts a new login.
    setRightItemSending(HXShareEngine::defaultEngine().isValidForServiceType(serviceType_));
    HXSetNavigationTitle(navigationTitle_, *this);

    // The text is prefilled and the cursor put at its end. The range is counted in UTF-16 units,
    // hence utf16Length rather than the byte size.
    textView_->setText(textContent());
    textView_->setSelectedRange({ns::utf16Length(textView_->text()), 0});
    textView_->becomeFirstResponder();
    // The first count runs after the prefill, so the counter and the right item match the initial
    // text.
    availableNumberToInput();
}

void HXShareViewController::addMark(const char* imageName, double x) {
    // Marks sit at a fixed height under the bar, whatever the text view's current height.
    auto mark = std::make_shared<ui::ImageView>(ui::Rect{x, navigationBarHeight() + 131, 15, 15});
    mark->setImage(ui::Image::imageNamed(imageName));
    view()->addSubview(mark);
}

void HXShareViewController::addLinkUrlMark() {
    addMark("link_640.png", 243);
}

void HXShareViewController::addImageUrlMark() {
    addMark("pic_640.png", 215);
}

void HXShareViewController::setRightItemSending(bool sends) {
    // The title depends only on presented_. The target differs: send when authorised, login
    // otherwise.
    const std::string title = presented_ ? "分享" : "发送";
    auto item =
        sends ? UIBarButtonItemHelpers::rightBarButtonItemWithTitle(
                    title, UIBarButtonItemHelpers::Target(self(), "send", &HXShareViewController::send))
              : UIBarButtonItemHelpers::rightBarButtonItemWithTitle(
                    title, UIBarButtonItemHelpers::Target(self(), "login", &HXShareViewController::login));
    navigationItem()->setRightBarButtonItem(item);
}

void HXShareViewController::setRightItemEnabled(bool enabled) {
    const auto& item = navigationItem()->rightBarButtonItem();
    // Before viewDidLoad has set an item there is nothing to enable.
    if (!item) return;
    item->setEnabled(enabled);
    // When the item wraps a custom button, that button is enabled too and its title turns the
    // accent colour or gray.
    if (auto button = UIBarButtonItemHelpers::customButton(*item)) {
        button->setEnabled(enabled);
        button->setTitleColor(enabled ? kEnabledTitleColor : ui::Color::grayColor(),
                              ui::UIControlStateNormal);
    }
}

// Walks the UTF-8 bytes once. For example, "ab 中" gives ascii 2, blank 1 and other 1, so ceil(3 /
// 2) + 1 = 3. A four-byte character adds 2, and "   " returns 0.
long HXShareViewController::calculateTextNumber(std::string_view text) {
    long ascii = 0;
    long blank = 0;
    long other = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            (lead == ' ' || lead == '\t' ? blank : ascii) += 1;
            ++i;
            continue;
        }
        // Counted in UTF-16 units: a character outside the basic plane is two.
        std::size_t length = 1;
        // The sequence length comes from the lead byte alone. A byte in 0x80–0xBF met as a lead
        // counts as a one-byte, one-unit character.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        other += length == 4 ? 2 : 1;
        i += length;
    }
    // Text of only blanks, or no text at all, weighs nothing and so leaves the full limit.
    if (ascii == 0 && other == 0) return 0;
    return static_cast<long>(std::ceil(static_cast<double>(ascii + blank) / 2.0)) + other;
}

long HXShareViewController::maxNumberToInput() const {
    return serviceType_ == HXShareServiceTypeQZone ? kQZoneLimit : kDefaultLimit;
}

std::string HXShareViewController::shareContent() const {
    std::string content = textView_ ? textView_->text() : std::string();
    const auto& link = shareMessage_ ? shareMessage_->linkUrl() : std::nullopt;
    // QZone drops the links entirely, and the second link is added only after the first. For
    // example, text "hi" with links A and B gives "hi A B".
    if (link && serviceType_ != HXShareServiceTypeQZone) {
        content += " " + *link;
        if (const auto& second = shareMessage_->linkUrl2()) content += " " + *second;
    }
    return content;
}

std::string HXShareViewController::textContent() const {
    std::string text;
    if (!shareMessage_) return text;
    if (const auto& passage = shareMessage_->articleCopyText()) text += *passage;
    // For example, passage P and title T give "P【T】"; either part may be absent.
    if (const auto& title = shareMessage_->title()) text += "【" + *title + "】";
    return text;
}

long HXShareViewController::availableNumberToInput() {
    const long limit = maxNumberToInput();
    const long remaining = limit - calculateTextNumber(shareContent());
    // Sendable means within the limit and of non-zero weight. With limit 140, a weight of 150
    // leaves -10 (red counter, item disabled). An empty or blanks-only content leaves 140, which
    // is also disabled.
    const bool sendable = remaining >= 0 && remaining != limit;
    setRightItemEnabled(sendable);
    if (numberLimitation_) numberLimitation_->setTextColor(sendable ? kCounterColor : kCounterOverColor);
    // An empty text view disables the item even when the links alone give a weight; the counter
    // colour still follows the count.
    if (textView_ && textView_->text().empty()) setRightItemEnabled(false);
    // The counter shows the signed remainder, which send parses back to check the limit.
    if (numberLimitation_) numberLimitation_->setText(std::to_string(remaining));
    return remaining;
}

void HXShareViewController::textViewDidChange(ui::TextView& /*textView*/) {
    availableNumberToInput();
}

void HXShareViewController::toast(const std::optional<std::string>& text) {
    HXShareServiceHandler::showMessage(text);
}

void HXShareViewController::send() {
    // Opened without a message there is nothing to carry the text: nothing is sent.
    if (!shareMessage_) return;
    // The item made after a login starts enabled without a recount, so the count is checked here too.
    if (numberLimitation_ && ns::Value(numberLimitation_->text()).intValue() < 0) {
        toast(std::string("字数超出限制"));
        return;
    }
    // The spinner, the closed keyboard and the disabled item stay until a share or login notice
    // reverses them.
    indicatorView_->startAnimating();
    view()->endEditing(true);
    setRightItemEnabled(false);
    // The message takes the published text, links appended, before any service reads it.
    shareMessage_->setContent(shareContent());
    auto& engine = HXShareEngine::defaultEngine();
    // The engine is told which screen to present login or share UI from, for this type.
    engine.setRootViewController(self(), serviceType_);
    if (serviceType_ != HXShareServiceTypeWB) {
        engine.shareMessage(shareMessage_, serviceType_);
        return;
    }
    // The microblog skips the engine's share and goes straight through HXWBShareService. It logs
    // in first when WeiboManager's authorisation isn't valid.
    if (WeiboManager::shareWeiboManager()->isAuthValid())
        HXWBShareService::service()->shareMessageInApp(shareMessage_);
    else
        login();
}

void HXShareViewController::login() {
    // The view is touched only when loaded, so calling login never forces it to load.
    if (isViewLoaded()) view()->endEditing(true);
    if (indicatorView_) indicatorView_->stopAnimating();
    auto& engine = HXShareEngine::defaultEngine();
    engine.setRootViewController(self(), serviceType_);
    engine.loginForServiceType(serviceType_);
}

// Works like login but leaves the keyboard and spinner as they are; the revoke path in
// didFailToShare uses it.
void HXShareViewController::startNewLogin() {
    auto& engine = HXShareEngine::defaultEngine();
    engine.setRootViewController(self(), serviceType_);
    engine.loginForServiceType(serviceType_);
}

void HXShareViewController::dismissSelf() {
    auto stack = slideNavigationController();
    // On a stack with at least one screen beneath it, the screen pops; otherwise it was presented
    // and is dismissed.
    if (stack && stack->viewControllers().size() >= 2)
        stack->popViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

bool HXShareViewController::isOwnType(const ns::Notification& notification) const {
    // Each login and share notice names a service type, and a screen reacts only to its own.
    return HXShareServiceHandler::serviceTypeForNotification(notification) == serviceType_;
}

void HXShareViewController::didLogin(const ns::Notification& notification) {
    if (!isOwnType(notification)) return;
    // The item now sends. The counter is not recomputed here.
    setRightItemSending(true);
    if (indicatorView_) indicatorView_->stopAnimating();
    toast(std::string("绑定成功"));
    if (textView_) textView_->becomeFirstResponder();
}

void HXShareViewController::didFailOrCancelLogin(const ns::Notification& notification, bool failed) {
    if (!isOwnType(notification)) return;
    setRightItemSending(false);
    if (indicatorView_) indicatorView_->stopAnimating();
    // A failed or cancelled login also logs the service out, so the service does not count as
    // valid until a new login.
    HXShareEngine::defaultEngine().logoutForServiceType(serviceType_);
    if (failed) toast(std::string("登录失败"));
}

void HXShareViewController::didShare(const ns::Notification& notification) {
    if (!isOwnType(notification)) return;
    if (indicatorView_) indicatorView_->stopAnimating();
    setRightItemEnabled(true);
    toast(shareSuccessDescription());
    auto screen = self();
    // The block holds the screen strongly, so it stays alive for the delayed dismissal even if
    // nothing else holds it.
    dispatch::Queue::main()->after(kFollowUpDelay, [screen] { screen->dismissSelf(); });
}

void HXShareViewController::didFailToShare(const ns::Notification& notification) {
    if (!isOwnType(notification)) return;
    if (indicatorView_) indicatorView_->stopAnimating();
    setRightItemEnabled(true);
    const ns::Value payload = HXShareServiceHandler::userInfoForNotification(notification);
    const ns::Value description = payload[HXShareServiceErrorDescriptionKey];
    bool shown = false;
    // There are three cases. With no description key, the generic failure toast shows. A non-empty
    // text is shown as is. An empty or non-text description shows nothing.
    if (description.isMissing()) {
        toast(shareFailureDescription());
        shown = true;
    } else if (auto text = description.text(); text && !text->empty()) {
        toast(*text);
        shown = true;
    }
    // Only a revoked authorisation goes further: the item turns to login and the service is logged
    // out.
    if (!payload[HXShareServiceRevokeKey].boolValue()) return;
    setRightItemSending(false);
    HXShareEngine::defaultEngine().logoutForServiceType(serviceType_);
    // For example, the Tencent service reports a revoke with an empty description, so no toast
    // shows and the new login starts at once. When a toast did show, the login starts after
    // kFollowUpDelay.
    if (!shown) {
        startNewLogin();
        return;
    }
    auto screen = self();
    dispatch::Queue::main()->after(kFollowUpDelay, [screen] { screen->startNewLogin(); });
}

void HXShareViewController::didLogOutWeibo() {
    // Runs for any microblog logout, whatever this screen's type, and starts a fresh microblog
    // login straight away.
    if (indicatorView_) indicatorView_->stopAnimating();
    auto& engine = HXShareEngine::defaultEngine();
    engine.logoutForServiceType(HXShareServiceTypeWB);
    engine.loginForServiceType(HXShareServiceTypeWB);
}

void HXShareViewController::keyboardWillShow(const ns::Notification& notification) {
    if (!textView_) return;
    // Uses the keyboard's final frame; without one the layout stays as it is.
    const auto keyboard = ns::Value(notification.userInfo)[ui::UIKeyboardFrameEndUserInfoKey].rectValue();
    if (!keyboard) return;
    const double keyboardTop = keyboard->origin.y;
    ui::Rect text = textView_->frame();
    // For example, on the tall screen a keyboard top of 300 gives a height of 181, and one of 400
    // gives 217.
    if (isTallScreen())
        text.size.height = keyboardTop < 352 ? 181 : 217;
    else
        text.size.height = keyboardTop < 264 ? 93 : 129;
    textView_->setFrame(text);
    if (numberLimitation_) {
        ui::Rect counter = numberLimitation_->frame();
        // The counter follows the text view's new bottom edge.
        counter.origin.y = text.maxY();
        numberLimitation_->setFrame(counter);
    }
}
