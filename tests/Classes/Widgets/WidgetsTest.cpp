// The widgets the shell and the lists build on: the alpha button's pressed state, the loading cover's retry,
// the toast, the blur background by system version and the focus-picture carousel.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/ManualClock.h"
#include "Model/NewsAbstract.h"
#include "UIKit/Application.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Recorder.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/Window.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "Widgets/HXAlphaButton.h"
#include "Widgets/HXBlurView.h"
#include "Widgets/HXImageScrollView.h"
#include "Widgets/TipHandler.h"

namespace {

using ns::testing::advance;

// A fixture of its own: a 320 by 568 key window, with the settings override cleared after each
// test.
class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::Window::create({0, 0, 320, 568});
        window->makeKeyAndVisible();
    }
    void TearDown() override { ns::Bundle::setSettingsOverride(std::nullopt); }

    // Declared before window, so it is constructed first and destroyed after the window.
    ui::testing::UIKitTestScope uikit;
    ui::WindowPtr window;
};

TEST_F(WidgetsTest, AlphaButtonFadesWhilePressedAndComesBackAMomentAfterRelease) {
    auto button = HXAlphaButton::initWithFrame({10, 10, 100, 40});
    window->addSubview(button);
    int taps = 0;
    button->addTarget(
        {}, "tapped", [&](ui::Control&, ui::Event*) { ++taps; }, ui::UIControlEventTouchUpInside);
    EXPECT_TRUE(button->isExclusiveTouch());
    EXPECT_FALSE(button->adjustsImageWhenHighlighted());

    ui::testing::touchDown({60, 30});
    // While held, alpha is the class's own pressed value.
    EXPECT_DOUBLE_EQ(button->alpha(), HXAlphaButton::kPressedAlpha);
    // Holding for 0.2 s keeps the button pressed. The restore waits for the release.
    advance(0.2);
    EXPECT_DOUBLE_EQ(button->alpha(), HXAlphaButton::kPressedAlpha) << "still held";
    ui::testing::touchUp({60, 30});
    EXPECT_DOUBLE_EQ(button->alpha(), HXAlphaButton::kPressedAlpha) << "not back at once";
    // 0.11 s after the release, the alpha is back at 1.
    advance(0.11);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    EXPECT_EQ(taps, 1) << "the caller's own target still runs";

    // Dragging off the button restores it too.
    ui::testing::touchDown({60, 30});
    // Dragged off to (300, 300), the release counts as outside, so no tap is counted.
    ui::testing::touchMove({300, 300});
    ui::testing::touchUp({300, 300});
    advance(0.11);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    EXPECT_EQ(taps, 1);
}

TEST_F(WidgetsTest, CoverRetriesOnlyWithAnActionAndALiveTarget) {
    auto cover = std::make_shared<HXActivityIndicatorCoverView>(ui::Rect{0, 0, 320, 568});
    window->addSubview(cover);
    EXPECT_TRUE(cover->isHidden()) << "hidden until started";
    cover->startAnimating();
    EXPECT_FALSE(cover->isHidden());
    EXPECT_TRUE(cover->isAnimating());

    int retries = 0;
    // The int carries nothing. The shared pointer only shows whether the target is alive, and {}
    // stands for no target.
    auto target = std::make_shared<int>(0);
    cover->stopAnimationWithRetryAction([&] { ++retries; }, target);
    EXPECT_FALSE(cover->isAnimating());
    EXPECT_FALSE(cover->retryLabel()->isHidden());
    EXPECT_EQ(cover->retryLabel()->text(), "点击加载");
    // A tap runs the action once, starts the spinner again and hides the retry label.
    ui::testing::tap(cover);
    EXPECT_EQ(retries, 1);
    EXPECT_TRUE(cover->isAnimating()) << "a retry starts the spinner again";
    EXPECT_TRUE(cover->retryLabel()->isHidden());

    // An empty target shows the retry state, but a tap does not run the action.
    cover->stopAnimationWithRetryAction([&] { ++retries; }, {});
    ui::testing::tap(cover);
    EXPECT_EQ(retries, 1) << "no target: the retry state shows but takes no touch";
    // A null action with a live target does not retry either.
    cover->stopAnimationWithRetryAction(nullptr, target);
    ui::testing::tap(cover);
    EXPECT_EQ(retries, 1);

    // Stopping without a retry action hides the cover again.
    cover->stopAnimating();
    EXPECT_TRUE(cover->isHidden());
}

