#pragma once
// A visible window whose root screen's view holds the component under test, and a sandbox of its own so user
// defaults start empty; on the manual clock.

#include <memory>

#include "Foundation/ManualClock.h"
#include "Foundation/Sandbox.h"
#include "Foundation/UserDefaults.h"
#include "UIKit/Screen.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"
#include "support/TempDir.h"

namespace unreached_testing {

class Sandboxed {
public:
    Sandboxed() { ns::setHomeDirectory(home.path()); }
    testing_support::TempDir home;
};

struct HostWindow {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> holder;

    HostWindow() {
        window = ui::Window::create(ui::Screen::mainScreen().bounds());
        holder = std::make_shared<ui::ViewController>();
        window->setRootViewController(holder);
        window->makeKeyAndVisible();
        ns::testing::runUntilIdle();
    }
    ui::ViewPtr view() { return holder->view(); }
};

}  // namespace unreached_testing
