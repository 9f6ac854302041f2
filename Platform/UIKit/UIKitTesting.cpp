#include "UIKit/UIKitTesting.h"

#include "Foundation/RunLoop.h"
#include "Render/RenderSettings.h"
#include "UIKit/AnimationEngine.h"
#include "UIKit/Application.h"
#include "UIKit/Recorder.h"
#include "UIKit/Screen.h"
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
    render::setScreenScale(Screen::mainScreen().scale());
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
