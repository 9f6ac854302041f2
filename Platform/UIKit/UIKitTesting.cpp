#include "UIKit/UIKitTesting.h"

#include <mutex>

#include "Foundation/ResetHooks.h"
#include "Foundation/RunLoop.h"
#include "Render/RenderSettings.h"
#include "UIKit/AnimationEngine.h"
#include "UIKit/Application.h"
#include "UIKit/Recorder.h"
#include "UIKit/Window.h"

namespace ui {

namespace detail {
std::shared_ptr<Application>& applicationSlot();
void resetFirstResponder();

void layoutVisibleWindows() {
    auto application = applicationSlot();
    if (!application) return;
    for (const auto& window : application->windows()) window->layoutIfNeeded();
}

// Called by the first use of each part of UIKit's state that lasts from one run-loop pass to the next (the
// application, the animation engine, the first responder, the recorded effects).
void uikitStateInUse() {
    static std::once_flag once;
    std::call_once(once, [] {
        testing::installRunLoopHooks();
        // Ahead of the process-wide objects: the screens in the windows it lets go of still reach the
        // managers they lean on as they go, which a test may have made after the first window.
        ns::testing::addResetHookRunningFirst("ui::testing::resetUIKit", testing::resetUIKit);
    });
}
}  // namespace detail

namespace testing {

void installRunLoopHooks() {
    ns::RunLoop& loop = ns::RunLoop::main();
    loop.onAnimationStep = [](double now) { AnimationEngine::shared().step(now); };
    loop.animationsActive = [] { return AnimationEngine::shared().active(); };
    loop.onLayout = [] { detail::layoutVisibleWindows(); };
    // Drawing happens when a snapshot is asked for; nothing is shown between passes.
    loop.onDisplay = nullptr;
}

void resetUIKit() {
    AnimationEngine::shared().reset();
    if (auto& application = detail::applicationSlot()) {
        auto keep = application;
        application.reset();
    }
    detail::resetFirstResponder();
    clearRecorded();
    View::setAnimationsEnabled(true);
    installRunLoopHooks();
    // A launch set the scale from the screen it had; the next test's screen may differ.
    render::setScreenScale(0);
}

void enterBackground() {
    Application::sharedApplication().enterBackground();
}
void enterForeground() {
    Application::sharedApplication().enterForeground();
}
void terminate() {
    Application::sharedApplication().terminate();
}
void memoryWarning() {
    Application::sharedApplication().memoryWarning();
}
void openURL(const std::string& url, const std::string& sourceApplication) {
    Application::sharedApplication().deliverOpenURL(url, sourceApplication);
}
void receiveRemoteNotification(const ns::Dictionary& userInfo) {
    Application::sharedApplication().receiveRemoteNotification(userInfo);
}
void sendRemoteControl(long subtype) {
    Application::sharedApplication().sendRemoteControl(subtype);
}
bool animationsRunning() {
    return AnimationEngine::shared().active();
}

}  // namespace testing
}  // namespace ui
