#pragma once
// UIViewController(PushPop): how every screen navigates. A push or pop sent by a base screen goes to the
// slide navigation stack the screen is on; anything else falls back to the platform's navigation controller,
// which no screen of the app sits in, so a screen on no stack can neither push nor pop.

#include <memory>

#include "Foundation/Value.h"

namespace ui {
class ViewController;
}

namespace UIViewControllerPushPop {

// To the sender's stack when both screens are base screens and the sender is on a stack.
void pushViewController(ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& controller,
                        bool animated);
// The same with a message for the pushed screen; the fallback drops the message.
void pushViewController(ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& controller,
                        bool animated, const ns::Value& message);
// The popped screen, or none.
std::shared_ptr<ui::ViewController> popViewControllerAnimated(ui::ViewController& sender, bool animated);

}  // namespace UIViewControllerPushPop
