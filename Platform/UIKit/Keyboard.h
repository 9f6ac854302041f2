#pragma once
// The keyboard stand-in: up while a text input is first responder. Nothing moves for it unless the app does;
// it posts the phone's notices with the frames the app reads, and shows itself (and the input's accessory
// view) in a window of its own just above the app's windows, bottom-aligned: 216 points plus the accessory.
// Main thread.

#include <memory>

#include "Foundation/ScheduledWork.h"
#include "Render/Geometry.h"

namespace ui {

class Responder;
class View;
class Window;

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
inline constexpr const char* UIKeyboardBoundsUserInfoKey = "UIKeyboardBoundsUserInfoKey";
inline constexpr const char* UIKeyboardCenterBeginUserInfoKey = "UIKeyboardCenterBeginUserInfoKey";
inline constexpr const char* UIKeyboardCenterEndUserInfoKey = "UIKeyboardCenterEndUserInfoKey";

class Keyboard {
public:
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;
    // Just above the app's normal windows, below the status bar and alerts.
    static constexpr double kWindowLevel = 1;

    static Keyboard& shared();

    // Each answer first drops what a replaced application left behind.
    bool isVisible();
    // In window (screen) coordinates; below the screen while hidden.
    Rect frame();
    // The input it types into, while visible.
    std::shared_ptr<Responder> input();
    // Its window, while visible.
    std::shared_ptr<Window> window();

    // --- The text inputs' side. A text input about to become first responder announces it first, so the old
    // input's resignation does not hide the keyboard in between.
    void beginHandOver() { handingOver_ = true; }
    void endHandOver() { handingOver_ = false; }
    // Will-show now, did-show 0.25 s later (again for each new input).
    void inputDidBecomeFirstResponder(const std::shared_ptr<Responder>& input);
    // Will-hide now and did-hide 0.25 s later, unless another input is taking over.
    void inputDidResignFirstResponder(const Responder& input);

    // Drops the window and any pending notice. Test set-up.
    void reset();

private:
    Keyboard() = default;
    Rect shownFrame(double accessoryHeight) const;
    Rect hiddenFrame(double height) const;
    void post(const char* name, const Rect& begin, const Rect& end);
    void showWindow(const std::shared_ptr<View>& accessory);
    void hideWindow();
    void forgetStaleState();

    bool visible_ = false;
    bool handingOver_ = false;
    std::weak_ptr<Responder> input_;
    Rect frame_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<View> keys_;
    std::shared_ptr<View> accessory_;
    ns::ScheduledWork pendingItem_;
    std::weak_ptr<const void> application_;
};

}  // namespace ui
