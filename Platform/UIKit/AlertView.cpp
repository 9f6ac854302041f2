/*
 * Implements the modal alert: a view with optional title and message labels and one button per
 * title, plus a process-wide queue that puts one alert at a time on screen in its own alert-level
 * window. show records the alert and appends it to the queue. presentNext moves the front alert
 * into a new dimmed full-screen window once no alert is current. dismissWithClickedButtonIndex
 * takes it down, clears current and presents the next. rebuild recreates the subviews from the
 * stored titles, and layoutSubviews stacks them and centres the alert, with its height set by the
 * content.
 */
#include "UIKit/AlertView.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "Foundation/BindWeak.h"
#include "Foundation/Thread.h"
#include "Render/GraphicsContext.h"
#include "UIKit/Recorder.h"
#include "UIKit/Screen.h"
#include "UIKit/TouchDispatcher.h"
#include "UIKit/Window.h"

namespace ui {

namespace {

// Labels are inset by the margin on each side, so text is 270 - 32 = 238 wide.
constexpr double kAlertWidth = 270;
constexpr double kAlertMargin = 16;
constexpr double kAlertButtonHeight = 44;

Color buttonBlue() {
    return Color(0, 122.0 / 255, 1, 1);
}

// The alert up now and those waiting behind it, in show order. They belong to one application: a new one
// (tests reset UIKit) starts with none.
struct AlertQueue {
    std::deque<AlertViewPtr> waiting;
    AlertViewPtr current;
    std::weak_ptr<const void> application;

    // When detail::applicationWasReplaced reports the stored application replaced, both the
    // waiting alerts and the current one are dropped without any delegate call.
    void forgetStale() {
        if (!detail::applicationWasReplaced(application)) return;
        waiting.clear();
        current.reset();
    }
};

AlertQueue& alertQueue() {
    // A function-local static, so the queue is built on first use and shared by the whole process.
    static AlertQueue queue;
    return queue;
}

void presentNext() {
    AlertQueue& queue = alertQueue();
    // Nothing happens while an alert is current; the dismissal calls this again to bring up the
    // next one.
    if (queue.current || queue.waiting.empty()) return;
    queue.current = queue.waiting.front();
    queue.waiting.pop_front();
    // Each presentation gets a fresh window covering the main screen, at alert level, with a 40%
    // black background over what lies behind.
    auto window = Window::create(Screen::mainScreen().bounds());
    window->setWindowLevel(UIWindowLevelAlert);
    window->setBackgroundColor(Color(0, 0, 0, 0.4));
    queue.current->presentInWindow(window);
}

}  // namespace

// The height starts at 0; layoutSubviews sets it from the content.
AlertView::AlertView() : View(Rect(0, 0, kAlertWidth, 0)) {
    setBackgroundColor(Color(0.97, 0.97, 0.97, 1));
    layer()->setCornerRadius(7);
    setClipsToBounds(true);
}

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : AlertView() {
    title_ = std::move(title);
    message_ = std::move(message);
    delegate_ = std::move(delegate);
    // The cancel title takes index 0 and the others follow. Without one, the others start at 0 and
    // the cancel index stays -1.
    if (cancelButtonTitle) {
        buttonTitles_.push_back(std::move(*cancelButtonTitle));
        cancelButtonIndex_ = 0;
    }
    for (auto& other : otherButtonTitles) buttonTitles_.push_back(std::move(other));
}

void AlertView::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    if (visible_) rebuild();
}

void AlertView::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    if (visible_) rebuild();
}

long AlertView::addButtonWithTitle(std::string title) {
    buttonTitles_.push_back(std::move(title));
    if (visible_) rebuild();
    // With a cancel and two other buttons, the new one gets index 3.
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[static_cast<std::size_t>(index)];
}

void AlertView::setCancelButtonIndex(long index) {
    // Any out-of-range index, negative included, clears the cancel button to -1 instead of keeping
    // the old one.
    cancelButtonIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
    if (visible_) rebuild();
}

long AlertView::firstOtherButtonIndex() const {
    // With the cancel at 0 and three buttons this gives 1; a single button that is the cancel
    // gives -1.
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex_) return i;
    return -1;
}

