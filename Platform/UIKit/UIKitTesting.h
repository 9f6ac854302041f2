#pragma once
// Test helpers for UIKit: the run-loop hooks without an application, a clean slate between tests, and the
// host transitions.

#include <string>

#include "Foundation/Value.h"

namespace ui::testing {

// Installs UIKit's animation step, animations-active, layout and display hooks on the main run loop. The
// application does this when it launches.
void installRunLoopHooks();

// Drops the application, every window, running animation, the first responder and the recorded effects, then
// installs the hooks again. Put one at the start of every UIKit test (UIKitTestScope does both ends).
void resetUIKit();

class UIKitTestScope {
public:
    UIKitTestScope() { resetUIKit(); }
    ~UIKitTestScope() { resetUIKit(); }
    UIKitTestScope(const UIKitTestScope&) = delete;
    UIKitTestScope& operator=(const UIKitTestScope&) = delete;
};

// The host's transitions, on the shared application.
void enterBackground();
void enterForeground();
void terminate();
void memoryWarning();
void openURL(const std::string& url, const std::string& sourceApplication = {});
void receiveRemoteNotification(const ns::Dictionary& userInfo);
void sendRemoteControl(long subtype);

// Whether any animation is running.
bool animationsRunning();

}  // namespace ui::testing