TEST_F(WidgetsTest, ToastShowsOverTheKeyWindowForOneSecond) {
    // A missing text shows nothing, so there is no current tip.
    TipHandler::showTipOnlyTextWithNsstring(std::nullopt);
    EXPECT_FALSE(TipHandler::currentTip());
    TipHandler::showDataErrorTextOnly();
    auto tip = TipHandler::currentTip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text(), "服务异常，请稍后再试");
    EXPECT_EQ(tip->superview(), window);
    EXPECT_EQ(ui::testing::recordedSummaries("toast"), std::vector<std::string>{"服务异常，请稍后再试"});

    advance(0.5);
    // At 0.5 s a new toast takes the place of the one showing.
    TipHandler::showTipOnlyTextWithNsstring(std::string("已收藏"));
    EXPECT_FALSE(tip->superview()) << "a new toast replaces the one showing";
    // At 1.4 s, 0.9 s after the second call, it is still the current tip.
    advance(0.9);
    ASSERT_TRUE(TipHandler::currentTip());
    EXPECT_EQ(TipHandler::currentTip()->text(), "已收藏");
    // At 1.6 s, 1.1 s after the second call, there is no current tip.
    advance(0.2);
    EXPECT_FALSE(TipHandler::currentTip());
}

TEST_F(WidgetsTest, BlurBackgroundDependsOnTheSystemVersion) {
    ns::Bundle::setSettingsOverride(
        ns::JSONSerialization::JSONObjectWithData(R"({"platform": {"systemVersion": "6.1"}})"));
    HXBlurView old({0, 0, 320, 49});
    // On the old system there is no blur view. The colour is set on the view itself.
    EXPECT_FALSE(old.blurView());
    EXPECT_EQ(old.backgroundColor(), ui::Color::colorWithWhite(1, 0.98));
    old.setBlurTintColor(ui::Color(0.9, 0.9, 0.9));
    EXPECT_EQ(old.backgroundColor(), ui::Color(0.9, 0.9, 0.9));

    ns::Bundle::setSettingsOverride(
        ns::JSONSerialization::JSONObjectWithData(R"({"platform": {"systemVersion": "7.0"}})"));
    HXBlurView blurred({0, 0, 320, 49});
    ASSERT_TRUE(blurred.blurView());
    blurred.setBlurTintColor(ui::Color(0.9, 0.9, 0.9));
    EXPECT_EQ(blurred.blurView()->blurTintColor(), ui::Color(0.9, 0.9, 0.9));
    EXPECT_EQ(blurred.backgroundColor(), ui::Color::clearColor());
}

class TapListener : public HXImageScrollViewDelegate {
public:
    // Records each item the carousel reports as tapped, in order.
    void imageScrollView(ui::View&, const AbstractPtr& item) override { tapped.push_back(item); }
    std::vector<AbstractPtr> tapped;
};

// Builds count items with distinct titles, so a title identifies an index.
std::vector<AbstractPtr> items(int count) {
    std::vector<AbstractPtr> list;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<NewsAbstract>();
        item->setTitle("焦点" + std::to_string(i));
        list.push_back(item);
    }
    return list;
}

TEST_F(WidgetsTest, CarouselLoopsThroughItsItemsAndReportsTheTappedOne) {
    auto carousel = HXImageScrollView::create({0, 0, 320, 206}, 64);
    window->addSubview(carousel);
    auto listener = std::make_shared<TapListener>();
    carousel->setImageScrollViewDelegate(listener);
    // The layout runs before the items are set.
    carousel->layout();
    const auto focus = items(3);
    carousel->setAbstracts(focus);

    // 3 items give 5 pages: a copy of the last page before the first, and a copy of the first
    // after the last.
    EXPECT_EQ(carousel->pages().size(), 5u) << "a copy of the last page first and of the first page last";
    EXPECT_EQ(carousel->currentIndex(), 0);
    EXPECT_EQ(carousel->titleLabel()->text(), "焦点0");
    EXPECT_TRUE(carousel->isAutoPaging());

    std::vector<long> seen;
    for (int step = 0; step < 4; ++step) {
        // Each step waits out the paging interval and then 0.5 s for the scroll animation.
        advance(HXImageScrollView::kAutoPagingInterval);
        advance(0.5);  // the page's scroll animation
        seen.push_back(carousel->currentIndex());
    }
    // From 0 the carousel goes 1, 2 and then 0 again, passing through the copy page at the wrap.
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 0, 1})) << "the last item is followed by the first";
    EXPECT_EQ(carousel->titleLabel()->text(), "焦点1");

    // A tap reports the item currently shown, here focus[1].
    ui::testing::tap(carousel);
    ASSERT_EQ(listener->tapped.size(), 1u);
    EXPECT_EQ(listener->tapped[0], focus[1]);

    // After the reset, every page's image is cleared.
    carousel->resetView();
    for (const auto& page : carousel->pages()) EXPECT_FALSE(page->image());

    // One item: no copies and no paging by itself.
    carousel->setAbstracts(items(1));
    EXPECT_EQ(carousel->pages().size(), 1u);
    EXPECT_FALSE(carousel->isAutoPaging());
}

}  // namespace
