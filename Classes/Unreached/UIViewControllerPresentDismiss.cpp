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

// One presentation's window and the window that was key before it: not kept alive here, and checked before
// use.
struct Presentation {
    std::shared_ptr<ui::Window> window;
    std::weak_ptr<ui::Window> previousKeyWindow;
    // Its dismissal has started: the window slides away and must not be made key again.
    bool closing = false;
};

// Main thread only, like the windows it holds.
struct WindowTable {
    std::map<std::string, Presentation> windows;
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
    NS_ASSERT_MAIN_THREAD();
    if (!controller) return;
    auto& entry = table().windows[modalViewControllerKey(*controller)];
    if (!entry.window) {
        entry.window = ui::Window::create(ui::Screen::mainScreen().bounds());
        entry.window->setWindowLevel(ui::UIWindowLevelAlert);
        entry.window->setBackgroundColor(ui::Color::clearColor());
    }
    // Presented again while it shows: the window it came over stays the one to go back to.
    const auto keyWindow = ui::Application::sharedApplication().keyWindow();
    if (keyWindow != entry.window) entry.previousKeyWindow = keyWindow;
    entry.closing = false;
    const std::shared_ptr<ui::Window> window = entry.window;
    window->makeKeyAndVisible();
    window->setRootViewController(controller);
    controller->view()->setFrame(windowHiddenFrame());
    ui::Rect target = ui::Screen::mainScreen().bounds();
    // Before system 7 the status bar takes its own band above the screen's content.
    if (!ui::systemVersionAtLeast("7.0"))
        target = ui::RectOffset(target, 0, ui::Application::sharedApplication().statusBarFrame().size.height);
    UIViewAnimations::animateToFrame(controller->view(), target, kSlideSeconds);
}

namespace {

// The end of a dismissal's slide: the presentation leaves the table and its window the screen. Presentations
// made over the closed window go back to the window it came over. Answers that window when it should be key
// again: not when it is a presented window going away too (its own dismissal then hands the key on).
std::shared_ptr<ui::Window> endPresentation(const std::string& key) {
    auto& windows = table().windows;
    const auto found = windows.find(key);
    if (found == windows.end()) return nullptr;
    const Presentation closed = std::move(found->second);
    windows.erase(found);
    closed.window->setHidden(true);
    for (auto& [otherKey, other] : windows)
        if (other.previousKeyWindow.lock() == closed.window)
            other.previousKeyWindow = closed.previousKeyWindow;
    auto previous = closed.previousKeyWindow.lock();
    for (const auto& [otherKey, other] : windows)
        if (previous && other.window == previous && other.closing) return nullptr;
    return previous;
}

}  // namespace

void dismissModalViewControllerAnimatedCustom(ui::ViewController& receiver, bool /*animated*/) {
    NS_ASSERT_MAIN_THREAD();
    const std::string key = modalViewControllerKey(receiver);
    std::shared_ptr<ui::Window> window;
    if (auto found = table().windows.find(key); found != table().windows.end()) {
        found->second.closing = true;
        window = found->second.window;
    }
    if (window) window->resignKeyWindow();
    receiver.viewWillDisappear(true);
    if (!window || !window->rootViewController()) return;
    std::weak_ptr<ui::ViewController> weakReceiver = receiver.sharedAs<ui::ViewController>();
    UIViewAnimations::animateToFrame(
        window->rootViewController()->view(), windowHiddenFrame(), kSlideSeconds,
        [key, weakReceiver, window](bool) {
            // Presented again meanwhile: it stays.
            const auto& windows = table().windows;
            const auto found = windows.find(key);
            if (found == windows.end() || found->second.window != window || !found->second.closing) return;
            const auto previous = endPresentation(key);
            if (auto presented = weakReceiver.lock()) presented->viewDidDisappear(true);
            if (previous) previous->makeKeyAndVisible();
        });
}

namespace testing {

std::shared_ptr<ui::Window> windowForController(const ui::ViewController& controller) {
    NS_ASSERT_MAIN_THREAD();
    auto& windows = table().windows;
    auto found = windows.find(modalViewControllerKey(controller));
    return found == windows.end() ? nullptr : found->second.window;
}

}  // namespace testing

}  // namespace UIViewControllerPresentDismiss
