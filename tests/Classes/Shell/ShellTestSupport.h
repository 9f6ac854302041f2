#pragma once
// Small real screens for the shell's tests and a window holding a slide navigation stack, on the manual
// clock.

#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/HXViewController.h"
#include "UIKit/Layer.h"
#include "UIKit/Screen.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/Window.h"

namespace shell_testing {

using Log = std::vector<std::string>;

// A base screen that writes its appearance calls into a shared log as "name.call".
class LoggedScreen : public HXViewController {
public:
    LoggedScreen(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    void viewWillAppear(bool animated) override {
        HXViewController::viewWillAppear(animated);
        note("willAppear");
    }
    void viewDidAppear(bool animated) override {
        HXViewController::viewDidAppear(animated);
        note("didAppear");
    }
    void viewWillDisappear(bool animated) override {
        HXViewController::viewWillDisappear(animated);
        note("willDisappear");
    }
    void viewDidDisappear(bool animated) override {
        HXViewController::viewDidDisappear(animated);
        note("didDisappear");
    }
    void slideNavigationControllerDidPushViewController(HXSlideNavigationController&,
                                                        HXViewController&) override {
        note("didPush");
    }
    void slideNavigationControllerDidPopViewController(HXSlideNavigationController&,
                                                       HXViewController&) override {
        note("didPop");
    }
    const std::string& name() const { return name_; }

protected:
    void note(const std::string& what) {
        if (log_) log_->push_back(name_ + "." + what);
    }

private:
    std::string name_;
    Log* log_;
};

inline std::shared_ptr<LoggedScreen> makeScreen(const std::string& name, Log* log) {
    return std::make_shared<LoggedScreen>(name, log);
}

// What is on screen now (the presentation), not the value an animation is heading for.
inline ui::Rect shownFrame(const ui::ViewPtr& view) {
    return view->layer()->presentationLayer()->frame();
}

// A visible key window whose root is a stack holding `root`; the launch's own calls are run and forgotten.
struct StackInWindow {
    std::shared_ptr<ui::Window> window;
    HXSlideNavigationControllerPtr stack;

    explicit StackInWindow(const HXViewControllerPtr& root, Log* log = nullptr) {
        window = ui::Window::create(ui::Screen::mainScreen().bounds());
        stack = HXSlideNavigationController::initWithRootViewController(root);
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        ns::testing::runUntilIdle();
        if (log) log->clear();
    }
};

// The phone the test runs on, as the settings describe it; undone at the end of the scope. What the app keeps
// of the phone for the process (its major version, its model) it keeps from the first question, so a test
// describes one phone, before anything asks.
class PhoneScope {
public:
    explicit PhoneScope(const std::string& systemVersion, const std::string& machine = "iPhone6,1") {
        ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{
            {"platform", ns::Dictionary{{"systemVersion", systemVersion}, {"machine", machine}}}}));
    }
    ~PhoneScope() { ns::Bundle::setSettingsOverride(std::nullopt); }
    PhoneScope(const PhoneScope&) = delete;
    PhoneScope& operator=(const PhoneScope&) = delete;
};

// A visible window whose root screen's view holds `view`, so touches reach it.
inline std::shared_ptr<ui::Window> windowShowing(const ui::ViewPtr& view) {
    auto window = ui::Window::create(ui::Screen::mainScreen().bounds());
    auto holder = std::make_shared<ui::ViewController>();
    window->setRootViewController(holder);
    holder->view()->addSubview(view);
    window->makeKeyAndVisible();
    ns::testing::runUntilIdle();
    return window;
}

}  // namespace shell_testing
