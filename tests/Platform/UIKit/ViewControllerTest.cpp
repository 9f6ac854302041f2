/*
 * Tests view controllers: lazy view loading, appearance calls as a window's root changes, modal
 * presentation and dismissal, containment, memory warnings, the responder chain, navigation items
 * and navigation controller pushes and pops. Each screen appends "name.call" strings to the
 * fixture's shared log, and each test compares what take() returns against the expected order,
 * both right after a call and after runUntilIdle or advance has driven the run loop. Calls named
 * will… are expected at once, while did… calls mostly wait for the next pass or for the end of the
 * animation. The fixture makes a fresh window per test and clears the settings override when it is
 * destroyed, so a system version chosen in one test does not reach the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "UIKit/Application.h"
#include "UIKit/NavigationController.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/View.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

using ns::testing::advance;
using ns::testing::runUntilIdle;

using Log = std::vector<std::string>;

// A screen that writes its life into a shared log.
class LoggedScreen : public ViewController {
public:
    // The log is borrowed, not owned: note writes through the pointer, so the log must still exist
    // whenever a lifecycle call arrives.
    LoggedScreen(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    // A null parent means the screen is leaving its parent, logged as "none".
    void willMoveToParentViewController(const ViewControllerPtr& p) override {
        note(std::string("willMove:") + (p ? "parent" : "none"));
    }
    void didMoveToParentViewController(const ViewControllerPtr& p) override {
        note(std::string("didMove:") + (p ? "parent" : "none"));
    }
    // Logs first and then lets the base class act, which is why the memory-warning test expects
    // "memoryWarning" before "viewDidUnload".
    void didReceiveMemoryWarning() override {
        note("memoryWarning");
        ViewController::didReceiveMemoryWarning();
    }
    void viewDidUnload() override { note("viewDidUnload"); }
    const std::string& name() const { return name_; }

protected:
    // Entries look like "a.viewDidLoad": the screen's name, a dot, then the call.
    void note(const std::string& what) { log_->push_back(name_ + "." + what); }
    std::string name_;
    Log* log_;
};

// An app container in the style of a tab bar: it sends its selected screen's calls itself and asks the
// platform for no forwarding.
class TabContainer : public LoggedScreen {
public:
    using LoggedScreen::LoggedScreen;
    // Returning false stops the platform from passing appearance calls on to this container's
    // screens, so each override below forwards to the selected screen by hand, and each call
    // reaches it exactly once.
    bool shouldAutomaticallyForwardAppearanceMethods() override { return false; }
    // Only adds the tab's view as a subview, which loads it and logs its viewDidLoad; the tab does
    // not become a child controller.
    void select(const std::shared_ptr<LoggedScreen>& tab) {
        selected = tab;
        view()->addSubview(tab->view());
    }
    // Own entry first, then the selected screen's, giving "tabs.willAppear" followed by
    // "tab.willAppear".
    void viewWillAppear(bool animated) override {
        LoggedScreen::viewWillAppear(animated);
        if (selected) selected->viewWillAppear(animated);
    }
    void viewDidAppear(bool animated) override {
        LoggedScreen::viewDidAppear(animated);
        if (selected) selected->viewDidAppear(animated);
    }
    void viewWillDisappear(bool animated) override {
        LoggedScreen::viewWillDisappear(animated);
        if (selected) selected->viewWillDisappear(animated);
    }
    void viewDidDisappear(bool animated) override {
        LoggedScreen::viewDidDisappear(animated);
        if (selected) selected->viewDidDisappear(animated);
    }
    // Null until select is called; each forwarding override checks it.
    std::shared_ptr<LoggedScreen> selected;
};

class ViewControllerTest : public ::testing::Test {
protected:
    // Clears any version set through useSystemVersion.
    ~ViewControllerTest() override { ns::Bundle::setSettingsOverride(std::nullopt); }
    std::shared_ptr<LoggedScreen> screen(const std::string& name) {
        return std::make_shared<LoggedScreen>(name, &log);
    }
    // Writes platform.systemVersion into the bundle settings; the tests use "6.1" for the frame
    // under the status bar and "5.1" for views unloaded on a memory warning.
    void useSystemVersion(const char* version) {
        ns::Bundle::setSettingsOverride(
            ns::Value(ns::Dictionary{{"platform", ns::Dictionary{{"systemVersion", version}}}}));
    }
    // A moved-from vector is valid but its contents are unspecified, so clear() is what guarantees
    // the log starts empty again.
    Log take() {
        Log taken = std::move(log);
        log.clear();
        return taken;
    }

    Log log;
    // A new window per test; it stays hidden until a test calls makeKeyAndVisible.
    std::shared_ptr<Window> window = Window::create(Rect(0, 0, 320, 568));
};

TEST_F(ViewControllerTest, ViewLoadsLazilyOnce) {
    auto a = screen("a");
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(log.empty());
    auto view = a->view();
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(a->view(), view);
    EXPECT_EQ(take(), Log{"a.viewDidLoad"});
    EXPECT_EQ(view->frame(), Rect(0, 0, 320, 568));
    // 18 is flexible width combined with flexible height, as in the autoresizing test: the view
    // fills its parent along both axes.
    EXPECT_EQ(view->autoresizingMask(), 18u);
    EXPECT_EQ(view->viewController(), a);

    // Before 7.0 the default view starts under the status bar.
    useSystemVersion("6.1");
    // Under 6.1 the view starts below the 20-point status bar, so it is 568 - 20 = 548 high.
    EXPECT_EQ(screen("b")->view()->frame(), Rect(0, 20, 320, 548));
    // With the status bar hidden there is no 20-point gap, even under 6.1.
    Application::sharedApplication().setStatusBarHidden(true);
    EXPECT_EQ(screen("c")->view()->frame(), Rect(0, 0, 320, 568));
}

// Appearance reaches the root, its child controller, the tab container (a direct subview) and the
// tab through the container's own forwarding; the nested screen under holder gets nothing.
TEST_F(ViewControllerTest, WindowRootAppearanceReachesScreensSittingInItsView) {
    auto root = screen("root");
    auto child = screen("child");
    auto tabs = std::make_shared<TabContainer>("tabs", &log);
    auto selectedTab = screen("tab");
    auto nested = screen("nested");
    root->addChildViewController(child);
    // addChildViewController sends only willMove (see the containment test), so the didMove call
    // is the caller's job.
    child->didMoveToParentViewController(root);
    root->view()->addSubview(tabs->view());
    // The child's view is added after the container's, yet the expected log lists child before
    // tabs.
    root->view()->addSubview(child->view());
    tabs->select(selectedTab);
    // Deeper than a direct subview: not the platform's to reach.
    auto holder = View::create();
    root->view()->addSubview(holder);
    holder->addSubview(nested->view());
    window->setRootViewController(root);
    // Throws away the viewDidLoad entries made during setup.
    take();

    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (Log{"root.willAppear", "child.willAppear", "tabs.willAppear", "tab.willAppear"}));
    // The did calls wait for this pass; a second pass adds nothing.
    runUntilIdle();
    EXPECT_EQ(take(), (Log{"root.didAppear", "child.didAppear", "tabs.didAppear", "tab.didAppear"}));
    runUntilIdle();
    EXPECT_TRUE(log.empty()) << "once";

    // A replaced root is seen going.
    auto next = screen("next");
    // The old tree gets both will and did disappear calls at once; the new root then loads and
    // gets willAppear, and its didAppear comes on the next pass.
    window->setRootViewController(next);
    EXPECT_EQ(take(), (Log{"root.willDisappear", "child.willDisappear", "tabs.willDisappear",
                           "tab.willDisappear", "root.didDisappear", "child.didDisappear",
                           "tabs.didDisappear", "tab.didDisappear", "next.viewDidLoad", "next.willAppear"}));
    runUntilIdle();
    EXPECT_EQ(take(), Log{"next.didAppear"});
    EXPECT_EQ(next->view()->superview(), window);
    // The new root's view is put straight into the window and sized to the window's bounds.
    EXPECT_EQ(next->view()->frame(), window->bounds());
}

TEST_F(ViewControllerTest, AddingViewsAloneSendsNothing) {
    auto root = screen("root");
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    runUntilIdle();
    take();
    auto late = screen("late");
    // Adding a screen's view to a visible hierarchy, or removing it, only loads the view; it sends
    // no appearance calls.
    root->view()->addSubview(late->view());
    late->view()->removeFromSuperview();
    runUntilIdle();
    EXPECT_EQ(take(), Log{"late.viewDidLoad"});
}

TEST_F(ViewControllerTest, ModalPresentationAndDismissalKeepTheirOrder) {
    auto root = screen("root");
    auto tabs = std::make_shared<TabContainer>("tabs", &log);
    root->view()->addSubview(tabs->view());
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    runUntilIdle();
    auto login = screen("login");
    take();

    // An animated presentation sends will calls at once: the presented screen first, then the
    // presenter, then the container the presenter forwards to.
    root->presentViewController(login, true, [&] { log.push_back("completion"); });
    EXPECT_EQ(take(),
              (Log{"login.viewDidLoad", "login.willAppear", "root.willDisappear", "tabs.willDisappear"}));
    EXPECT_EQ(root->presentedViewController(), login);
    EXPECT_EQ(login->presentingViewController(), root);
    EXPECT_TRUE(login->isBeingPresented());
    // The frame reports its final value right away; only the presentation layer moves.
    EXPECT_EQ(login->view()->frame(), window->bounds()) << "the model is at its target at once";
    // Half of the 0.3-second slide. At rest the view's centre y is 568 / 2 = 284; mid-slide it
    // lies between 284 and 284 + 568, one screen below its rest position.
    advance(0.15);
    double shownY = login->view()->layer()->presentationProperties(ns::currentClock().now()).position.y;
    EXPECT_GT(shownY, 284);
    EXPECT_LT(shownY, 284 + 568) << "slides up from below";
    EXPECT_TRUE(log.empty());
    advance(0.15);
    // Reaching 0.3 ends the slide: the did calls fire in the same order, and the completion runs
    // last.
    EXPECT_EQ(take(), (Log{"login.didAppear", "root.didDisappear", "tabs.didDisappear", "completion"}));
    EXPECT_EQ(root->view()->window(), nullptr) << "the covered view leaves the window";
    EXPECT_EQ(login->view()->superview(), window);

    // Dismissal from the presented screen asks its presenter; the reverse order, then the completion.
    login->dismissViewControllerAnimated(true, [&] { log.push_back("completion"); });
    EXPECT_EQ(take(), (Log{"login.willDisappear", "root.willAppear", "tabs.willAppear"}));
    EXPECT_EQ(root->view()->superview(), window);
    advance(0.3);
    EXPECT_EQ(take(), (Log{"login.didDisappear", "root.didAppear", "tabs.didAppear", "completion"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(login->presentingViewController(), nullptr);
    EXPECT_EQ(login->view()->superview(), nullptr);
}

TEST_F(ViewControllerTest, UnanimatedPresentationFinishesOnTheNextPass) {
    auto root = screen("root");
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    runUntilIdle();
    auto first = screen("first");
    auto second = screen("second");
    take();

    // The older modal call with false acts like an unanimated presentViewController: will calls
    // now, did calls on the next pass.
    root->presentModalViewController(first, false);
    EXPECT_EQ(take(), (Log{"first.viewDidLoad", "first.willAppear", "root.willDisappear"}));
    runUntilIdle();
    EXPECT_EQ(take(), (Log{"first.didAppear", "root.didDisappear"}));

    first->presentViewController(second, false);
    runUntilIdle();
    take();
    // Presenting on a screen that already presents is refused.
    root->presentViewController(screen("third"), false);
    runUntilIdle();
    EXPECT_EQ(first->presentedViewController(), second);

    // Dismissing the first presenter takes everything it presented; only the top one is seen going.
    bool completed = false;
    // The first call starts the dismissal. The second, made while it is under way, adds no log
    // entries, and its completion has not run when checked.
    root->dismissModalViewControllerAnimated(false);
    root->dismissViewControllerAnimated(false, [&] { completed = true; });
    // Only the topmost screen, second, is seen going; first is removed too but gets no calls.
    EXPECT_EQ(take(), (Log{"second.willDisappear", "root.willAppear"}));
    EXPECT_FALSE(completed) << "a dismissal already under way is not started again";
    runUntilIdle();
    EXPECT_EQ(take(), (Log{"second.didDisappear", "root.didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(first->presentedViewController(), nullptr);
    EXPECT_EQ(root->view()->superview(), window);
    // After the dismissal the root's view is the window's only subview.
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ViewControllerTest, ContainmentSendsTheMoveCalls) {
    auto parent = screen("parent");
    auto a = screen("a");
    auto b = screen("b");
    parent->addChildViewController(a);
    parent->addChildViewController(b);
    // Adding sends only willMove with the parent; didMove is left to the caller.
    EXPECT_EQ(take(), (Log{"a.willMove:parent", "b.willMove:parent"}));
    EXPECT_EQ(parent->childViewControllers(), (std::vector<ViewControllerPtr>{a, b}));
    EXPECT_EQ(b->parentViewController(), parent);
    a->removeFromParentViewController();
    // Removing sends only didMove with no parent. A second removal of a screen that has no parent
    // sends nothing.
    EXPECT_EQ(take(), Log{"a.didMove:none"});
    EXPECT_EQ(parent->childViewControllers(), std::vector<ViewControllerPtr>{b});
    EXPECT_EQ(a->parentViewController(), nullptr);
    a->removeFromParentViewController();
    EXPECT_TRUE(log.empty());

    // Explicit transitions are sent as asked, with no filtering, and forwarded to children in the view.
    parent->view()->addSubview(b->view());
    take();
    // Both begins are sent in full, but the two ends yield only one pair of did calls.
    parent->beginAppearanceTransition(true, false);
    parent->beginAppearanceTransition(true, false);
    parent->endAppearanceTransition();
    parent->endAppearanceTransition();
    EXPECT_EQ(take(), (Log{"parent.willAppear", "b.willAppear", "parent.willAppear", "b.willAppear",
                           "parent.didAppear", "b.didAppear"}));
}

TEST_F(ViewControllerTest, MemoryWarningReleasesOffscreenViewsOnlyBeforeSix) {
    auto shown = screen("shown");
    auto hidden = screen("hidden");
    window->setRootViewController(shown);
    window->makeKeyAndVisible();
    // Loaded, but its view is in no window.
    hidden->view();
    // Never loaded: this screen gets no memory warning entry at all.
    auto neverLoaded = screen("never");
    runUntilIdle();
    take();

    // Under the default version the warning is only logged, and the offscreen view is kept.
    testing::memoryWarning();
    EXPECT_EQ(take(), (Log{"shown.memoryWarning", "hidden.memoryWarning"}));
    EXPECT_TRUE(hidden->isViewLoaded());

    // Under 5.1 the offscreen screen's view is unloaded after its warning is logged, while the
    // view on screen stays loaded.
    useSystemVersion("5.1");
    testing::memoryWarning();
    EXPECT_EQ(take(), (Log{"shown.memoryWarning", "hidden.memoryWarning", "hidden.viewDidUnload"}));
    EXPECT_FALSE(hidden->isViewLoaded());
    EXPECT_TRUE(shown->isViewLoaded());
    // The next access loads the view again and sends viewDidLoad once more.
    hidden->view();
    EXPECT_EQ(take(), Log{"hidden.viewDidLoad"});
}

TEST_F(ViewControllerTest, ResponderChainPassesThroughTheController) {
    auto root = screen("root");
    window->setRootViewController(root);
    auto child = View::create();
    root->view()->addSubview(child);
    // The chain runs subview, then the controller's view, then the controller, then the window.
    EXPECT_EQ(child->nextResponder(), root->view());
    EXPECT_EQ(root->view()->nextResponder(), root);
    EXPECT_EQ(root->nextResponder(), window);
}

TEST_F(ViewControllerTest, NavigationItemIsMadeOnFirstUseAndFollowsTheTitle) {
    auto a = screen("a");
    a->setTitle("Before");
    // The item is made on first access and the same one is returned afterwards; later title
    // changes on the controller reach it.
    auto item = a->navigationItem();
    EXPECT_EQ(a->navigationItem(), item);
    EXPECT_EQ(item->title(), "Before");
    a->setTitle("After");
    EXPECT_EQ(item->title(), "After");
}

TEST_F(ViewControllerTest, NavigationControllerPushesAndPopsWithAppearanceCalls) {
    auto rootScreen = screen("root");
    // Creating the controller with a root already sets the root's navigationController.
    auto navigation = NavigationController::create(rootScreen);
    EXPECT_EQ(rootScreen->navigationController(), navigation);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    runUntilIdle();
    take();

    auto detail = screen("detail");
    // An unanimated push sends the child's willMove, load, willAppear and the old top's
    // willDisappear, then didMove; the did appearance calls come on the next pass.
    navigation->pushViewController(detail, false);
    EXPECT_EQ(take(), (Log{"detail.willMove:parent", "detail.viewDidLoad", "detail.willAppear",
                           "root.willDisappear", "detail.didMove:parent"}));
    runUntilIdle();
    EXPECT_EQ(take(), (Log{"detail.didAppear", "root.didDisappear"}));
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_EQ(navigation->visibleViewController(), detail);
    EXPECT_EQ(detail->navigationController(), navigation);
    EXPECT_EQ(detail->view()->superview(), navigation->view());
    // The covered root's view leaves the hierarchy while another screen is on top.
    EXPECT_EQ(rootScreen->view()->superview(), nullptr);

    auto third = screen("third");
    navigation->pushViewController(third, false);
    runUntilIdle();
    take();
    // The popped screens come back in stack order, bottom first. Both get move calls, but only the
    // top one, third, gets disappear calls.
    auto popped = navigation->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped, (std::vector<ViewControllerPtr>{detail, third}));
    EXPECT_EQ(navigation->viewControllers(), std::vector<ViewControllerPtr>{rootScreen});
    runUntilIdle();
    EXPECT_EQ(take(),
              (Log{"detail.willMove:none", "third.willMove:none", "root.willAppear", "third.willDisappear",
                   "detail.didMove:none", "third.didMove:none", "root.didAppear", "third.didDisappear"}));
    // With only the root left, popping returns null and the root stays.
    EXPECT_EQ(navigation->popViewControllerAnimated(false), nullptr) << "the root stays";
}

}  // namespace
}  // namespace ui
