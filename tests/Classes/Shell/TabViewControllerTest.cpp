/*
 * Tests HXTabViewController: which screen it selects and shows from a list, where it puts its tab
 * bar, and what happens when a tab is tapped. A tap triggers appearance calls, optional tab
 * messages and a change notice. The tests also cover how appearance calls pass through a
 * surrounding stack, and the containment helpers. `launch` wraps the container in a window's stack
 * so appearance calls flow, and `countChanges` subscribes to the change notice. `a` and `b` answer
 * both tab messages; `c` answers none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Shell/HXTabViewController.h"
#include "Shell/UIViewControllerViewControllerContainerment.h"
#include "ShellTestSupport.h"
#include "UIKit/InteractionTesting.h"

namespace {

using namespace shell_testing;
using ns::testing::advance;
using ns::testing::runUntilIdle;

// A tab screen that answers both tab messages, as the list tabs do.
class TabScreen : public LoggedScreen,
                  public HXTabViewControllerSingleTap,
                  public HXTabViewControllerChangeSelectTap {
public:
    using LoggedScreen::LoggedScreen;
    void tabViewControllerSingleTap(HXTabViewController&) override { note("singleTap"); }
    void tabViewControllerChangeSelectTap(HXTabViewController&) override { note("changeSelectTap"); }
};

class TabContainer : public ::testing::Test {
protected:
    Log log;
    std::shared_ptr<TabScreen> a = std::make_shared<TabScreen>("a", &log);
    std::shared_ptr<TabScreen> b = std::make_shared<TabScreen>("b", &log);
    std::shared_ptr<LoggedScreen> c = makeScreen("c", &log);
    std::shared_ptr<HXTabViewController> tabs = std::make_shared<HXTabViewController>();

    // The order gives a, b and c the indices 0, 1 and 2.
    std::vector<ui::ViewControllerPtr> screens() { return {a, b, c}; }

    // The main view as the app shows it: the tabs at the bottom of the window's stack.
    std::unique_ptr<StackInWindow> launch() {
        // The screens are set before the container goes into the window.
        tabs->setViewControllers(screens());
        return std::make_unique<StackInWindow>(tabs);
    }

    // Back to front in the container's view; -1 when absent.
    long depth(const ui::ViewPtr& view) {
        const auto& subviews = tabs->view()->subviews();
        auto found = std::find(subviews.begin(), subviews.end(), view);
        return found == subviews.end() ? -1 : long(found - subviews.begin());
    }

    bool shows(const HXViewControllerPtr& screen) {
        // The loaded check comes first, so a screen whose view was never loaded counts as not
        // shown.
        return screen->isViewLoaded() && screen->view()->superview() == tabs->view();
    }

    void countChanges() {
        // The handler reads `selectedIndex` when the notice is posted, so `changes` records the
        // index after the switch. Writing "posted" into `log` shows where the notice falls among
        // the appearance calls.
        observation = ns::NotificationCenter::defaultCenter().observe(
            HXTabViewControllerDidChangeNotification, nullptr, [this](const ns::Notification& n) {
                EXPECT_EQ(n.object.identity(), tabs.get());
                EXPECT_TRUE(n.userInfo.empty());
                changes.push_back(tabs->selectedIndex());
                log.push_back("posted");
            });
    }

    ns::NotificationObservation observation;
    std::vector<unsigned long> changes;
};

TEST_F(TabContainer, TheMainViewShowsTheSecondTabAndItHearsTheLaunchOnce) {
    auto shown = launch();
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(tabs->selectedViewController(), b);
    EXPECT_TRUE(shows(b));
    EXPECT_FALSE(shows(a));
    EXPECT_FALSE(shows(c));
    EXPECT_EQ(b->view()->frame(), tabs->view()->bounds());
    // The bar lies over the screen's lowest 49 points and above it.
    auto bar = tabs->customTabBar();
    // The bar is 49 points tall at the bottom of the 568-point screen, in front of the shown tab
    // and behind only the mask view.
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 568 - 49, 320, 49}));
    EXPECT_EQ(bar->autoresizingMask(), 18u);
    EXPECT_GT(depth(bar), depth(b->view()));
    EXPECT_EQ(tabs->view()->subviews().back(), tabs->maskView()) << "only the mask view lies over the bar";
    EXPECT_EQ(bar->selectedIndex(), 1u);
    EXPECT_EQ(bar->items(), (std::vector<HXTabBarItemPtr>{a->customTabBarItem(), b->customTabBarItem(),
                                                          c->customTabBarItem()}));
    EXPECT_EQ(tabs->childViewControllers(), screens());
    for (const auto& screen : {HXViewControllerPtr(a), HXViewControllerPtr(b), HXViewControllerPtr(c)})
        EXPECT_EQ(screen->slideNavigationController(), shown->stack) << "the stack reaches every tab screen";

    advance(1);
    // The selected tab gets one pair of appearance calls from the launch, and the other tabs get
    // none.
    EXPECT_EQ(log, (Log{"b.willAppear", "b.didAppear"}));
    EXPECT_FALSE(tabs->navigationBar()) << "the container has no bar of its own";
    EXPECT_EQ(tabs->navigationBarHeight(), 0);
}

TEST_F(TabContainer, OneScreenIsNotEnoughToShowAnything) {
    // With a single screen, nothing is selected or shown, though the bar is still built.
    tabs->setViewControllers({a});
    EXPECT_EQ(tabs->selectedIndex(), HXNotFound);
    EXPECT_EQ(tabs->selectedViewController(), nullptr);
    EXPECT_FALSE(shows(a));
    EXPECT_TRUE(tabs->customTabBar()) << "the view and its bar exist once the screens are set";
}

TEST_F(TabContainer, TouchingTabs) {
    auto shown = launch();
    countChanges();
    log.clear();

    // The shown tab touched again: only the re-tap message.
    ui::testing::tap(b->customTabBarItem());
    EXPECT_EQ(log, (Log{"b.singleTap"}));
    EXPECT_TRUE(changes.empty());

    // Another tab: the switch with its appearance calls, then the message, then one notice.
    log.clear();
    ui::testing::tap(c->customTabBarItem());
    // A switch runs in this order: the appearance calls, then the tab message if the screen
    // answers it, then the notice.
    EXPECT_EQ(log, (Log{"c.willAppear", "b.willDisappear", "c.didAppear", "b.didDisappear", "posted"}))
        << "c answers no tab message";
    EXPECT_EQ(changes, (std::vector<unsigned long>{2}));
    EXPECT_TRUE(shows(c));
    EXPECT_FALSE(shows(b));
    EXPECT_GT(depth(tabs->customTabBar()), depth(c->view()));

    log.clear();
    ui::testing::tap(a->customTabBarItem());
    EXPECT_EQ(log, (Log{"a.willAppear", "c.willDisappear", "a.didAppear", "c.didDisappear",
                        "a.changeSelectTap", "posted"}));
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(TabContainer, AnIndexOutOfRangeOnlyPostsTheNotice) {
    auto shown = launch();
    countChanges();
    log.clear();
    // Index 7 is past the three screens. The call posts the notice but leaves the selection at 1.
    tabs->tabBar(*tabs->customTabBar(), 7, nullptr);
    EXPECT_EQ(log, (Log{"posted"}));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
}

TEST_F(TabContainer, SelectingTheCurrentOrAMissingTabChangesNothing) {
    auto shown = launch();
    log.clear();
    // Index 1 is already selected; 3 and HXNotFound are out of range. None of them changes the
    // selection or makes an appearance call.
    for (unsigned long index : {1ul, 3ul, HXNotFound}) {
        tabs->setSelectedIndex(index);
        EXPECT_EQ(tabs->selectedIndex(), 1u);
        EXPECT_TRUE(shows(b));
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(TabContainer, SwitchingOutsideAWindowSendsNoAppearanceCalls) {
    tabs->setViewControllers(screens());
    // Without a window the view swap still happens, but no appearance calls are made.
    tabs->setSelectedIndex(2);
    EXPECT_TRUE(shows(c));
    EXPECT_FALSE(shows(b));
    EXPECT_TRUE(log.empty());
}

TEST_F(TabContainer, APushOverTheTabsAndThePopBackReachTheShownTabWithBothHalves) {
    auto shown = launch();
    advance(1);
    log.clear();
    auto next = makeScreen("next", &log);
    // A push over the container reaches the shown tab `b` as its disappearance, and the pop back
    // reaches it as its reappearance.
    shown->stack->pushViewController(next, true);
    advance(0.3);
    EXPECT_EQ(
        log, (Log{"next.willAppear", "b.willDisappear", "next.didAppear", "b.didDisappear", "next.didPush"}));

    // While covered, the container's own calls stay with it.
    log.clear();
    // Called directly while covered, the container's own appearance methods do not reach `b`.
    tabs->viewWillAppear(false);
    tabs->viewDidAppear(false);
    EXPECT_TRUE(log.empty());

    shown->stack->popViewControllerAnimated(true);
    advance(0.3);
    EXPECT_EQ(log,
              (Log{"next.willDisappear", "b.willAppear", "next.didDisappear", "b.didAppear", "next.didPop"}));
}

TEST_F(TabContainer, SelectedScreenIsReadFromTheIndexOnly) {
    // Before any screens, nothing is selected. Afterwards, `setSelectedViewController` does not
    // move the selection from index 1, and `lastSelectedIndex` reads 0.
    tabs->setSelectedViewController(a);
    EXPECT_EQ(tabs->selectedViewController(), nullptr);
    tabs->setViewControllers(screens());
    tabs->setSelectedViewController(c);
    EXPECT_EQ(tabs->selectedViewController(), b);
    EXPECT_EQ(tabs->lastSelectedIndex(), 0u);
}

TEST_F(TabContainer, OnlyBaseScreensBringATabItem) {
    auto plain = std::make_shared<ui::ViewController>();
    // The plain controller adds no bar item, so the bar holds two items. Selection index 1 still
    // picks the second screen, `plain`, because the index counts screens, not items.
    tabs->setViewControllers({a, plain, c});
    EXPECT_EQ(tabs->customTabBar()->items(),
              (std::vector<HXTabBarItemPtr>{a->customTabBarItem(), c->customTabBarItem()}));
    EXPECT_EQ(tabs->selectedViewController(), plain);
}

TEST_F(TabContainer, ContainmentGuards) {
    namespace C = UIViewControllerViewControllerContainerment;
    // A repeated add leaves a single child, and a repeated remove is harmless.
    C::hx_addChildViewController(*tabs, a);
    C::hx_addChildViewController(*tabs, a);
    EXPECT_EQ(tabs->childViewControllers(), (std::vector<ui::ViewControllerPtr>{a}));
    C::hx_removeFromParentViewController(*a);
    C::hx_removeFromParentViewController(*a);
    EXPECT_TRUE(tabs->childViewControllers().empty());

    tabs->setViewControllers(screens());
    // Releasing the children also clears each child's parent.
    tabs->releaseChildViewControllers();
    EXPECT_TRUE(tabs->childViewControllers().empty());
    EXPECT_EQ(a->parentViewController(), nullptr);
}

TEST_F(TabContainer, KeepsItsViewOnAMemoryWarning) {
    tabs->setViewControllers(screens());
    EXPECT_FALSE(tabs->releaseViewWhileMemoryWarning());
    EXPECT_FALSE(tabs->shouldReleaseView());
}

}  // namespace
