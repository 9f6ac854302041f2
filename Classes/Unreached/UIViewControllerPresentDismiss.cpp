#include "UIViewControllerPresentDismiss.h"

#include <cstdio>
#include <map>

#include "Foundation/ProcessWide.h"
#include "Foundation/Thread.h"
#include "UIKit/Application.h"
#include "UIKit/Device.h"
#include "UIKit/Screen.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"
#include "Utility/UIViewAnimations.h"

namespace UIViewControllerPresentDismiss {

namespace {

constexpr float kSlideSeconds = 0.5f;

// Main thread only, like the windows it holds.
struct WindowTable {
    std::map<std::string, std::shared_ptr<ui::Window>> windows;
    // The key window before the latest presentation: not kept alive here, and checked before use.
    std::weak_ptr<ui::Window> previousKeyWindow;
};

// Made by the first presentation.
WindowTable& table() {
    static ns::ProcessWide<WindowTable> shared("UIViewControllerPresentDismiss windows",
                                               [] { return WindowTable(); });
    return shared.get();
}

}  // namespace

std::string modalViewControllerKey(const ui::ViewController& controller) {
    char key[32];
    std::snprintf(key, sizeof key, "%p", static_cast<const void*>(&controller));
    return key;
}

ui::Rect windowHiddenFrame() {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    return ui::RectOffset(screen, 0, screen.size.height);
}

void presentModalViewControllerCustom(ui::ViewController&,
                                      const std::shared_ptr<ui::ViewController>& controller,
                                      bool /*animated*/) {
    HX_ASSERT_MAIN_THREAD();
    if (!controller) return;
    auto& shared = table();
    shared.previousKeyWindow = ui::Application::sharedApplication().keyWindow();
    auto& slot = shared.windows[modalViewControllerKey(*controller)];
    if (!slot) {
        slot = ui::Window::create(ui::Screen::mainScreen().bounds());
        slot->setWindowLevel(ui::UIWindowLevelAlert);
        slot->setBackgroundColor(ui::Color::clearColor());
    }
    const std::shared_ptr<ui::Window> window = slot;
    window->makeKeyAndVisible();
    window->setRootViewController(controller);
    controller->view()->setFrame(windowHiddenFrame());
    ui::Rect target = ui::Screen::mainScreen().bounds();
    // Before system 7 the status bar takes its own band above the screen's content.
    if (!ui::systemVersionAtLeast("7.0"))
        target = ui::RectOffset(target, 0, ui::Application::sharedApplication().statusBarFrame().size.height);
    UIViewAnimations::animateToFrame(controller->view(), target, kSlideSeconds);
}

void dismissModalViewControllerAnimatedCustom(ui::ViewController& receiver, bool /*animated*/) {
    HX_ASSERT_MAIN_THREAD();
    auto& shared = table();
    const std::string key = modalViewControllerKey(receiver);
    std::shared_ptr<ui::Window> window;
    if (auto found = shared.windows.find(key); found != shared.windows.end()) window = found->second;
    if (window) window->resignKeyWindow();
    receiver.viewWillDisappear(true);
    if (!window || !window->rootViewController()) return;
    std::weak_ptr<ui::ViewController> weakReceiver = receiver.sharedAs<ui::ViewController>();
    UIViewAnimations::animateToFrame(window->rootViewController()->view(), windowHiddenFrame(), kSlideSeconds,
                                     [key, weakReceiver, window](bool) {
                                         auto& tableNow = table();
                                         tableNow.windows.erase(key);
                                         // Off the screen as well as out of the table, so the closed window
                                         // is let go.
                                         window->setHidden(true);
                                         if (auto presented = weakReceiver.lock())
                                             presented->viewDidDisappear(true);
                                         if (auto previous = tableNow.previousKeyWindow.lock())
                                             previous->makeKeyAndVisible();
                                     });
}

namespace testing {

std::shared_ptr<ui::Window> windowForController(const ui::ViewController& controller) {
    HX_ASSERT_MAIN_THREAD();
    auto& shared = table();
    auto found = shared.windows.find(modalViewControllerKey(controller));
    return found == shared.windows.end() ? nullptr : found->second;
}

}  // namespace testing

}  // namespace UIViewControllerPresentDismiss
