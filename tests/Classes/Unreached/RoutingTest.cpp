/*
 * Checks the routing helpers of the Unreached group. Info records become browser screens, and
 * presenting one pushes it when a slide navigation stack is in reach and presents it modally
 * otherwise. The custom present and dismiss give each presented screen a window of its own and
 * hand the key window back afterwards. Custom pops send the will-pop call to each leaving screen.
 * The fixture makes a plain HXViewController the root of a fresh visible window. The manual clock
 * is advanced by fixed amounts, so each animation has ended before state is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Content/NewsBrowserController.h"
#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Model/NewsAbstract.h"
#include "Shell/HXSlideNavigationController.h"
#include "UIKit/Application.h"
#include "UIKit/NavigationController.h"
#include "UIKit/Screen.h"
#include "UIKit/Window.h"
#include "Unreached/UINavigationControllerCustomPop.h"
#include "Unreached/UIViewControllerPresentDismiss.h"
#include "Unreached/UIViewControllerURL.h"

namespace {

using namespace UIViewControllerURL;
using namespace UIViewControllerPresentDismiss;

class Routing : public ::testing::Test {
protected:
    // The window the app starts with; later tests require it to be key again and the only window
    // left once every presented window is gone.
    ui::WindowPtr main = ui::Window::create(ui::Screen::mainScreen().bounds());
    std::shared_ptr<HXViewController> root = std::make_shared<HXViewController>();

    void SetUp() override {
        main->setRootViewController(root);
        main->makeKeyAndVisible();
        // Lets the window become key before any test presents from the root.
        ns::testing::runUntilIdle();
    }
    // Every record describes the same NewsAbstract, id "1001" with a fixed page address, and only
    // the screen class changes; std::nullopt gives a record with no class, which
    // createViewControllerWithInfo turns down.
    ControllerInfoPtr infoFor(std::optional<ControllerClass> screenClass) {
        return createControllerInfoWithAbstract(*root, abstractClass<NewsAbstract>(), "1001",
                                                std::move(screenClass), "http://example.org/1001.html");
    }
    // The page a browser on screen asked its web view for.
    static std::string requestedPage(NewsBrowserController& browser) {
        const auto& request = browser.webView()->request();
        // Falls back to an empty text when the web view has no request yet, so the comparison
        // fails plainly.
        return request ? request->URL() : "";
    }
};

TEST_F(Routing, RecordsMakeScreensOfTheBrowserFamilyOnly) {
    auto info = infoFor(ControllerClass::of<NewsBrowserController>());
    ASSERT_TRUE(info->abstract());
    EXPECT_EQ(info->abstract()->abstractId(), "1001");
    EXPECT_EQ(info->abstract()->className(), "NewsAbstract");
    // The cast gives null if the made screen is not a NewsBrowserController, and the ASSERT then
    // stops the test.
    auto made = std::dynamic_pointer_cast<NewsBrowserController>(createViewControllerWithInfo(*root, info));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->currentAbstract(), info->abstract());
    EXPECT_FALSE(createViewControllerWithInfo(*root, infoFor(std::nullopt)));
    EXPECT_FALSE(createViewControllerWithUrl(*root, "http://example.org/1001.html")) << "no address is known";

    // Shown nowhere from a screen off any stack, and still YES; NO outside the browser family.
    EXPECT_TRUE(presentNewViewController(*root, info));
    // HXViewController lies outside the browser family, so the record is turned down even on a
    // live root.
    EXPECT_FALSE(presentNewViewController(*root, infoFor(ControllerClass::of<HXViewController>())));
    EXPECT_FALSE(presentViewControllerWithUrl(*root, "http://example.org/"))
        << "not a slide navigation stack";

    // The window root becomes a slide navigation stack holding one plain screen, so later presents
    // push onto it.
    auto stack =
        HXSlideNavigationController::initWithRootViewController(std::make_shared<HXViewController>());
    main->setRootViewController(stack);
    ns::testing::runUntilIdle();
    // Presenting from the stack's first screen pushes the record's browser, and the URL call on
    // the stack pushes a second one; after one second the stack holds root plus two browsers,
    // which is 3.
    EXPECT_TRUE(presentNewViewController(*stack->viewControllers().front(), info));
    EXPECT_TRUE(presentViewControllerWithUrl(*stack, "http://example.org/"));
    ns::testing::advance(1);
    ASSERT_EQ(stack->viewControllers().size(), 3u);
    auto pushed = std::dynamic_pointer_cast<NewsBrowserController>(stack->viewControllers().back());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(requestedPage(*pushed), "http://example.org/");
    // A pushed browser closes with method 0, and the presented one below closes with method 1.
    EXPECT_EQ(pushed->closeMethod(), 0) << "closing pops";

    // Presented: closing pops within its own stack, else ends the presentation.
    auto presenter = stack->viewControllers().front();
    // Opening a URL from the stack's first screen presents a browser modally instead of pushing
    // it, as the presentedViewController check shows.
    EXPECT_TRUE(openUrlWithBrower(*presenter, "http://example.org/2"));
    ns::testing::advance(1);
    auto presented = std::dynamic_pointer_cast<NewsBrowserController>(presenter->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(requestedPage(*presented), "http://example.org/2");
    EXPECT_EQ(presented->closeMethod(), 1);
}

TEST_F(Routing, EachPresentedScreenHasItsWindowAndTheLastKeyWindowComesBack) {
    auto first = std::make_shared<HXViewController>();
    auto second = std::make_shared<HXViewController>();
    // Each animated present or dismiss gets 0.6 s on the manual clock before any window is read.
    presentModalViewControllerCustom(*root, first, true);
    ns::testing::advance(0.6);
    presentModalViewControllerCustom(*first, second, true);
    ns::testing::advance(0.6);
    // Reads the table that maps a presented screen to the window it was given.
    auto firstWindow = UIViewControllerPresentDismiss::testing::windowForController(*first);
    auto secondWindow = UIViewControllerPresentDismiss::testing::windowForController(*second);
    ASSERT_TRUE(firstWindow);
    ASSERT_TRUE(secondWindow);
    EXPECT_NE(firstWindow, secondWindow);
    // Presented windows sit at alert level, above the main window.
    EXPECT_EQ(secondWindow->windowLevel(), ui::UIWindowLevelAlert);
    // Full screen bounds here, against the 20-point drop in the below-seven test.
    EXPECT_EQ(second->view()->frame(), ui::Screen::mainScreen().bounds());
    EXPECT_EQ(ui::Application::sharedApplication().keyWindow(), secondWindow);

    dismissModalViewControllerAnimatedCustom(*second, true);
    ns::testing::advance(0.6);
    // The key window goes back to the window of the screen underneath, not straight to the main
    // one.
    EXPECT_EQ(ui::Application::sharedApplication().keyWindow(), firstWindow) << "not the main window";
    EXPECT_FALSE(UIViewControllerPresentDismiss::testing::windowForController(*second))
        << "the table lets the closed window go";
    EXPECT_TRUE(secondWindow->isHidden());

    // The first window closes for good: the window under it is key again, and no closed window stays
    // visible over the app.
    dismissModalViewControllerAnimatedCustom(*first, true);
    ns::testing::advance(0.6);
    EXPECT_FALSE(UIViewControllerPresentDismiss::testing::windowForController(*first));
    EXPECT_TRUE(firstWindow->isHidden());
    EXPECT_EQ(ui::Application::sharedApplication().keyWindow(), main);
    // Both presented windows are gone from the app's list, not just hidden.
    EXPECT_EQ(ui::Application::sharedApplication().windows(), std::vector<ui::WindowPtr>{main});
}

// Both dismissed before either slide ends: the first window is not brought back by the second one's end.
TEST_F(Routing, TwoPresentedScreensDismissedTogetherLeaveTheMainWindowKey) {
    auto first = std::make_shared<HXViewController>();
    auto second = std::make_shared<HXViewController>();
    presentModalViewControllerCustom(*root, first, true);
    ns::testing::advance(0.6);
    presentModalViewControllerCustom(*first, second, true);
    ns::testing::advance(0.6);
    auto firstWindow = UIViewControllerPresentDismiss::testing::windowForController(*first);
    ASSERT_TRUE(firstWindow);
    // The second dismissal starts 0.1 s after the first, while the first slide is still running;
    // advancing one second lets both slides end.
    dismissModalViewControllerAnimatedCustom(*second, true);
    ns::testing::advance(0.1);
    dismissModalViewControllerAnimatedCustom(*first, true);
    ns::testing::advance(1);
    EXPECT_TRUE(firstWindow->isHidden());
    EXPECT_EQ(ui::Application::sharedApplication().keyWindow(), main);
    EXPECT_EQ(ui::Application::sharedApplication().windows(), std::vector<ui::WindowPtr>{main});
}

TEST_F(Routing, BelowSystemSevenThePresentedScreenEndsUnderTheStatusBar) {
    // Fakes a system version of 6.1 through the settings override. The checks below are non-fatal,
    // so the reset at the end still runs and later tests see default settings.
    ns::Bundle::setSettingsOverride(
        ns::Value(ns::Dictionary{{"platform", ns::Dictionary{{"systemVersion", "6.1"}}}}));
    auto shown = std::make_shared<HXViewController>();
    presentModalViewControllerCustom(*root, shown, true);
    ns::testing::advance(0.6);
    // The view's frame is the screen bounds moved down 20 points.
    EXPECT_EQ(shown->view()->frame(), ui::RectOffset(ui::Screen::mainScreen().bounds(), 0, 20));
    dismissModalViewControllerAnimatedCustom(*shown, true);
    ns::testing::advance(0.6);
    ns::Bundle::setSettingsOverride(std::nullopt);
}

// A screen that takes the will-pop call and appends its name to a log owned by the test; the log
// must outlive every screen made with it.
class LeavingScreen : public ui::ViewController, public UINavigationControllerWillPop {
public:
    LeavingScreen(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void navigationControllerWillPopViewController(ui::NavigationController&, ui::ViewController&) override {
        log_->push_back(name_);
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

TEST_F(Routing, CustomPopsGiveTheLeavingScreensTheirWillPopCall) {
    std::vector<std::string> log;
    auto navigation = ui::NavigationController::create(std::make_shared<LeavingScreen>("root", &log));
    // With one screen the pop does nothing and sends no call.
    UINavigationControllerCustomPop::customPopViewControllerAnimated(*navigation, false);
    EXPECT_TRUE(log.empty()) << "one screen: no call";

    navigation->pushViewController(std::make_shared<LeavingScreen>("second", &log), false);
    navigation->pushViewController(std::make_shared<LeavingScreen>("third", &log), false);
    // Sends will-pop to every screen, top first and root included, yet removes none.
    UINavigationControllerCustomPop::cleanAllViewControllers(*navigation);
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "root"}));
    EXPECT_EQ(navigation->viewControllers().size(), 3u) << "nothing popped";
    log.clear();
    // Popping to root calls only the two screens above the root, top first, and leaves one on the
    // stack.
    UINavigationControllerCustomPop::customPopToRootViewControllerAnimated(*navigation, false);
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

}  // namespace
