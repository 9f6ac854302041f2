#pragma once
// UIViewController(PresentDismiss): shows a screen in a window of its own, at the alert level, sliding up
// from below the screen over everything else in 0.5 s; its dismissal slides it down again, lets the window go
// and makes the window that was key before that presentation key again, when that window is still there and
// is not a presented window closing as well (a screen presented from another presented screen, both
// dismissed, leaves the window under both key). Presenting the same screen again reuses its window. Main
// thread (debug builds check it).

#include <memory>
#include <string>

#include "Render/Geometry.h"

namespace ui {
class ViewController;
class Window;
}  // namespace ui

namespace UIViewControllerPresentDismiss {

// The screen's address as "%p".
std::string modalViewControllerKey(const ui::ViewController& controller);
// The main screen's bounds moved down by its height.
ui::Rect windowHiddenFrame();
// `animated` changes nothing: the slide always runs.
void presentModalViewControllerCustom(ui::ViewController& receiver,
                                      const std::shared_ptr<ui::ViewController>& controller, bool animated);
// Sent to the presented screen itself.
void dismissModalViewControllerAnimatedCustom(ui::ViewController& receiver, bool animated);

namespace testing {
// The window showing a screen presented this way, while it shows.
std::shared_ptr<ui::Window> windowForController(const ui::ViewController& controller);
}  // namespace testing

}  // namespace UIViewControllerPresentDismiss