ButtonPtr AlertView::buttonAtIndex(long index) const {
    // Buttons are left in buttons_ after dismissal, so the visible_ check is what hides them from
    // callers.
    if (!visible_ || index < 0 || index >= static_cast<long>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

std::shared_ptr<AlertView> AlertView::visibleAlert() {
    AlertQueue& queue = alertQueue();
    queue.forgetStale();
    return queue.current;
}

void AlertView::show() {
    NS_ASSERT_MAIN_THREAD();
    AlertQueue& queue = alertQueue();
    queue.forgetStale();
    // A second show while queued or up is ignored and records nothing.
    if (visible_ || queued_) return;
    auto self = sharedAs<AlertView>();
    ns::Array buttons;
    for (const auto& title : buttonTitles_) buttons.push_back(ns::Value(title));
    ns::Dictionary details{{"title", title_ ? ns::Value(*title_) : ns::Value()},
                           {"message", message_ ? ns::Value(*message_) : ns::Value()},
                           {"buttons", ns::Value(std::move(buttons))},
                           {"cancelButtonIndex", ns::Value(cancelButtonIndex_)},
                           {"tag", ns::Value(tag())}};
    // The recorded summary is the title when non-empty, otherwise the message, otherwise empty.
    record("alert", title_ && !title_->empty() ? *title_ : message_.value_or(""), std::move(details));
    queued_ = true;
    queue.waiting.push_back(self);
    presentNext();
}

void AlertView::presentInWindow(const std::shared_ptr<Window>& window) {
    auto self = sharedAs<AlertView>();
    // queued_ is cleared before visible_ is set, so a later dismissal takes the visible path
    // rather than the queue path.
    queued_ = false;
    visible_ = true;
    rebuild();
    window->addSubview(self);
    // Layout runs after the alert joins the window, because layoutSubviews centres it on its
    // superview.
    layoutIfNeeded();
    // willPresent fires before the window is unhidden and didPresent after.
    if (auto d = delegate()) d->willPresentAlertView(*this);
    window->setHidden(false);
    if (auto d = delegate()) d->didPresentAlertView(*this);
}

void AlertView::rebuild() {
    // Iterates over a copy, because removeFromSuperview changes the subview list.
    for (const auto& sub : std::vector<ViewPtr>(subviews())) sub->removeFromSuperview();
    titleLabel_.reset();
    messageLabel_.reset();
    buttons_.clear();
    // An empty title or message gets no label, the same as none.
    if (title_ && !title_->empty()) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(*title_);
        titleLabel_->setFont(Font::boldSystemFontOfSize(17));
        titleLabel_->setNumberOfLines(0);
        titleLabel_->setTextAlignment(NSTextAlignmentCenter);
        addSubview(titleLabel_);
    }
    if (message_ && !message_->empty()) {
        messageLabel_ = std::make_shared<Label>();
        messageLabel_->setText(*message_);
        messageLabel_->setFont(Font::systemFontOfSize(13));
        messageLabel_->setNumberOfLines(0);
        messageLabel_->setTextAlignment(NSTextAlignmentCenter);
        addSubview(messageLabel_);
    }
    // Buttons hold the alert weakly, and each binds its own index i, so a tap calls
    // tapButtonAtIndex with that button's index.
    std::weak_ptr<AlertView> weak = sharedAs<AlertView>();
    for (long i = 0; i < numberOfButtons(); ++i) {
        auto button = Button::buttonWithType(UIButtonTypeCustom);
        button->setTitle(buttonTitleAtIndex(i), UIControlStateNormal);
        button->setTitleColor(buttonBlue(), UIControlStateNormal);
        button->titleLabel()->setFont(i == cancelButtonIndex_ ? Font::boldSystemFontOfSize(17)
                                                              : Font::systemFontOfSize(17));
        button->addTarget(std::weak_ptr<const void>(), "alertButtonTapped",
                          ns::bindWeak(weak, &AlertView::tapButtonAtIndex, i), UIControlEventTouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void AlertView::layoutSubviews() {
    // Layout: 20 on top, each label plus 4, then 16 before the buttons. A 21-high title with two
    // buttons puts the buttons at y 61 and makes the alert 105 high.
    double y = 20;
    const double textWidth = kAlertWidth - 2 * kAlertMargin;
    for (const LabelPtr& label : {titleLabel_, messageLabel_}) {
        if (!label) continue;
        Size size = label->sizeThatFits(Size{textWidth, 0});
        label->setFrame(Rect(kAlertMargin, y, textWidth, size.height));
        y += size.height + 4;
    }
    y += 16;
    // Two buttons sit side by side, the cancel one on the left; otherwise they stack with cancel at the
    // bottom.
    if (buttons_.size() == 2) {
        // The cancel goes left only when it is index 1; otherwise index 0 is on the left, even
        // when there is no cancel.
        long left = cancelButtonIndex_ == 1 ? 1 : 0;
        buttons_[std::size_t(left)]->setFrame(Rect(0, y, kAlertWidth / 2, kAlertButtonHeight));
        buttons_[std::size_t(1 - left)]->setFrame(
            Rect(kAlertWidth / 2, y, kAlertWidth / 2, kAlertButtonHeight));
        y += kAlertButtonHeight;
    } else {
        // Non-cancel buttons stack in index order, then the cancel, if in range, takes the bottom
        // row.
        for (long i = 0; i < static_cast<long>(buttons_.size()); ++i) {
            if (i == cancelButtonIndex_) continue;
            buttons_[std::size_t(i)]->setFrame(Rect(0, y, kAlertWidth, kAlertButtonHeight));
            y += kAlertButtonHeight;
        }
        if (cancelButtonIndex_ >= 0 && cancelButtonIndex_ < static_cast<long>(buttons_.size())) {
            buttons_[std::size_t(cancelButtonIndex_)]->setFrame(Rect(0, y, kAlertWidth, kAlertButtonHeight));
            y += kAlertButtonHeight;
        }
    }
    if (auto parent = superview()) {
        Rect area = parent->bounds();
        // Centred and rounded to whole points: in a 320 x 480 window a 105-high alert lands at
        // (25, round(187.5) = 188).
        Rect f(std::round(area.midX() - kAlertWidth / 2), std::round(area.midY() - y / 2), kAlertWidth, y);
        if (frame() != f) setFrame(f);
    }
}

void AlertView::drawRect(const Rect& /*rect*/) {
    auto context = GraphicsGetCurrentContext();
    if (!context) return;
    // Hairlines between the text and the buttons, and between buttons.
    context->setFillColor(Color(0.8, 0.8, 0.8, 1));
    for (const auto& button : buttons_) {
        Rect f = button->frame();
        // A half-point line runs along each button's top edge. A vertical line is added at the
        // left edge of any button not at x 0, which is the right half of a side-by-side pair.
        context->fillRect(Rect(f.origin.x, f.origin.y, f.size.width, 0.5));
        if (f.origin.x > 0) context->fillRect(Rect(f.origin.x, f.origin.y, 0.5, f.size.height));
    }
}

void AlertView::tapButtonAtIndex(long buttonIndex) {
    // Taps after dismissal are ignored and not recorded.
    if (!visible_) return;
    // The local reference keeps the alert alive through the delegate calls below.
    auto self = sharedAs<AlertView>();
    record("alertButton", buttonTitleAtIndex(buttonIndex),
           ns::Dictionary{{"index", ns::Value(buttonIndex)}, {"tag", ns::Value(tag())}});
    if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, buttonIndex);
    dismissWithClickedButtonIndex(buttonIndex, true);
}

void AlertView::dismissWithClickedButtonIndex(long buttonIndex, bool /*animated*/) {
    NS_ASSERT_MAIN_THREAD();
    AlertQueue& queue = alertQueue();
    auto self = sharedAs<AlertView>();
    // A queued alert that was never shown leaves the queue with no delegate calls.
    if (queued_) {
        // Never shown: it just leaves the queue.
        queued_ = false;
        queue.waiting.erase(std::remove(queue.waiting.begin(), queue.waiting.end(), self),
                            queue.waiting.end());
        return;
    }
    if (!visible_) return;
    if (auto d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, buttonIndex);
    // The window is read before removal, since removeFromSuperview detaches the alert from it.
    auto window = this->window();
    removeFromSuperview();
    visible_ = false;
    if (window) window->setHidden(true);
    // current is cleared before didDismiss, so an alert shown from that callback is presented at
    // once; the presentNext below then finds it current and does nothing.
    if (queue.current == self) queue.current.reset();
    if (auto d = delegate()) d->alertViewDidDismissWithButtonIndex(*this, buttonIndex);
    presentNext();
}

}  // namespace ui
