#pragma once
// Hooks that play the user: touches, typing, dialogs. Everything goes through the real paths — touches are
// posted as input events (so they run at the start of a pass), hit-tested, offered to the recognisers and
// then to the views — never around them. Each hook runs the main run loop until idle after posting; those
// that take time (drag, long press, swipe) move the clock between steps: a manual clock is advanced, a real
// one is waited for. Main thread, outside run-loop callbacks. Points are in screen coordinates.

#include <optional>
#include <string>
#include <vector>

#include "Render/Geometry.h"
#include "Render/Image.h"
#include "UIKit/View.h"

namespace ui::testing {

// --- Single fingers. `finger` names the finger across calls; the time stamp defaults to the clock's now.
void touchDown(Point point, int finger = 0, std::optional<double> timestamp = {});
void touchMove(Point point, int finger = 0, std::optional<double> timestamp = {});
void touchUp(Point point, int finger = 0, std::optional<double> timestamp = {});
void touchCancel(int finger = 0);
// Several fingers in one touch event (fingers 0, 1, ... in the order given).
void touchesDown(const std::vector<Point>& points);
void touchesMove(const std::vector<Point>& points);
void touchesUp(const std::vector<Point>& points);

// The centre of a view's bounds on the screen.
Point screenPointOfView(const View& view);
Point screenPointOfView(const View& view, Point pointInView);

// --- Gestures
// Down and up at one point, without time passing.
void tap(Point point);
void tap(const ViewPtr& view);
// From `from` to `to` in `steps` even moves over `duration` seconds, then lift. liftVelocity (points per
// second along the drag): the speed the finger has when it lifts — 0 holds still for 0.15 s first; none keeps
// the drag's own speed.
void drag(Point from, Point to, double duration = 0.3, int steps = 10,
          std::optional<double> liftVelocity = {});
// `touches` fingers (2 points apart) down, held for `seconds`, then up.
void longPress(Point point, double seconds = 1.0, int touches = 1);
// A quick 100-point stroke through the view's centre (0.2 seconds) in one of the swipe directions: right 1,
// left 2, up 4, down 8.
void swipe(const ViewPtr& view, unsigned long direction);
// A tap on the status bar.
void statusBarTap();

// --- The keyboard: each goes to the first responder when it is a text input and the keyboard is up.
// typeText presses one key per character (each its own insertion); a "\n" in it is the return key.
void typeText(const std::string& text);
void deleteBackward();
// Nothing on a number pad, which has no return key.
void pressReturn();
// The first responder's clear button, or that of `field`.
void tapClearButton();
void tapClearButton(const ViewPtr& field);

// --- Dialogs, through taps on their buttons. Nothing happens when none is up or no button matches.
void tapAlertButton(long index);
void tapAlertButton(const std::string& title);
void chooseActionSheetButton(long index);
void chooseActionSheetButton(const std::string& title);
// The picker on screen: a pick (none: the settings' sample picture) or a cancel.
void pickImage(ImagePtr image = nullptr);
void cancelPicker();

// Lets `seconds` pass on the run loop's clock (advanced when manual, waited for when real).
void passTime(double seconds);

}  // namespace ui::testing
