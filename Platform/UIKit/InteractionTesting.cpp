/*
 * Drives the UI from tests by posting touch, key and dialog events onto the main run loop and
 * draining the loop after each one, so handlers run just as they do for real input. Gestures are
 * built from the single-finger hooks, with passTime between moves: it either advances a manual
 * clock or runs the loop until a real clock reaches the target. Key hooks reach the first
 * responder only while the shared keyboard is visible and serving it. Dialog hooks look up the
 * visible alert, sheet or picker at call time.
 */
#include "UIKit/InteractionTesting.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/ManualClock.h"
#include "Foundation/RunLoop.h"
#include "Foundation/TextHelpers.h"
#include "UIKit/ActionSheet.h"
#include "UIKit/AlertView.h"
#include "UIKit/ImagePickerController.h"
#include "UIKit/Keyboard.h"
#include "UIKit/TextField.h"
#include "UIKit/TextInput.h"
#include "UIKit/TouchDispatcher.h"
#include "UIKit/Window.h"

namespace ui::testing {

namespace {

// Unless the caller fixed a time stamp, it is read when the event runs, not when it is posted.
// runUntilIdle then drains everything the event set off before the hook returns.
void post(std::vector<FingerInput> fingers, std::optional<double> timestamp) {
    ns::RunLoop::main().postInputEvent([fingers = std::move(fingers), timestamp] {
        sendTouchEvent(fingers, timestamp ? *timestamp : ns::currentClock().now());
    });
    ns::testing::runUntilIdle();
}

std::vector<FingerInput> fingersAt(const std::vector<Point>& points, TouchPhase phase) {
    std::vector<FingerInput> fingers;
    // Finger ids follow vector order, so passing the same point list to down, move and up keeps
    // each finger's identity.
    for (std::size_t i = 0; i < points.size(); ++i) fingers.push_back(FingerInput{int(i), phase, points[i]});
    return fingers;
}

Point lerp(Point a, Point b, double t) {
    return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace

void passTime(double seconds) {
    // A zero or negative time still drains pending work, so this hook behaves like the others.
    if (seconds <= 0) {
        ns::testing::runUntilIdle();
        return;
    }
    // A real clock cannot be moved, so the run loop runs until the target date; a manual clock
    // jumps straight there.
    if (ns::currentClock().advancesOnItsOwn())
        ns::RunLoop::main().runUntilDate(ns::Date(ns::currentClock().now() + seconds));
    else
        ns::testing::advance(seconds);
}

void touchDown(Point point, int finger, std::optional<double> timestamp) {
    post({FingerInput{finger, UITouchPhaseBegan, point}}, timestamp);
}

void touchMove(Point point, int finger, std::optional<double> timestamp) {
    post({FingerInput{finger, UITouchPhaseMoved, point}}, timestamp);
}

void touchUp(Point point, int finger, std::optional<double> timestamp) {
    post({FingerInput{finger, UITouchPhaseEnded, point}}, timestamp);
}

void touchCancel(int finger) {
    post({FingerInput{finger, UITouchPhaseCancelled, Point{}}}, {});
}

void touchesDown(const std::vector<Point>& points) {
    post(fingersAt(points, UITouchPhaseBegan), {});
}
void touchesMove(const std::vector<Point>& points) {
    post(fingersAt(points, UITouchPhaseMoved), {});
}
void touchesUp(const std::vector<Point>& points) {
    post(fingersAt(points, UITouchPhaseEnded), {});
}

Point screenPointOfView(const View& view, Point pointInView) {
    Point inWindow = view.convertPointToView(pointInView, nullptr);
    auto window = view.window();
    return window ? window->convertPointToWindow(inWindow, nullptr) : inWindow;
}

Point screenPointOfView(const View& view) {
    Rect b = view.bounds();
    return screenPointOfView(view, Point{b.midX(), b.midY()});
}

void tap(Point point) {
    touchDown(point);
    touchUp(point);
}

void tap(const ViewPtr& view) {
    if (view) tap(screenPointOfView(*view));
}

void drag(Point from, Point to, double duration, int steps, std::optional<double> liftVelocity) {
    steps = std::max(1, steps);
    duration = std::max(0.0, duration);
    touchDown(from);
    double length = std::hypot(to.x - from.x, to.y - from.y);
    // With a lift speed, the last 0.1 s runs at that speed into `to`.
    constexpr double kLiftWindow = 0.1;
    Point mainEnd = to;
    double mainDuration = duration;
    // The lift stretch needs a positive speed and a drag of nonzero length. A zero-length drag
    // uses plain even steps, which also avoids dividing by length.
    bool lastStretch = liftVelocity && *liftVelocity > 0 && length > 0;
    if (lastStretch) {
        // Example: a drag from (0,0) to (100,0) with liftVelocity 300 gives stretch = min(100, 30)
        // = 30. The main part ends at (70,0), and the last 30 points take 0.1 s, which is 300
        // points per second. The stretch is capped at the whole length.
        double stretch = std::min(length, *liftVelocity * kLiftWindow);
        mainEnd = lerp(to, from, stretch / length);
        mainDuration = std::max(0.0, duration - kLiftWindow);
    }
    for (int i = 1; i <= steps; ++i) {
        // Time passes before each move, so every move carries a later time stamp than the one
        // before. With duration 0, all moves share one time.
        passTime(mainDuration / steps);
        touchMove(lerp(from, mainEnd, double(i) / steps));
    }
    if (lastStretch) {
        // Two moves 0.05 s apart give two samples at the lift speed right before the finger lifts.
        passTime(kLiftWindow / 2);
        touchMove(lerp(mainEnd, to, 0.5));
        passTime(kLiftWindow / 2);
        touchMove(to);
    } else if (liftVelocity && *liftVelocity <= 0) {
        // Held still long enough that nothing of the drag's speed is left.
        passTime(0.15);
    }
    touchUp(to);
}

void longPress(Point point, double seconds, int touches) {
    std::vector<Point> points;
    // Fingers sit 2 points apart along x. A touches value below 1 still puts one finger down.
    for (int i = 0; i < std::max(1, touches); ++i) points.push_back(Point{point.x + 2.0 * i, point.y});
    touchesDown(points);
    passTime(seconds);
    touchesUp(points);
}

void swipe(const ViewPtr& view, unsigned long direction) {
    if (!view) return;
    Point centre = screenPointOfView(*view);
    Point d;
    // Only the first matching bit counts: right wins over left, and left over up. Any other value,
    // 0 included, swipes down.
    if (direction & 1)
        d = Point{1, 0};
    else if (direction & 2)
        d = Point{-1, 0};
    else if (direction & 4)
        d = Point{0, -1};
    else
        d = Point{0, 1};
    // The stroke starts 50 points before the centre and ends 50 points past it, so it crosses the
    // view's centre.
    Point from{centre.x - d.x * 50, centre.y - d.y * 50};
    Point to{centre.x + d.x * 50, centre.y + d.y * 50};
    drag(from, to, 0.2, 4);
}

namespace {

// A key press: an input event for the text input the keyboard serves.
void pressKey(std::function<void(KeyInput&)> press) {
    ns::RunLoop::main().postInputEvent([press = std::move(press)] {
        Keyboard& keyboard = Keyboard::shared();
        auto input = Responder::currentFirstResponder();
        auto* keys = dynamic_cast<KeyInput*>(input.get());
        // Checked when the event runs, not when it is posted. The key is dropped if the first
        // responder is not a KeyInput, the keyboard is hidden, or the keyboard serves another
        // input.
        if (!keys || !keyboard.isVisible() || keyboard.input() != input) return;
        press(*keys);
    });
    ns::testing::runUntilIdle();
}

}  // namespace

void typeText(const std::string& text) {
    // Iterates code points rather than bytes, so a multi-byte character becomes a single
    // insertText call.
    for (char32_t point : ns::codePoints(text)) {
        std::string key;
        ns::appendUTF8(key, point);
        if (key == "\n") {
            pressReturn();
            continue;
        }
        pressKey([key](KeyInput& input) { input.insertText(key); });
    }
}

void deleteBackward() {
    pressKey([](KeyInput& input) { input.deleteBackward(); });
}

void pressReturn() {
    pressKey([](KeyInput& input) {
        if (keyboardHasReturnKey(input.keyboardType())) input.insertText("\n");
    });
}

void tapClearButton() {
    auto field = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder());
    tapClearButton(field);
}

void tapClearButton(const ViewPtr& view) {
    auto field = std::dynamic_pointer_cast<TextField>(view);
    if (!field) return;
    // A real tap on the button, through the window and the field's tracking.
    Rect button = field->clearButtonRectForBounds(field->bounds());
    // The clear button's rect is in the field's own coordinates; it is converted to screen space
    // for the tap.
    tap(screenPointOfView(*field, Point{button.midX(), button.midY()}));
}

void tapAlertButton(long index) {
    if (auto alert = AlertView::visibleAlert())
        if (auto button = alert->buttonAtIndex(index)) tap(button);
}

void tapAlertButton(const std::string& title) {
    auto alert = AlertView::visibleAlert();
    if (!alert) return;
    for (long i = 0; i < alert->numberOfButtons(); ++i)
        if (alert->buttonTitleAtIndex(i) == title) return tapAlertButton(i);
}

void chooseActionSheetButton(long index) {
    if (auto sheet = ActionSheet::visibleSheet())
        if (auto button = sheet->buttonAtIndex(index)) tap(button);
}

void chooseActionSheetButton(const std::string& title) {
    auto sheet = ActionSheet::visibleSheet();
    if (!sheet) return;
    for (long i = 0; i < sheet->numberOfButtons(); ++i)
        if (sheet->buttonTitleAtIndex(i) == title) return chooseActionSheetButton(i);
}

void pickImage(ImagePtr image) {
    ns::RunLoop::main().postInputEvent([image] {
        if (auto picker = ImagePickerController::visiblePicker()) picker->pick(image);
    });
    ns::testing::runUntilIdle();
}

void cancelPicker() {
    ns::RunLoop::main().postInputEvent([] {
        if (auto picker = ImagePickerController::visiblePicker()) picker->cancel();
    });
    ns::testing::runUntilIdle();
}

void statusBarTap() {
    ns::RunLoop::main().postInputEvent([] { handleStatusBarTap(); });
    ns::testing::runUntilIdle();
}

}  // namespace ui::testing
