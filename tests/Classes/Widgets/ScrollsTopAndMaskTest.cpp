// One scroll view at a time answers the status-bar tap; the full-screen mask is one view found by its tag.

#include <gtest/gtest.h>

#include "UIKit/Application.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/ViewController.h"
#include "Widgets/HXFullMask.h"
#include "Widgets/HXGlobalUIStateManager.h"
#include "Widgets/UIScrollViewScrollsTopManage.h"
#include "WidgetsTestSupport.h"

namespace {

using namespace UIScrollViewScrollsTopManage;

// These tests cover the status-bar scroll-to-top claim kept by HXGlobalUIStateManager through
// UIScrollViewScrollsTopManage's functions, the initial insets kept per view, and HXFullMask's
// tagged mask over the root view of the application delegate's window. Each scroller starts with
// scrollsToTop off and 2000 points of content, so a jump back to the top can only come from a
// claim.
class ScrollsTopAndMaskTest : public widgets_testing::WindowFixture {
protected:
    std::shared_ptr<ui::ScrollView> makeScroller() {
        auto scroller = ui::ScrollView::create({0, 0, 320, 568});
        scroller->setContentSize({320, 2000});
        scroller->setScrollsToTop(false);
        window->addSubview(scroller);
        return scroller;
    }
};

TEST_F(ScrollsTopAndMaskTest, TheLastClaimHoldsTheSwitchAndAGiveUpForgetsOnlyItsOwn) {
    auto& manager = HXGlobalUIStateManager::sharedInstance();
    auto a = makeScroller();
    auto b = makeScroller();
    // The last claim wins: b takes the switch and a is turned off.
    setHx_scrollsToTop(*a, true);
    setHx_scrollsToTop(*b, true);
    EXPECT_FALSE(hx_scrollsToTop(*a));
    EXPECT_TRUE(hx_scrollsToTop(*b));
    EXPECT_EQ(manager.currentScrollsToTopView(), b);

    // From offset 500, the tap plus half a second of the manual clock brings b back to 0.
    b->setContentOffset({0, 500});
    ui::testing::statusBarTap();
    ns::testing::advance(0.5);
    EXPECT_EQ(b->contentOffset().y, 0) << "exactly one view answers the tap";

    // Giving up a claim that is not the remembered one changes nothing.
    setHx_scrollsToTop(*a, false);  // not the remembered one
    EXPECT_EQ(manager.currentScrollsToTopView(), b);
    EXPECT_TRUE(hx_scrollsToTop(*b));
    setHx_scrollsToTop(*b, false);
    EXPECT_FALSE(manager.currentScrollsToTopView());
    EXPECT_FALSE(hx_scrollsToTop(*b));
    EXPECT_FALSE(hx_scrollsToTop(*a)) << "A stays off until it claims again";

    setHx_scrollsToTop(*a, true);
    // Detaching the view and dropping the test's pointer clears the manager's remembered view with
    // no give-up call.
    a->removeFromSuperview();
    a = nullptr;
    EXPECT_FALSE(manager.currentScrollsToTopView()) << "a gone view is forgotten by itself";
}

TEST_F(ScrollsTopAndMaskTest, InitialInsetsAreSetAndKeptPerView) {
    auto table = makeScroller();
    // The top 64 and bottom 49 go into both the content and indicator insets and are remembered
    // for the view.
    hx_setInitialInsetsOfTop(*table, 64, 49);
    const ui::EdgeInsets expected{64, 0, 49, 0};
    EXPECT_EQ(table->contentInset(), expected);
    EXPECT_EQ(table->scrollIndicatorInsets(), expected);
    EXPECT_EQ(hx_initialContentInsets(*table), expected);
    EXPECT_EQ(hx_initialContentInsets(*makeScroller()), ui::EdgeInsets{}) << "never set: zero";
}

// An empty delegate, needed only to hand the window to the application.
class Delegate : public ui::ApplicationDelegate {};

TEST_F(ScrollsTopAndMaskTest, MaskIsOneViewOverTheRootViewFoundByItsTag) {
    auto delegate = std::make_shared<Delegate>();
    delegate->setWindow(window);
    ui::Application::sharedApplication().setDelegate(delegate);
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);

    bool completed = false;
    HXFullMask::windowScaleAndRemoveMaskAnimationCompletion([&](bool finished) { completed = finished; });
    // With no mask present, the completion still runs synchronously with true, and the window
    // background is set to black.
    EXPECT_TRUE(completed) << "nothing to remove, the completion still runs at once";
    EXPECT_EQ(window->backgroundColor(), ui::Color::blackColor());

    HXFullMask::addMask();
    // Adding twice leaves one tagged subview, so a second add reuses the mask found by its tag.
    HXFullMask::addMask();
    int masks = 0;
    for (const auto& view : root->view()->subviews()) masks += view->tag() == HXFullMask::kMaskTag;
    EXPECT_EQ(masks, 1);
    auto mask = HXFullMask::maskView();
    // The mask reaches 50 points past every edge of the 320x568 window: 320 + 100 = 420 and 568 +
    // 100 = 668.
    EXPECT_EQ(mask->frame(), (ui::Rect{-50, -50, 420, 668}));
    EXPECT_FALSE(mask->isUserInteractionEnabled());

    HXFullMask::windowScaleAndAddMask();
    EXPECT_EQ(mask->backgroundColor(), ui::Color(0, 0, 0, 0.5));
    // The scaled add paints the mask half-transparent black, and each maskView() look-up sets it
    // clear again.
    EXPECT_EQ(HXFullMask::maskView()->backgroundColor(), ui::Color(0, 0, 0, 0)) << "reset by each look-up";
    // A null completion is accepted, and the mask leaves the view tree.
    HXFullMask::windowScaleAndRemoveMaskAnimationCompletion(nullptr);
    EXPECT_FALSE(mask->superview());
}

}  // namespace
