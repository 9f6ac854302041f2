/*
 * Tests the slide navigation stack and the plain stack functions beneath it. The fixture shows a
 * root screen in a key window with a shared log, so each test reads the order of appearance and
 * push/pop callbacks. An animated push puts the new view on top at once but only joins
 * viewControllers, runs its completion and sends the did-calls when the slide ends; an animated
 * pop leaves viewControllers at once while its view stays until the slide ends. Further tests
 * cover repeated pushes, pop-to-index bounds, status moves, overlapping slides, will-pop notices,
 * messages, other animation kinds, orientation and the per-screen helpers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/NSMutableArrayHXSlideStack.h"
#include "Shell/UIViewControllerPushPop.h"
#include "ShellTestSupport.h"
#include "UIKit/Animation.h"

namespace {

using namespace shell_testing;
using ns::testing::advance;
using ns::testing::runUntilIdle;

class SlideNavigation : public ::testing::Test {
protected:
    Log log;
    std::shared_ptr<LoggedScreen> root = makeScreen("root", &log);
    StackInWindow shown{root, &log};
    // A reference, so tests read and change the stack the window shows.
    HXSlideNavigationControllerPtr& stack = shown.stack;

    // Builds the expected vector that viewControllers() is compared against.
    std::vector<HXViewControllerPtr> stackOf(std::initializer_list<HXViewControllerPtr> screens) {
        return screens;
    }
    bool inStackView(const HXViewControllerPtr& screen) {
        // isViewLoaded comes first so the check never loads a view by calling view().
        return screen->isViewLoaded() && screen->view()->superview() == stack->view();
    }
};

TEST_F(SlideNavigation, AnimatedPushSlidesInOverTheTopAndJoinsTheStackWhenTheSlideEnds) {
    auto next = makeScreen("next", &log);
    bool completed = false;
    stack->pushViewController(next, true, [&] { completed = true; });

    // The will-calls go out at once, the incoming screen before the covered one.
    EXPECT_EQ(log, (Log{"next.willAppear", "root.willDisappear"}));
    // During the slide the new screen is already drawn on top and tied to the stack, yet not
    // listed in viewControllers.
    EXPECT_EQ(stack->viewControllers(), stackOf({root}));
    EXPECT_TRUE(stack->isLayouting());
    EXPECT_EQ(next->slideNavigationController(), stack);
    EXPECT_EQ(stack->view()->subviews().back(), next->view());
    // The slide starts from x 320, just past the right edge of the 320-wide screen.
    EXPECT_DOUBLE_EQ(shownFrame(next->view()).origin.x, 320);

    // At 0.125 s the view is partway; by 0.275 s the slide has ended and the did-calls, didPush
    // and the completion have all happened.
    advance(0.125);
    double midway = shownFrame(next->view()).origin.x;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 320);
    EXPECT_FALSE(completed);

    advance(0.15);
    EXPECT_EQ(log, (Log{"next.willAppear", "root.willDisappear", "next.didAppear", "root.didDisappear",
                        "next.didPush"}));
    EXPECT_TRUE(completed);
    EXPECT_EQ(stack->viewControllers(), stackOf({root, next}));
    EXPECT_FALSE(stack->isLayouting());
    EXPECT_DOUBLE_EQ(shownFrame(next->view()).origin.x, 0);
    // Only the top screen takes touches; the covered one stays loaded and in the stack view.
    EXPECT_FALSE(root->view()->isUserInteractionEnabled());
    EXPECT_TRUE(next->view()->isUserInteractionEnabled());
    // The covered screen stays in the view tree, beneath.
    EXPECT_TRUE(inStackView(root));
}

TEST_F(SlideNavigation, UnanimatedPushAndPopFinishBeforeReturning) {
    auto next = makeScreen("next", &log);
    bool completed = false;
    // Unanimated: the completion has run and the stack is updated before pushViewController
    // returns.
    stack->pushViewController(next, false, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(stack->viewControllers(), stackOf({root, next}));
    EXPECT_EQ(next->view()->frame().origin.x, 0);

    auto popped = stack->popViewControllerAnimated(false);
    EXPECT_EQ(popped, next);
    EXPECT_EQ(stack->viewControllers(), stackOf({root}));
    // An unanimated pop takes the view out of the stack view at once and gives touches back to the
    // root.
    EXPECT_FALSE(inStackView(next));
    EXPECT_TRUE(root->view()->isUserInteractionEnabled());
    EXPECT_EQ(log, (Log{"next.willAppear", "root.willDisappear", "next.didAppear", "root.didDisappear",
                        "next.didPush", "next.willDisappear", "root.willAppear", "next.didDisappear",
                        "root.didAppear", "next.didPop"}));
    EXPECT_FALSE(stack->isLayouting());
}

TEST_F(SlideNavigation, PushingAScreenAlreadyOnTheStackChangesNothing) {
    auto next = makeScreen("next", &log);
    stack->pushViewController(next, false);
    log.clear();
    // Pushing the current top or a screen lower down is ignored: no completion, no callbacks and
    // no change to the list.
    for (const HXViewControllerPtr& again : {HXViewControllerPtr(next), HXViewControllerPtr(root)}) {
        bool completed = false;
        stack->pushViewController(again, true, [&] { completed = true; });
        advance(0.3);
        EXPECT_FALSE(completed);
    }
    EXPECT_EQ(stack->viewControllers(), stackOf({root, next}));
    EXPECT_TRUE(log.empty());
}

TEST_F(SlideNavigation, AScreenPushedTwiceWhileSlidingInIsHeldOnce) {
    auto next = makeScreen("next", &log);
    stack->pushViewController(next, true);
    advance(0.1);
    // The second push comes while the first slide is still running and the screen is not yet
    // listed; it still ends up in the list once.
    stack->pushViewController(next, true);
    advance(0.5);
    EXPECT_EQ(stack->viewControllers(), stackOf({root, next}));
    EXPECT_FALSE(stack->isLayouting());
}

TEST_F(SlideNavigation, PopOfTheRootAloneReturnsNone) {
    // With only the root left, both pops return nothing and send no callbacks.
    EXPECT_EQ(stack->popViewControllerAnimated(true), nullptr);
    EXPECT_TRUE(stack->popToRootViewControllerAnimated(true).empty());
    EXPECT_EQ(stack->viewControllers(), stackOf({root}));
    EXPECT_TRUE(inStackView(root));
    EXPECT_TRUE(log.empty());
}

TEST_F(SlideNavigation, AnimatedPopLeavesTheStackAtOnceAndUncoversTheScreenBelowWhenTheSlideEnds) {
    auto next = makeScreen("next", &log);
    stack->pushViewController(next, false);
    log.clear();

    auto popped = stack->popViewControllerAnimated(true);
    EXPECT_EQ(popped, next);
    EXPECT_EQ(stack->viewControllers(), stackOf({root}));
    // The popped screen leaves the list and loses its stack at once; its view stays in the stack
    // view until the slide ends, and the root takes no touches until then.
    EXPECT_EQ(next->slideNavigationController(), nullptr);
    EXPECT_EQ(log, (Log{"next.willDisappear", "root.willAppear"}));
    EXPECT_TRUE(inStackView(next));
    EXPECT_FALSE(root->view()->isUserInteractionEnabled());

    advance(0.3);
    EXPECT_EQ(log, (Log{"next.willDisappear", "root.willAppear", "next.didDisappear", "root.didAppear",
                        "next.didPop"}));
    EXPECT_FALSE(inStackView(next));
    EXPECT_TRUE(root->view()->isUserInteractionEnabled());
    // After the slide the popped view rests at x 325, off the right edge.
    EXPECT_EQ(next->view()->frame().origin.x, 325);
}

TEST_F(SlideNavigation, PopToRootReturnsTheScreensAboveTheRootBottomFirst) {
    auto a = makeScreen("a", &log), b = makeScreen("b", &log), c = makeScreen("c", &log);
    for (const auto& screen : {a, b, c}) stack->pushViewController(screen, false);
    log.clear();

    auto popped = stack->popToRootViewControllerAnimated(true);
    // Returned bottom first, in stack order above the root.
    EXPECT_EQ(popped, (std::vector<HXViewControllerPtr>{a, b, c}));
    EXPECT_EQ(stack->viewControllers(), stackOf({root}));
    advance(0.3);
    for (const auto& screen : {a, b, c}) EXPECT_FALSE(inStackView(screen)) << screen->name();
    EXPECT_TRUE(root->view()->isUserInteractionEnabled());
    EXPECT_FALSE(stack->isLayouting());
    // Each step uncovers the screen then below: an intermediate one hears both halves of both calls.
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.willAppear"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.didDisappear"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "root.didAppear"), 1);
}

TEST_F(SlideNavigation, PopToAnIndexStopsThere) {
    auto a = makeScreen("a", &log), b = makeScreen("b", &log);
    stack->pushViewController(a, false);
    stack->pushViewController(b, false);
    // With three screens the top is index 2, so popping to it pops nothing; 99 is out of range and
    // also pops nothing, while index 1 keeps root and a.
    EXPECT_TRUE(stack->popToViewControllerAtIndex(2, false).empty());
    EXPECT_TRUE(stack->popToViewControllerAtIndex(99, false).empty());
    stack->popToViewControllerAtIndex(1, false);
    EXPECT_EQ(stack->viewControllers(), stackOf({root, a}));
    EXPECT_TRUE(a->view()->isUserInteractionEnabled());
}

TEST_F(SlideNavigation, OnlyStatusesZeroAndFourMove) {
    auto next = makeScreen("next", &log);
    stack->pushViewController(next, false);
    // Each of these values is ignored: the frame stays at 0 and the completion never runs.
    for (long status : {1, 2, 3, 5, -1}) {
        bool ran = false;
        stack->setStatus(status, next, false, false, [&] { ran = true; });
        EXPECT_FALSE(ran) << status;
        EXPECT_EQ(next->view()->frame().origin.x, 0) << status;
    }
    bool ran = false;
    // kHXSlideStatusOffRight moves the view to x 325 and runs the completion before setStatus
    // returns.
    stack->setStatus(kHXSlideStatusOffRight, next, false, false, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(next->view()->frame().origin.x, 325);
}

TEST_F(SlideNavigation, OverlappingMovesKeepTheStackLayoutingUntilTheLastEnds) {
    auto a = makeScreen("a", &log), b = makeScreen("b", &log);
    stack->pushViewController(a, true);
    advance(0.1);
    stack->pushViewController(b, true);
    advance(0.2);  // a's slide has ended, b's has not
    // a started at 0 and b at 0.1; a joins the list when its own slide ends, while isLayouting
    // stays true as long as b's slide runs.
    EXPECT_EQ(stack->viewControllers(), stackOf({root, a}));
    EXPECT_TRUE(stack->isLayouting());
    // By 0.4, b's slide has ended too, so b is listed, on top and taking touches.
    advance(0.1);
    EXPECT_FALSE(stack->isLayouting());
    EXPECT_EQ(stack->viewControllers(), stackOf({root, a, b}));
    EXPECT_TRUE(b->view()->isUserInteractionEnabled());
    EXPECT_EQ(stack->view()->subviews().back(), b->view());
}

TEST_F(SlideNavigation, AScreenPushedAgainWhileSlidingOutKeepsItsView) {
    auto next = makeScreen("next", &log);
    stack->pushViewController(next, false);
    stack->popViewControllerAnimated(true);
    advance(0.1);
    // next is pushed again while its view is still sliding out; the view stays in the stack view
    // and ends at x 0 on top, and root stops taking touches.
    stack->pushViewController(next, true);
    advance(0.5);
    EXPECT_EQ(stack->viewControllers(), stackOf({root, next}));
    EXPECT_TRUE(inStackView(next));
    EXPECT_EQ(shownFrame(next->view()).origin.x, 0);
    EXPECT_FALSE(root->view()->isUserInteractionEnabled());
}

// A screen that answers the will-pop notice, as the article browsers do.
class NoticedScreen : public LoggedScreen, public HXSlideNavigationControllerWillPop {
public:
    using LoggedScreen::LoggedScreen;
    void slideNavigationControllerWillPopViewController(HXSlideNavigationController&,
                                                        HXViewController&) override {
        // Logging willPop makes the notice visible in the shared log.
        note("willPop");
    }
};

TEST_F(SlideNavigation, OnlyAScreenThatAnswersTheWillPopNoticeHasItsModalScreenDismissed) {
    auto noticed = std::make_shared<NoticedScreen>("noticed", &log);
    auto plain = makeScreen("plain", &log);
    for (const HXViewControllerPtr& screen : {HXViewControllerPtr(noticed), HXViewControllerPtr(plain)}) {
        stack->pushViewController(screen, false);
        // The modal screen gets no log, so only the stack's screens write entries.
        screen->presentViewController(makeScreen("modal", nullptr), false);
        runUntilIdle();
        stack->popViewControllerAnimated(false);
        runUntilIdle();
    }
    // Popping the screen that answers the notice dismissed its modal screen; the plain screen's
    // modal stays presented.
    EXPECT_EQ(noticed->presentedViewController(), nullptr);
    EXPECT_NE(plain->presentedViewController(), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "noticed.willPop"), 1);
}

TEST_F(SlideNavigation, ClearAllSendsTheNoticesTopDownAndKeepsTheStack) {
    auto a = std::make_shared<NoticedScreen>("a", &log), b = std::make_shared<NoticedScreen>("b", &log);
    stack->pushViewController(a, false);
    stack->pushViewController(b, false);
    log.clear();
    stack->clearAllViewControllers();
    // Notices go from the top down, and the stack itself is left as it was.
    EXPECT_EQ(log, (Log{"b.willPop", "a.willPop"}));
    EXPECT_EQ(stack->viewControllers(), stackOf({root, a, b}));
}

TEST_F(SlideNavigation, MessagePushDeliversToThePushedScreenWithTheOneBelow) {
    struct Receiver : LoggedScreen {
        using LoggedScreen::LoggedScreen;
        void handleMessage(const ns::Value& message, const HXViewControllerPtr& from) override {
            got = message;
            sender = from;
        }
        ns::Value got;
        HXViewControllerPtr sender;
    };
    auto receiver = std::make_shared<Receiver>("receiver", &log);
    stack->pushViewController(receiver, true, ns::Value("hello"));
    // Nothing arrives while the slide runs; at the end the message comes with the screen below,
    // here the root, as sender.
    EXPECT_TRUE(receiver->got.isMissing());
    advance(0.3);
    EXPECT_EQ(receiver->got, ns::Value("hello"));
    EXPECT_EQ(receiver->sender, root);
}

TEST_F(SlideNavigation, AnimationKinds) {
    auto grown = makeScreen("grown", &log);
    // An expand push turns off touches on the whole stack view and only lists the screen when it
    // ends; by 0.6 s the transform is back to identity.
    stack->pushViewControllerAnimation(grown, kPNT_EXPAND);
    EXPECT_EQ(stack->viewControllers(), stackOf({root}));
    EXPECT_FALSE(stack->view()->isUserInteractionEnabled());
    advance(0.6);
    EXPECT_EQ(stack->viewControllers(), stackOf({root, grown}));
    EXPECT_TRUE(stack->view()->isUserInteractionEnabled());
    EXPECT_EQ(grown->view()->transform(), ui::AffineTransform{});

    for (const char* none : {kPNT_PUSH_UP, ui::kCATransitionFade})
        stack->pushViewControllerAnimation(makeScreen("none", &log), none);
    EXPECT_EQ(stack->viewControllers().size(), 2u);

    // A slip-down pop leaves the list at once and keeps the view in place until its animation
    // ends.
    auto slid = stack->popViewControllerWithAnimation(kPNT_SLIP_DOWN);
    EXPECT_EQ(slid, grown);
    EXPECT_EQ(stack->viewControllers(), stackOf({root}));
    EXPECT_TRUE(inStackView(grown));
    advance(0.6);
    EXPECT_FALSE(inStackView(grown));
    EXPECT_TRUE(stack->view()->isUserInteractionEnabled());
    EXPECT_TRUE(root->view()->isUserInteractionEnabled());
    // With only the root left there is nothing to pop.
    EXPECT_EQ(stack->popViewControllerWithAnimation(kPNT_SLIP_DOWN), nullptr);
}

TEST_F(SlideNavigation, OrientationsFollowTheTopOnlyWhenItMayRotate) {
    auto empty = HXSlideNavigationController::create();
    // A stack with no screens allows portrait only and does not autorotate.
    EXPECT_EQ(empty->supportedInterfaceOrientations(), ui::UIInterfaceOrientationMaskPortrait);
    EXPECT_FALSE(empty->shouldAutorotate());

    struct Turning : LoggedScreen {
        using LoggedScreen::LoggedScreen;
        unsigned long supportedInterfaceOrientations() override { return ui::UIInterfaceOrientationMaskAll; }
    };
    auto turning = std::make_shared<Turning>("turning", &log);
    stack->pushViewController(turning, false);
    // The top screen's own mask counts only after setCanRotate(true); before that the stack stays
    // on portrait.
    EXPECT_EQ(stack->supportedInterfaceOrientations(), ui::UIInterfaceOrientationMaskPortrait);
    turning->setCanRotate(true);
    EXPECT_EQ(stack->supportedInterfaceOrientations(), ui::UIInterfaceOrientationMaskAll);
}

TEST_F(SlideNavigation, ScreensNavigateThroughTheirOwnStack) {
    auto next = makeScreen("next", &log);
    // The helper pushes on the stack of the screen it is given, and its pop returns the screen it
    // took off.
    UIViewControllerPushPop::pushViewController(*root, next, false);
    EXPECT_EQ(stack->currentViewController(), next);
    EXPECT_EQ(UIViewControllerPushPop::popViewControllerAnimated(*next, false), next);
    EXPECT_EQ(stack->viewControllers(), stackOf({root}));
}

TEST_F(SlideNavigation, AScreenOnNoStackCanNeitherPushNorPop) {
    auto loose = makeScreen("loose", &log);
    auto other = makeScreen("other", &log);
    // loose is on no stack, so the push does nothing, other never loads its view and the pop
    // returns null.
    UIViewControllerPushPop::pushViewController(*loose, other, false);
    EXPECT_EQ(UIViewControllerPushPop::popViewControllerAnimated(*loose, false), nullptr);
    EXPECT_EQ(other->slideNavigationController(), nullptr);
    EXPECT_FALSE(other->isViewLoaded());
    // A platform screen pushed from a base screen is not the stack's business either.
    UIViewControllerPushPop::pushViewController(*root, std::make_shared<ui::ViewController>(), false);
    EXPECT_EQ(stack->viewControllers(), stackOf({root}));
}

TEST(SlideStack, StackOperations) {
    namespace S = NSMutableArrayHXSlideStack;
    auto a = std::make_shared<HXViewController>(), b = std::make_shared<HXViewController>(),
         c = std::make_shared<HXViewController>();
    S::Stack stack;
    EXPECT_EQ(S::currentControllerInStack(stack), nullptr);
    // pushController refuses a screen already in the stack and a null one, returning false for
    // both.
    EXPECT_TRUE(S::pushController(stack, a));
    EXPECT_FALSE(S::pushController(stack, a));
    EXPECT_FALSE(S::pushController(stack, nullptr));
    EXPECT_EQ(S::belowControllerInStack(stack), nullptr);
    S::pushController(stack, b);
    S::pushController(stack, c);
    // With a, b, c, the one below the top is b, while previousControllerInStack gives the top, c.
    EXPECT_EQ(S::belowControllerInStack(stack), b);
    EXPECT_EQ(S::previousControllerInStack(stack), c);
    // An index past the end pops nothing; popping to 1 returns the removed screens top first, c
    // then b, unlike the controller's bottom-first popToRoot.
    EXPECT_EQ(S::popControllersToIndex(stack, 5), S::Stack{});
    EXPECT_EQ(S::popControllersToIndex(stack, 1), (S::Stack{c, b}));
    EXPECT_EQ(stack, S::Stack{a});
    // Popping a screen no longer in the stack returns false.
    EXPECT_FALSE(S::popController(stack, b));
    // replaceController swaps a for c in place; popAllController then returns every remaining
    // screen and empties the stack.
    S::replaceController(stack, a, c);
    EXPECT_EQ(S::popAllController(stack), S::Stack{c});
    EXPECT_TRUE(stack.empty());
}

}  // namespace
