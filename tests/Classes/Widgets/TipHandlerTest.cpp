// Toasts: the box's look and life on the manual clock, the standard texts, the timed tip's own window, long
// texts kept inside the box, and the data manager's messages.

#include <gtest/gtest.h>

#include <string>

#include "Foundation/NotificationCenter.h"
#include "Model/NotificationVocabulary.h"
#include "UIKit/Application.h"
#include "UIKit/Button.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Layer.h"
#include "UIKit/Recorder.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewRenderer.h"
#include "Widgets/TipHandler.h"
#include "WidgetsTestSupport.h"

namespace {

using ns::testing::advance;
using widgets_testing::tipsOn;

// Adds a helper to the shared key-window fixture. It places a button where the toasts appear, so
// tests can see whether touches reach it.
class TipHandlerTest : public widgets_testing::WindowFixture {
protected:
    // A button under where the toasts come, counting its taps.
    void addCountingButton(const ui::Rect& frame, int& taps) {
        auto button = std::make_shared<ui::Button>(frame);
        // taps is captured by reference. Each test keeps the counter as a local for its whole
        // body, so it outlives every tap.
        button->addTarget(
            {}, "tapped", [&taps](ui::Control&, ui::Event*) { ++taps; }, ui::UIControlEventTouchUpInside);
        window->addSubview(button);
    }
};

TEST_F(TipHandlerTest, ToastFadesInOverAFifthStaysASecondFromItsCallAndFadesOutOverAnother) {
    TipHandler::showTipOnlyTextWithNsstring(std::string("已收藏"));
    // Collects the FXTipView subviews of the window, in subview order.
    auto tips = tipsOn(*window);
    ASSERT_EQ(tips.size(), 1u);
    // Only a weak reference is kept, and the strong copies are cleared. The expiry check at the
    // end then shows whether the box frees itself.
    std::weak_ptr<FXTipView> box = tips[0];
    tips.clear();
    // The 200 by 95 box is centred on 320 by 568: x = (320 − 200) / 2 = 60 and y = (568 − 95) / 2
    // = 236.5.
    EXPECT_EQ(box.lock()->frame(), (ui::Rect{60, 236.5, 200, 95})) << "centred on the key window";
    // The label is inset 10 points on every side: 200 − 20 = 180 wide and 95 − 20 = 75 high.
    EXPECT_EQ(box.lock()->textLabel()->frame(), (ui::Rect{10, 10, 180, 75}));
    EXPECT_EQ(box.lock()->textLabel()->text(), "已收藏");
    EXPECT_FALSE(box.lock()->isUserInteractionEnabled());
    EXPECT_TRUE(box.lock()->activityIndicator()->isHidden());

    // The presentation layer gives the opacity currently shown by the animation, while alpha()
    // gives the target value.
    auto shownOpacity = [&] { return box.lock()->layer()->presentationLayer()->opacity(); };
    // 0.1 s in, halfway through the fade-in, the opacity is strictly between the start and 0.8.
    advance(0.1);
    EXPECT_GT(shownOpacity(), 0.05);
    EXPECT_LT(shownOpacity(), 0.75) << "still fading in";
    // At 0.25 s the fade-in is over and the shown opacity has reached 0.8.
    advance(0.15);
    EXPECT_NEAR(shownOpacity(), 0.8, 1e-6);
    advance(0.7);  // 0.95 s after the call
    EXPECT_NEAR(box.lock()->alpha(), 0.8, 1e-6) << "the hide has not begun";
    // At 1.05 s alpha is already 0, the target of the fade-out, while the shown opacity is still
    // above 0.5.
    advance(0.1);
    EXPECT_DOUBLE_EQ(box.lock()->alpha(), 0) << "1.0 s after the call the fade-out begins";
    EXPECT_GT(shownOpacity(), 0.5);
    // At 1.95 s the box is still attached, because the fade-out takes about a second.
    advance(0.9);
    ASSERT_FALSE(box.expired());
    EXPECT_TRUE(box.lock()->superview()) << "still fading out";
    // By 2.15 s the box has been removed from the window.
    advance(0.2);
    EXPECT_TRUE(tipsOn(*window).empty());
    EXPECT_TRUE(box.expired()) << "the box lets go of itself once removed";
}

TEST_F(TipHandlerTest, EachToastIsItsOwnBoxNewerOnTop) {
    TipHandler::showTipOnlyTextWithNsstring(std::string("一"));
    // The second toast comes 0.5 s after the first.
    advance(0.5);
    TipHandler::showTipOnlyTextWithNsstring(std::string("二"));
    auto tips = tipsOn(*window);
    ASSERT_EQ(tips.size(), 2u);
    // The newer box is later in subview order, so it draws above the older one.
    EXPECT_EQ(tips[1]->textLabel()->text(), "二") << "the newer lies over the older";
    EXPECT_EQ(tips[0]->center(), tips[1]->center());
    // At 2.1 s the first toast's life of about 2 s is over. The second started at 0.5 s and has
    // been fading out since 1.5 s.
    advance(1.6);  // 2.1 s: the first is gone, the second is fading out
    tips = tipsOn(*window);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->textLabel()->text(), "二");
    // At 2.6 s the second toast is gone too.
    advance(0.5);
    EXPECT_TRUE(tipsOn(*window).empty());
}

