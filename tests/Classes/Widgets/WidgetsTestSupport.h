#pragma once
// What the widget tests share: a key window on a fresh UIKit, and the toast boxes on a window.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "UIKit/Window.h"
#include "Widgets/FXTipView.h"

namespace widgets_testing {

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        window = ui::Window::create({0, 0, 320, 568});
        window->makeKeyAndVisible();
    }
    void TearDown() override { ns::Bundle::setSettingsOverride(std::nullopt); }

    ui::WindowPtr window;
};

inline std::vector<std::shared_ptr<FXTipView>> tipsOn(const ui::View& view) {
    std::vector<std::shared_ptr<FXTipView>> tips;
    for (const auto& subview : view.subviews())
        if (auto tip = std::dynamic_pointer_cast<FXTipView>(subview)) tips.push_back(tip);
    return tips;
}

}  // namespace widgets_testing
