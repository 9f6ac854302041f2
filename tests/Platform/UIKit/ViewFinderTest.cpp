/*
 * Tests findVisibleView, which searches a list of windows for the view showing a text — a label's
 * text, an image's name or a button's title — and returns that view with a screen point to aim a
 * tap at. The fixture keeps the windows it makes from back to front, each shown at its level, and
 * passes them with a 320 x 568 screen. The tests cover what makes a view invisible, aiming at the
 * part that shows, how whole text, image names and partial text rank, preferring views a touch can
 * reach, and empty queries.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Render/Image.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewFinder.h"
#include "UIKit/Window.h"

namespace {

using ui::Rect;

const Rect kScreen{0, 0, 320, 568};

class ViewFinderTest : public ::testing::Test {
protected:
    // Each new window is appended, so later windows count as further in front; it is unhidden so
    // that it is visible, but not made key.
    ui::WindowPtr window(Rect frame = kScreen, double level = ui::UIWindowLevelNormal) {
        auto w = ui::Window::create(frame);
        w->setWindowLevel(level);
        w->setHidden(false);
        windows.push_back(w);
        return w;
    }

    // Adds the label to parent and returns it so a test can compare the match against it.
    static std::shared_ptr<ui::Label> label(const ui::ViewPtr& parent, Rect frame, const std::string& text) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setText(text);
        parent->addSubview(l);
        return l;
    }

    // Passes the windows in creation order along with the fixed screen bounds.
    std::optional<ui::testing::ViewMatch> find(std::string_view text) {
        return ui::testing::findVisibleView(windows, text, kScreen);
    }

    std::vector<ui::WindowPtr> windows;  // back to front
};

TEST_F(ViewFinderTest, FindsTheViewShowingTheTextAndAimsAtItsCentreOnTheScreen) {
    auto w = window(Rect{0, 100, 320, 400});
    auto box = ui::View::create(Rect{10, 20, 200, 200});
    w->addSubview(box);
    auto target = label(box, Rect{30, 40, 100, 20}, "学习");

    auto match = find("学习");
    ASSERT_TRUE(match);
    // The screen point is the centre of the visible part in screen coordinates: x = 0 + 10 + 30 +
    // 50 = 90.
    EXPECT_EQ(match->view, target);
    // 100 (window) + 20 (box) + 40 + 10 (half the label)
    EXPECT_EQ(match->screenPoint, (ui::Point{10 + 30 + 50, 100 + 20 + 40 + 10}));
}

TEST_F(ViewFinderTest, OnlyVisibleViewsCount) {
    struct Case {
        const char* what;
        std::function<void(const ui::WindowPtr&, const ui::ViewPtr& parent, const ui::ViewPtr& target)> hide;
    };
    const Case cases[] = {
        {"hidden", [](auto&, auto&, auto& t) { t->setHidden(true); }},
        {"hidden parent", [](auto&, auto& p, auto&) { p->setHidden(true); }},
        {"transparent parent", [](auto&, auto& p, auto&) { p->setAlpha(0.005); }},
        {"off the screen",
         [](auto&, auto&, auto& t) {
             // x 400 lies to the right of the 320-wide screen.
             t->setFrame(Rect{400, 10, 50, 20});
         }},
        {"clipped away",
         [](auto&, auto& p, auto& t) {
             p->setClipsToBounds(true);
             // y 250 is below the bottom of the 200-high parent, which now clips.
             t->setFrame(Rect{0, 250, 50, 20});
         }},
        {"in a hidden window", [](auto& w, auto&, auto&) { w->setHidden(true); }},
    };
    for (const auto& c : cases) {
        // A fresh UIKit and an empty list for each case, so one case's hiding does not carry into
        // the next.
        ui::testing::resetUIKit();
        windows.clear();
        auto w = window();
        auto parent = ui::View::create(Rect{0, 0, 200, 200});
        w->addSubview(parent);
        auto target = label(parent, Rect{10, 10, 50, 20}, "目标");
        // Found before the hiding step, so a later miss is caused by that step alone.
        ASSERT_TRUE(find("目标")) << c.what;
        c.hide(w, parent, target);
        EXPECT_FALSE(find("目标")) << c.what;
    }
}

TEST_F(ViewFinderTest, AimsAtThePartOfAViewThatShows) {
    auto w = window();
    auto strip = ui::View::create(Rect{0, 0, 320, 100});
    strip->setClipsToBounds(true);
    w->addSubview(strip);
    // In the 0..100 strip the label spans 60..140, so only 60..100 shows; the centre of that part
    // is y 80, and x is 320 / 2 = 160.
    label(strip, Rect{0, 60, 320, 80}, "半行");  // 40 of its 80 points show

    auto match = find("半行");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->screenPoint, (ui::Point{160, 80}));
}

TEST_F(ViewFinderTest, WholeTextBeatsImageNameBeatsPartOfALongerText) {
    auto w = window();
    label(w, Rect{0, 0, 100, 20}, "学习资料");
    auto picture = std::make_shared<ui::ImageView>(Rect{0, 40, 30, 30});
    // The third argument names the image; an exact image name outranks a label that only contains
    // the text.
    picture->setImage(ui::Image::imageWithBitmap(ui::Bitmap(2, 2), 1, "学习"));
    w->addSubview(picture);

    auto byImage = find("学习");
    ASSERT_TRUE(byImage);
    EXPECT_EQ(byImage->view, picture);

    // A label whose text equals the query once trimmed outranks the image name.
    auto whole = label(w, Rect{0, 80, 100, 20}, "  学习 ");  // blanks around a title do not count
    auto byText = find("学习");
    ASSERT_TRUE(byText);
    EXPECT_EQ(byText->view, whole);

    // Part of a longer text still matches when nothing better does.
    auto partial = find("资料");
    ASSERT_TRUE(partial);
    EXPECT_NE(partial->view, whole);
}

TEST_F(ViewFinderTest, PrefersWhatATouchReachesThenWhatIsInFront) {
    auto back = window();
    auto open = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    open->setFrame(Rect{0, 200, 100, 40});
    open->setTitle("确定", ui::UIControlStateNormal);
    back->addSubview(open);
    // Added later, so drawn in front of the other one.
    auto covered = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    covered->setFrame(Rect{0, 0, 100, 40});
    covered->setTitle("确定", ui::UIControlStateNormal);
    back->addSubview(covered);
    // A window above covers the first button: a tap at its centre would land on the cover.
    auto front = window(Rect{0, 0, 320, 100}, ui::UIWindowLevelStatusBar);

    auto match = find("确定");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->view, open);

    // Both reachable: the one drawn in front (added later) wins, also when it sits in the top window.
    auto onTop = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    onTop->setFrame(Rect{200, 10, 100, 40});
    onTop->setTitle("确定", ui::UIControlStateNormal);
    // The new button is reachable and is in the frontmost window, so it wins over the button in
    // the back window.
    front->addSubview(onTop);
    match = find("确定");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->view, onTop);
}

TEST_F(ViewFinderTest, ALabelInsideAButtonIsReachedThroughTheButton) {
    auto w = window();
    auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    button->setFrame(Rect{20, 20, 120, 44});
    w->addSubview(button);
    // Labels take no touches: the tap lands on the button around the label, which is what the walk wants.
    auto inside = label(button, Rect{0, 0, 120, 44}, "登录");
    // In front of it in drawing order, but under a view that takes the touch.
    label(w, Rect{20, 300, 120, 44}, "登录");
    // This plain view spans y 280..380 and takes touches, so it covers the second label at
    // 300..344.
    w->addSubview(ui::View::create(Rect{0, 280, 320, 100}));

    auto match = find("登录");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->view, inside);
}

TEST_F(ViewFinderTest, NothingToFindForAnEmptyText) {
    auto w = window();
    label(w, Rect{0, 0, 100, 20}, "x");
    // Both queries give no match even though a label exists; blank-only text counts as empty.
    EXPECT_FALSE(find(""));
    EXPECT_FALSE(find("   "));
}

}  // namespace