TEST_F(TipHandlerTest, StandardTextsAndWhenTheyShow) {
    struct Case {
        const char* what;
        void (*show)();
        std::vector<std::string> toasts;
    };
    // The two standard texts the cases below expect, compared exactly.
    const std::string network = "哎哟～您的网络有问题,\n请查看网络设置";
    const std::string service = "服务异常，请稍后再试";
    const Case cases[] = {
        {"status 200", [] { TipHandler::showNetWorkFailedOnlyTextWithResponseStatus(200); }, {}},
        {"status 0", [] { TipHandler::showNetWorkFailedOnlyTextWithResponseStatus(0); }, {network}},
        {"status 404", [] { TipHandler::showNetWorkFailedOnlyTextWithResponseStatus(404); }, {network}},
        {"status 500", [] { TipHandler::showNetWorkFailedOnlyTextWithResponseStatus(500); }, {network}},
        {"not reachable", [] { TipHandler::showNewWorkNotReachable(); }, {network}},
        {"data error", [] { TipHandler::showDataErrorTextOnly(); }, {service}},
        {"none", [] { TipHandler::showTipOnlyTextWithNsstring(std::nullopt); }, {}},
        {"none, timed", [] { TipHandler::showTipOnlyTextWithNsstring(std::nullopt, 1.5); }, {}},
        {"none, small", [] { TipHandler::showSmallStringTipWithText(std::nullopt); }, {}},
    };
    for (const Case& c : cases) {
        // The reset clears the recorder, so each case sees only its own toasts.
        ui::testing::resetUIKit();
        c.show();
        // Status 200 shows nothing, while 0, 404 and 500 all show the network text. A missing text
        // shows nothing through any of the three entry points.
        EXPECT_EQ(ui::testing::recordedSummaries("toast"), c.toasts) << c.what;
        // 2.5 s lets each case's box finish fading out before the next case runs.
        advance(2.5);
    }
}

TEST_F(TipHandlerTest, PictureAndSmallTipsKeepTheirGeometry) {
    TipHandler::showDataErrorWithImage();
    TipHandler::showSmallStringTipWithText(std::string("小"));
    auto tips = tipsOn(*window);
    ASSERT_EQ(tips.size(), 2u);
    // In the picture box the 64-point image is centred at x (200 − 64) / 2 = 68. The label sits
    // below it from y 64 and is 95 − 64 = 31 high.
    EXPECT_EQ(tips[0]->textLabel()->frame(), (ui::Rect{10, 64, 180, 31}));
    EXPECT_EQ(tips[0]->imageView()->frame(), (ui::Rect{68, 0, 64, 64}));
    ASSERT_TRUE(tips[0]->imageView()->image());
    // The small tip is a 100 by 80 box. Its label keeps the same 10-point inset, giving 80 by 60.
    EXPECT_EQ(tips[1]->bounds().size, (ui::Size{100, 80}));
    EXPECT_EQ(tips[1]->textLabel()->frame(), (ui::Rect{10, 10, 80, 60}));
}

TEST_F(TipHandlerTest, TimedToastHasItsOwnWindowAboveAlertsThatTakesNoTouch) {
    int taps = 0;
    addCountingButton({110, 250, 100, 60}, taps);

    TipHandler::showTipOnlyTextWithNsstring(std::string("分享成功"), 1.5);
    // A toast with a duration is not added to the key window.
    EXPECT_TRUE(tipsOn(*window).empty());
    auto windows = ui::Application::sharedApplication().windows();
    // It creates a second window of its own.
    ASSERT_EQ(windows.size(), 2u);
    auto own = windows.back();
    // The window level is alert + 1, so the toast shows above alerts.
    EXPECT_DOUBLE_EQ(own->windowLevel(), ui::UIWindowLevelAlert + 1);
    ASSERT_EQ(tipsOn(*own).size(), 1u);
    EXPECT_EQ(tipsOn(*own)[0]->overlayWindow(), own);

    // (160, 280) is inside both the button (110 to 210, 250 to 310) and the toast's area. The tap
    // must still reach the button.
    ui::testing::tap(ui::Point{160, 280});
    EXPECT_EQ(taps, 1) << "the toast's window lets the touch through";

    // At 1.45 s, still within the 1.5 s duration, the box remains.
    advance(1.45);
    EXPECT_EQ(tipsOn(*own).size(), 1u);
    // At 2.65 s the duration and the fade-out are over, and the extra window has been removed too.
    advance(1.2);
    EXPECT_EQ(ui::Application::sharedApplication().windows().size(), 1u) << "its window goes with it";
}

