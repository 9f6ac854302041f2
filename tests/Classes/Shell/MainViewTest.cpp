/*
 * Drives the main view's launch through the shell: the fixture installs a tab-screens factory that
 * hands back three logged screens, and launch() builds the slide navigation stack with HXMainView,
 * puts it in a window and drains pending work. The tests then check the stack, the tab container,
 * the window, the process-wide bar appearance and the appearance log. A push from a tab reaches
 * the outer stack, and a drag from the left edge pops back to the tabs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Shell/HXMainView.h"
#include "Shell/UIViewControllerPushPop.h"
#include "ShellTestSupport.h"
#include "UIKit/Application.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/ViewDump.h"
#include "Utility/UIColorHelper.h"
#include "support/ViewDumpFixture.h"

namespace {

using namespace shell_testing;
using ns::testing::advance;
using ns::testing::runUntilIdle;

class MainView : public ::testing::Test {
protected:
    Log log;
    // Fresh screens for each test; the factory installed in SetUp captures this and returns these
    // same pointers, so tests can compare the container's children against them.
    std::vector<std::shared_ptr<LoggedScreen>> tabs{makeScreen("recommand", &log), makeScreen("dunmar", &log),
                                                    makeScreen("me", &log)};
    std::shared_ptr<ui::Window> window = ui::Window::create(ui::Screen::mainScreen().bounds());

    // The factory must be in place before initSlideNaviController runs; with debug checks on,
    // building without one aborts, as the death test shows.
    void SetUp() override {
        HXMainView::tabScreensFactory().install(
            [this] { return std::vector<HXViewControllerPtr>(tabs.begin(), tabs.end()); });
    }
    // The navigation bar appearance is process-wide and launch changes its shadow image, so it is
    // reset to keep one test from leaking into the next.
    void TearDown() override { ui::NavigationBar::appearance() = ui::NavigationBar::Appearance{}; }

    HXSlideNavigationControllerPtr launch() {
        auto stack = HXMainView::initSlideNaviController();
        HXMainView::showInWindow(*window, stack);
        // Runs the work queued by showing the window, so the assertions see the finished launch.
        runUntilIdle();
        return stack;
    }
};

TEST_F(MainView, LaunchShowsTheThreeTabsWithTheStudyTabSelected) {
    auto stack = launch();
    ASSERT_TRUE(stack);
    auto container = HXMainView::tabViewController(stack);
    ASSERT_TRUE(container);
    EXPECT_EQ(stack->viewControllers(), (std::vector<HXViewControllerPtr>{container}));
    EXPECT_EQ(container->viewControllers().size(), 3u);
    // The middle screen, at index 1, starts selected, and the custom tab bar agrees.
    EXPECT_EQ(container->selectedViewController(), tabs[1]);
    EXPECT_EQ(container->customTabBar()->selectedIndex(), 1u);
    EXPECT_EQ(window->rootViewController(), stack);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->backgroundColor(), ui::Color::blackColor());
    // Appearance calls only arrive once the clock moves, and only the selected tab hears them.
    advance(1);
    EXPECT_EQ(log, (Log{"dunmar.willAppear", "dunmar.didAppear"}));
    EXPECT_TRUE(testing_support::matchesDumpFixture(ui::dumpViewTree(*window), "main-view-tabs"));

    for (const auto& tab : tabs) {
        auto item = tab->customTabBarItem();
        EXPECT_FALSE(item->title());
        // No item carries a title; selected and highlighted titles share one color, unselected
        // ones another.
        EXPECT_EQ(item->titleColor(), UIColorHelper::colorWithHex(0x555555));
        EXPECT_EQ(item->selectedTitleColor(), UIColorHelper::colorWithHex(0xF84C4B));
        EXPECT_EQ(item->highlightedTitleColor(), UIColorHelper::colorWithHex(0xF84C4B));
    }
    // Launch installs a zero-sized shadow image on the bar appearance.
    EXPECT_EQ(ui::NavigationBar::appearance().shadowImage.value_or(nullptr)->size(), (ui::Size{0, 0}));
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::UIStatusBarStyleLightContent);
}

TEST_F(MainView, NavigatingFromATabAndSwipingBack) {
    auto stack = launch();
    advance(1);
    log.clear();
    auto article = makeScreen("article", &log);
    UIViewControllerPushPop::pushViewController(*tabs[1], article, true);
    advance(0.3);
    EXPECT_EQ(stack->currentViewController(), article);
    EXPECT_EQ(log, (Log{"article.willAppear", "dunmar.willDisappear", "article.didAppear",
                        "dunmar.didDisappear", "article.didPush"}));

    log.clear();
    // A rightward drag from x 20 to x 240 is what pops the article back to the tabs.
    ui::testing::drag(ui::Point{20, 300}, ui::Point{240, 300}, 0.3, 10, 0.0);
    advance(0.3);
    EXPECT_EQ(stack->currentViewController(), HXMainView::tabViewController(stack));
    EXPECT_EQ(log, (Log{"article.willDisappear", "dunmar.willAppear", "article.didDisappear",
                        "dunmar.didAppear", "article.didPop"}));

    // The tab bar takes touches again once the tabs are uncovered.
    ui::testing::tap(tabs[2]->customTabBarItem());
    EXPECT_EQ(HXMainView::tabViewController(stack)->selectedIndex(), 2u);
}

TEST_F(MainView, NoScreenGetsNoTabItem) {
    EXPECT_EQ(HXMainView::createTabBarItemForViewController(nullptr, "a", "b", std::nullopt), nullptr);
}

#ifdef DQ_DEBUG_CHECKS
TEST(MainViewDeathTest, WithoutAFactoryTheMainViewAbortsNamingIt) {
    EXPECT_DEATH(HXMainView::initSlideNaviController(), "HXMainView::tabScreensFactory is not installed");
}
#endif

// The phone is described before initSlideNaviController first asks about it; on system 5.1 no
// shadow image is installed.
TEST_F(MainView, BeforeSixTheBarsKeepTheirHairline) {
    PhoneScope phone("5.1");
    HXMainView::initSlideNaviController();
    EXPECT_FALSE(ui::NavigationBar::appearance().shadowImage);
}

}  // namespace
