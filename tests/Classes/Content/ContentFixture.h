#pragma once
// A process start for the content screens against the demo server's sample content
// (support/DemoContentServer.h), and a window whose root is a slide navigation stack.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Foundation/WorkInFlight.h"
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

    // Lets the loads the screen started (pages, pictures) land: every transfer and queue task has ended and
    // what they handed to main has run, however slow the threads were. What a dump shows afterwards is the
    // same on every run. Not while the test holds a reply: that transfer never ends.
    void settle() { ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{}); }

    ui::WindowPtr window;
    std::shared_ptr<HXSlideNavigationController> stack;
};

}  // namespace content_testing