TEST_F(TipHandlerTest, LongTextIsCutInsideTheBoxAndNeverDrawnOutsideIt) {
    window->setBackgroundColor(ui::Color::whiteColor());
    std::string text;
    // 5000 characters, with a space after every six, far more than the label can hold.
    for (int i = 0; i < 5000; ++i) text += (i % 7 == 6) ? " " : "长";
    TipHandler::showTipOnlyTextWithNsstring(text);
    // 0.5 s is past the fade-in, so the snapshot shows the box at full opacity.
    advance(0.5);
    auto tips = tipsOn(*window);
    ASSERT_EQ(tips.size(), 1u);
    // The box keeps its fixed frame however long the text is.
    EXPECT_EQ(tips[0]->frame(), (ui::Rect{60, 236.5, 200, 95}));
    EXPECT_EQ(tips[0]->textLabel()->frame().size, (ui::Size{180, 75}));

    const ui::Bitmap pixels = ui::snapshot(*window);
    // Converts points to pixels, because the bitmap may be larger than 320 pixels wide.
    const double scale = pixels.width() / 320.0;
    // Just outside the box, above and below it and on both sides: the window's white.
    for (ui::Point p : {ui::Point{160, 230}, ui::Point{160, 338}, ui::Point{55, 284}, ui::Point{265, 284}}) {
        // The box spans x 60 to 260 and y 236.5 to 331.5. Each probe lies a few points past one of
        // its edges and must show the window's white.
        EXPECT_EQ(pixels.pixelAt(int(p.x * scale), int(p.y * scale)), (ui::RGBA{255, 255, 255, 255}))
            << p.x << ", " << p.y;
    }
}

TEST_F(TipHandlerTest, WaitTipStaysUntilHiddenAndItsCoverSwallowsTouches) {
    int taps = 0;
    addCountingButton({0, 0, 100, 60}, taps);

    // This variant adds a cover under the box that takes touches meant for the views beneath.
    auto wait = FXTipView::showWaitTipWithTextAndIndicatorNoRespondToTouchByTipView(std::string("请稍候"));
    EXPECT_TRUE(wait->activityIndicator()->isAnimating());
    // The 32-point spinner is centred horizontally at x (200 − 32) / 2 = 84. The label is a
    // 15-point line at y 70.
    EXPECT_EQ(wait->activityIndicator()->frame(), (ui::Rect{84, 24, 32, 32}));
    EXPECT_EQ(wait->textLabel()->frame(), (ui::Rect{10, 70, 180, 15}));
    // Five seconds pass with no hide of its own.
    advance(5);
    EXPECT_EQ(tipsOn(*window).size(), 1u) << "no hide of its own";
    // (50, 30) is on the button at (0, 0, 100, 60), but the cover takes the tap.
    ui::testing::tap(ui::Point{50, 30});
    EXPECT_EQ(taps, 0);

    // hide() starts the fade-out, and 1.1 s lets it finish.
    wait->hide();
    advance(1.1);
    EXPECT_TRUE(tipsOn(*window).empty());
    ui::testing::tap(ui::Point{50, 30});
    EXPECT_EQ(taps, 1) << "the cover went with the box";

    // The variant without a cover, with empty text.
    auto plain = FXTipView::showWaitTipWithTextAndIndicatorByTipView(std::string());
    // With no text, the spinner sits at the middle of the 200 by 95 box: (100, 47.5).
    EXPECT_EQ(plain->activityIndicator()->center(), (ui::Point{100, 47.5})) << "no text: centred";
    EXPECT_TRUE(plain->textLabel()->text().empty());
}

TEST_F(TipHandlerTest, DataManagerMessagesBecomeToasts) {
    TipHandler::listenForNewsManagerTips();
    // A second call must not add a second observer. Otherwise one message would give two toasts.
    TipHandler::listenForNewsManagerTips();  // once is enough
    auto& centre = ns::NotificationCenter::defaultCenter();
    centre.post(kNewsManagerTip_Notification, {},
                ns::Dictionary{{futherKey_TipMessage, ns::Value("下载完毕")}});
    // A message that is not a string, and a post with no user info at all, give no toast.
    centre.post(kNewsManagerTip_Notification, {}, ns::Dictionary{{futherKey_TipMessage, ns::Value(42)}});
    centre.post(kNewsManagerTip_Notification);
    EXPECT_EQ(ui::testing::recordedSummaries("toast"), std::vector<std::string>{"下载完毕"});
    // Only the one valid message put a box on the window.
    EXPECT_EQ(tipsOn(*window).size(), 1u);
}

}  // namespace
