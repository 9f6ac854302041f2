// What the test support's resets do with UIKit's state after each test: no test sets UIKit up or tears it
// down itself, so these resets are all that keeps one test's windows, animations and records from the next.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "Foundation/ManualClock.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/ResetHooks.h"
#include "Foundation/RunLoop.h"
#include "Render/RenderSettings.h"
#include "UIKit/Application.h"
#include "UIKit/Recorder.h"
#include "UIKit/TextField.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

TEST(UIKitReset, NothingATestLeftOnScreenOrRunningReachesTheNext) {
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto field = std::make_shared<TextField>(Rect(0, 0, 100, 30));
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    auto moving = View::create(Rect(0, 0, 10, 10));
    View::animate(1, [&] { moving->setAlpha(0); });
    ns::testing::runUntilIdle();
    View::setAnimationsEnabled(false);
    record("alert", "left over");
    render::setScreenScale(3);  // as a launch on a screen of scale 3 does
    ASSERT_TRUE(testing::animationsRunning());
    window = nullptr;

    // What the test support runs after each test.
    ns::testing::runResetHooks();
    EXPECT_TRUE(Application::sharedApplication().windows().empty());
    EXPECT_FALSE(Application::sharedApplication().keyWindow());
    EXPECT_FALSE(Responder::currentFirstResponder());
    EXPECT_FALSE(testing::animationsRunning());
    EXPECT_TRUE(View::areAnimationsEnabled());
    EXPECT_TRUE(testing::recorded().empty());
    EXPECT_EQ(render::screenScale(), 2) << "the settings' scale again";
    EXPECT_TRUE(ns::RunLoop::main().onLayout && ns::RunLoop::main().onAnimationStep)
        << "the next test's windows are laid out and animated without setting anything up";
}

// A shared object a test made after its first window; each one made has the next number.
ns::ProcessWide<std::shared_ptr<int>>& madeLater() {
    static int made = 0;
    static ns::ProcessWide<std::shared_ptr<int>> object("UIKitResetTest madeLater",
                                                        [] { return std::make_shared<int>(++made); });
    return object;
}

// A screen that looks at the shared object once more as it goes, as screens unregister from managers.
class LastLookScreen : public ViewController {
public:
    explicit LastLookScreen(std::shared_ptr<int> seen) : seen_(std::move(seen)) {}
    ~LastLookScreen() override { *seen_ = *madeLater().get(); }

private:
    std::shared_ptr<int> seen_;
};

TEST(UIKitReset, AScreenGoingAtTheResetsStillFindsTheSharedObjectsMadeAfterTheWindow) {
    auto seen = std::make_shared<int>(0);
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    window->setRootViewController(std::make_shared<LastLookScreen>(seen));
    window = nullptr;  // the application keeps the visible window
    const int used = *madeLater().get();

    ns::testing::runResetHooks();
    EXPECT_EQ(*seen, used) << "the screen went before the shared object, not after it was made afresh";
}

}  // namespace
}  // namespace ui
