#pragma once
// Test helpers for UIKit: the run-loop hooks without an application, a clean slate between tests, and the
// host transitions.

#include <string>

#include "Foundation/Value.h"

namespace ui::testing {

// Installs UIKit's animation step, animations-active, layout and display hooks on the main run loop. The
// application does this when it launches, and so does the first use of anything that needs them (the
// application, the animation engine), so tests never install them themselves.
void installRunLoopHooks();

// Drops the application, every window, running animation, the first responder and the recorded effects, lets
// image contexts follow the settings' screen scale again, then installs the hooks again. The first use of any
// of these adds it to the test support's resets, ahead of the process-wide objects, so it runs after every
// test; a test calls it itself only to start over within the test.
void resetUIKit();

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
