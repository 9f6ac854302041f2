/*
 * A single process-wide keyboard follows the first responder. When an input becomes first
 * responder, a separate window at the bottom of the screen shows the keys under an optional
 * accessory; will-show is posted at once and did-show after the animation duration. Resigning
 * hides the window and posts will-hide, then did-hide. Every public query first calls
 * forgetStaleState, which clears all state once the application it belonged to has been replaced.
 * Only one delayed did-notification is held at a time.
 */
#include "UIKit/Keyboard.h"

#include "Foundation/Clock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "UIKit/Screen.h"
#include "UIKit/TextInput.h"
#include "UIKit/TouchDispatcher.h"
#include "UIKit/Window.h"

namespace ui {

namespace {

// The keys: a plain panel that takes the touches that land on it.
class KeyboardKeysView : public View {
public:
    KeyboardKeysView() { setBackgroundColor(Color(0.82, 0.84, 0.86, 1)); }
    std::string className() const override { return "UIKeyboard"; }
};

}  // namespace

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

bool Keyboard::isVisible() {
    forgetStaleState();
    return visible_;
}

std::shared_ptr<Responder> Keyboard::input() {
    forgetStaleState();
    return input_.lock();
}

std::shared_ptr<Window> Keyboard::window() {
    forgetStaleState();
    return visible_ ? window_ : nullptr;
}

Rect Keyboard::frame() {
    forgetStaleState();
    if (visible_) return frame_;
    // When hidden, the frame lies just below the screen at the keys' height, with no accessory.
    return hiddenFrame(kHeight);
}

Rect Keyboard::shownFrame(double accessoryHeight) const {
    Rect screen = Screen::mainScreen().bounds();
    double height = kHeight + accessoryHeight;
    // With screen height H and accessory height a, the frame starts at y = H - kHeight - a and
    // spans the full width, so its bottom edge meets the screen's bottom.
    return Rect(0, screen.size.height - height, screen.size.width, height);
}

Rect Keyboard::hiddenFrame(double height) const {
    Rect screen = Screen::mainScreen().bounds();
    return Rect(0, screen.size.height, screen.size.width, height);
}

void Keyboard::forgetStaleState() {
    if (!detail::applicationWasReplaced(application_)) return;
    // A new application (tests reset UIKit): nothing of the old keyboard is shown any more.
    visible_ = false;
    handingOver_ = false;
    input_.reset();
    window_.reset();
    keys_.reset();
    accessory_.reset();
    pendingItem_.reset();
}

void Keyboard::reset() {
    pendingItem_.reset();
    // The window is hidden first because the forgetStaleState call that follows may release it.
    if (window_) window_->setHidden(true);
    application_.reset();
    forgetStaleState();
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end) {
    ns::Dictionary info;
    info.set(UIKeyboardFrameBeginUserInfoKey, ns::Value(begin));
    info.set(UIKeyboardFrameEndUserInfoKey, ns::Value(end));
    info.set(UIKeyboardAnimationDurationUserInfoKey, ns::Value(kAnimationDuration));
    info.set(UIKeyboardAnimationCurveUserInfoKey, ns::Value(0L));
    info.set(UIKeyboardBoundsUserInfoKey, ns::Value(Rect(0, 0, end.size.width, end.size.height)));
    info.set(UIKeyboardCenterBeginUserInfoKey, ns::Value(Point{begin.midX(), begin.midY()}));
    info.set(UIKeyboardCenterEndUserInfoKey, ns::Value(Point{end.midX(), end.midY()}));
    ns::NotificationCenter::defaultCenter().post(name, {}, std::move(info));
}

void Keyboard::showWindow(const std::shared_ptr<View>& accessory) {
    if (!window_) {
        window_ = Window::create(Rect());
        window_->setWindowLevel(kWindowLevel);
        keys_ = std::make_shared<KeyboardKeysView>();
        window_->addSubview(keys_);
    }
    // The previous accessory is taken out only while it is still in this window; one that has
    // moved elsewhere is left alone.
    if (accessory_ && accessory_ != accessory && accessory_->superview() == window_)
        accessory_->removeFromSuperview();
    accessory_ = accessory;
    window_->setFrame(frame_);
    double accessoryHeight = 0;
    if (accessory) {
        // An accessory spans the screen's width.
        accessoryHeight = accessory->frame().size.height;
        // The accessory keeps its own height but is stretched to the frame's width at the top, and
        // the keys sit below it.
        accessory->setFrame(Rect(0, 0, frame_.size.width, accessoryHeight));
        window_->addSubview(accessory);
    }
    keys_->setFrame(Rect(0, accessoryHeight, frame_.size.width, kHeight));
    window_->setHidden(false);
}

void Keyboard::hideWindow() {
    if (accessory_ && accessory_->superview() == window_) accessory_->removeFromSuperview();
    accessory_.reset();
    if (window_) window_->setHidden(true);
}

void Keyboard::inputDidBecomeFirstResponder(const std::shared_ptr<Responder>& input) {
    NS_ASSERT_MAIN_THREAD();
    forgetStaleState();
    handingOver_ = false;
    auto* keyInput = dynamic_cast<KeyInput*>(input.get());
    std::shared_ptr<View> accessory = keyInput ? keyInput->inputAccessoryView() : nullptr;
    Rect end = shownFrame(accessory ? accessory->frame().size.height : 0);
    // When already visible, because the input is switching, the animation starts from the current
    // frame rather than from below the screen.
    Rect begin = visible_ ? frame_ : hiddenFrame(end.size.height);
    // The previous pending did-notification is released before a new one is scheduled, so only one
    // is held at a time.
    pendingItem_.reset();
    visible_ = true;
    input_ = input;
    frame_ = end;
    showWindow(accessory);
    post(UIKeyboardWillShowNotification, begin, end);
    pendingItem_ = ns::ScheduledWork(ns::RunLoop::main().schedule(
        ns::currentClock().now() + kAnimationDuration,
        [this, begin, end] {
            pendingItem_.reset();
            post(UIKeyboardDidShowNotification, begin, end);
        },
        ns::RunLoop::CommonModes, "keyboard did show"));
}

void Keyboard::inputDidResignFirstResponder(const Responder& input) {
    NS_ASSERT_MAIN_THREAD();
    forgetStaleState();
    // The next input takes the keyboard over: it stays up.
    if (handingOver_ || !visible_ || input_.lock().get() != &input) return;
    Rect begin = frame_;
    // The hide moves the whole current height, accessory included, below the screen.
    Rect end = hiddenFrame(frame_.size.height);
    pendingItem_.reset();
    visible_ = false;
    input_.reset();
    hideWindow();
    post(UIKeyboardWillHideNotification, begin, end);
    pendingItem_ = ns::ScheduledWork(ns::RunLoop::main().schedule(
        ns::currentClock().now() + kAnimationDuration,
        [this, begin, end] {
            pendingItem_.reset();
            post(UIKeyboardDidHideNotification, begin, end);
        },
        ns::RunLoop::CommonModes, "keyboard did hide"));
}

}  // namespace ui
