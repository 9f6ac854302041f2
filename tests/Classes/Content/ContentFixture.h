#pragma once
// A process start for the content screens against the demo server's sample content
// (support/DemoContentServer.h), and a window whose root is a slide navigation stack.

#include <gtest/gtest.h>

#include <memory>

#include "Foundation/ManualClock.h"
#include "Shell/HXSlideNavigationController.h"
#include "UIKit/Window.h"
#include "support/DemoContentServer.h"

namespace content_testing {

class ContentFixture : public ::testing::Test, protected testing_support::DemoContentServer {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startDemoContent());
        window = ui::Window::create({0, 0, 320, 568});
    }

    void TearDown() override {
        if (stack) stack->view()->removeFromSuperview();
        window = nullptr;
        stack = nullptr;
        stopDemoContent();
    }

    // The screen at the bottom of a stack that is the window's root, on screen.
    void show(const HXViewControllerPtr& screen) {
        stack = HXSlideNavigationController::initWithRootViewController(screen);
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        ns::testing::runUntilIdle();
    }

    // Lets the loads the screen started (pages, pictures) land: the server has seen no new request for a
    // while and the main queue is idle. What a dump shows afterwards is the same on every run.
    void settle() {
        for (std::size_t seen = server->requests().size();;) {
            ns::testing::spinUntil([] { return false; }, 0.3);
            ns::testing::runUntilIdle();
            const std::size_t now = server->requests().size();
            if (now == seen) break;
            seen = now;
        }
    }

    ui::WindowPtr window;
    std::shared_ptr<HXSlideNavigationController> stack;
};

}  // namespace content_testing
