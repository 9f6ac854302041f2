/*
 * Exercises the bar button helpers and the navigation-title setters against a temporary main
 * bundle that holds two solid-colour pictures. The BarButtons fixture writes those pictures,
 * points the main bundle at them in SetUp and restores the earlier path in TearDown. The
 * parameterised suites check item frames, tags and styling under each system version, each under
 * its own PhoneScope. ButtonScreen then drives real touches through a pushed screen to confirm
 * that the helpers' targets fire only on a touch that ends inside the button.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Render/Image.h"
#include "Shell/HXNavigationBarStyles.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "ShellTestSupport.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/NavigationItem.h"
#include "Utility/UIColorHelper.h"
#include "support/TempDir.h"

namespace {

using namespace shell_testing;
namespace Helpers = UIBarButtonItemHelpers;

// A screen whose back arrow pops it and whose right button counts its presses.
class ButtonScreen : public LoggedScreen {
public:
    using LoggedScreen::LoggedScreen;
    void viewDidLoad() override {
        LoggedScreen::viewDidLoad();
        // The helpers bind their targets to the screen through this shared pointer, together with
        // a selector name and a member function.
        auto self = sharedAs<ButtonScreen>();
        navigationItem()->setLeftBarButtonItem(
            Helpers::backBarButtonItemWithTarget({self, "backToPre", &ButtonScreen::backToPre}));
        navigationItem()->setRightBarButtonItem(
            Helpers::rightBarButtonItemWithTitle("完成", {self, "done", &ButtonScreen::done}));
        HXSetNavigationTitle("标题", *this);
    }
    void backToPre() { slideNavigationController()->popViewControllerAnimated(false); }
    // Counting presses lets the touch test tell a touch dragged away from a real tap.
    void done() { ++presses; }
    int presses = 0;
};

class BarButtons : public ::testing::Test {
protected:
    testing_support::TempDir bundle;
    // This is read when the fixture is constructed, before SetUp swaps the path, so TearDown can
    // put the original back.
    std::string previousBundle = ns::Bundle::main().bundlePath();

    void SetUp() override {
        writePicture("hx_test_narrow.png", 30, 20);
        writePicture("hx_test_wide.png", 60, 20);
        // The helpers look up pictures by name in the main bundle, so hx_test_narrow and
        // hx_test_wide resolve here while hx_test_missing does not.
        ns::Bundle::setMainBundlePath(bundle.path());
    }
    void TearDown() override { ns::Bundle::setMainBundlePath(previousBundle); }

    void writePicture(const std::string& name, double width, double height) {
        // At scale 1.0, points equal pixels, so the narrow picture is exactly 30 by 20 points and
        // the wide one 60 by 20.
        auto image = ui::Image::solidColorImage(ui::Color(0, 0, 1, 1), ui::Size{width, height}, 1.0);
        // An assertion failure inside this void helper only returns from writePicture; SetUp
        // itself carries on.
        ASSERT_TRUE(ns::writeToFile(*image->PNGRepresentation(), bundle.file(name)));
    }
};

// One phone per test: the app keeps the system version from its first question.
struct ImageItemCase {
    const char* version;
    const char* image;
    double width;
    double height;
};

class ImageBarButtons : public BarButtons, public ::testing::WithParamInterface<ImageItemCase> {};

// The width is the larger of 44 and the picture's width: narrow 30 gives 44, wide 60 gives 60, and
// a missing picture gives 44. The height is the bar's: 64 from 7.0 on and 44 on 6.1.
TEST_P(ImageBarButtons, ImageItemsAreAtLeast44WideAndAsHighAsTheBar) {
    const ImageItemCase& c = GetParam();
    PhoneScope phone(c.version);
    SCOPED_TRACE(std::string(c.version) + " " + c.image);
    auto left = Helpers::leftBarButtonItemWithImageName(c.image, {});
    auto right = Helpers::rightBarButtonItemWithImageName(c.image, {});
    EXPECT_EQ(left->customView()->frame(), (ui::Rect{0, 0, c.width, c.height}));
    EXPECT_EQ(left->customView()->tag(), kHXNavigationLeftItemTag);
    EXPECT_EQ(right->customView()->tag(), kHXNavigationRightItemTag);
    auto button = Helpers::customButton(*left);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), left->customView()->bounds());
    // The button carries a normal image exactly when the named picture exists in the bundle.
    EXPECT_EQ(button->imageForState(ui::UIControlStateNormal) != nullptr,
              std::string(c.image) != "hx_test_missing");
    EXPECT_EQ(Helpers::customButton(*right), nullptr) << "the right image item's button has no tag";
}

INSTANTIATE_TEST_SUITE_P(Systems, ImageBarButtons,
                         ::testing::Values(ImageItemCase{"7.0", "hx_test_narrow", 44, 64},
                                           ImageItemCase{"7.0", "hx_test_wide", 60, 64},
                                           ImageItemCase{"7.0", "hx_test_missing", 44, 64},
                                           ImageItemCase{"6.1", "hx_test_wide", 60, 44},
                                           ImageItemCase{"10.0", "hx_test_narrow", 44, 64}));

class TitleBarButtons : public BarButtons, public ::testing::WithParamInterface<const char*> {};

// Title items keep a 54 by 44 view even where the bar is 64 high, with colour 0xF84C4B and a
// 16-point font.
TEST_P(TitleBarButtons, TitleItemsAre54By44OnEverySystem) {
    const char* version = GetParam();
    PhoneScope phone(version);
    for (const auto& item : {Helpers::rightBarButtonItemWithTitle("发送", {}),
                             Helpers::leftBarButtonItemWithTitle("取消", {})}) {
        EXPECT_EQ(item->customView()->frame(), (ui::Rect{0, 0, 54, 44})) << version;
        auto button = Helpers::customButton(*item);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->titleColorForState(ui::UIControlStateNormal),
                  UIColorHelper::colorWithHex(0xF84C4B));
        EXPECT_EQ(button->titleLabel()->font()->pointSize(), 16);
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, TitleBarButtons, ::testing::Values("6.1", "7.0"));

// For these helpers the custom view is the button itself, sized 46 by 64. customButton, which
// looks for an inner button, therefore returns null, and the share-picture item carries tag 0.
TEST_F(BarButtons, ButtonItemsAreTheButtonItself) {
    struct Case {
        const char* what;
        ui::BarButtonItemPtr item;
        long tag;
    };
    const Case cases[] = {
        {"refresh", Helpers::refreshBarButtonItemWithTarget({}), kHXNavigationRightItemTag},
        {"highlighted pair", Helpers::leftBarButtonItemWithImageName("hx_test_wide", "hx_test_narrow", {}),
         kHXNavigationLeftItemTag},
        {"selected pair",
         Helpers::rightBarButtonItemWithImageNameSelectedImageName("hx_test_wide", "hx_test_narrow", {}),
         kHXNavigationRightItemTag},
        {"skin", Helpers::leftBarButtonItemWithImageName("hx_test_wide", {}, true), kHXNavigationLeftItemTag},
        {"no skin", Helpers::leftBarButtonItemWithImageName("hx_test_wide", {}, false),
         kHXNavigationLeftItemTag},
        {"share picture", Helpers::pictureShareBarButtonItemWithTarget({}), 0},
    };
    for (const Case& c : cases) {
        auto button = std::dynamic_pointer_cast<ui::Button>(c.item->customView());
        ASSERT_TRUE(button) << c.what;
        EXPECT_EQ(button->frame(), (ui::Rect{0, 0, 46, 64})) << c.what;
        EXPECT_EQ(button->tag(), c.tag) << c.what;
        EXPECT_EQ(Helpers::customButton(*c.item), nullptr) << c.what;
    }
    // cases[2] is the selected pair, whose second picture must become a distinct selected-state
    // image.
    auto pair = std::dynamic_pointer_cast<ui::Button>(cases[2].item->customView());
    EXPECT_NE(pair->imageForState(ui::UIControlStateSelected), pair->imageForState(ui::UIControlStateNormal));
}

// The first call builds a container tagged kHXNavigationTitleTag with a label of the same tag
// filling its bounds; the second call installs a new container instead of updating the first.
TEST_F(BarButtons, TitleViewIsTaggedTwiceAndReplacedOnTheSecondCall) {
    auto screen = std::make_shared<HXViewController>();
    HXSetNavigationTitle("", *screen);
    auto first = screen->navigationItem()->titleView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tag(), kHXNavigationTitleTag);
    EXPECT_EQ(first->frame(), (ui::Rect{0, 20, 160, 64}));
    auto label = std::dynamic_pointer_cast<ui::Label>(first->subviews().at(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->tag(), kHXNavigationTitleTag);
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->textColor(), UIColorHelper::colorWithHex(0xFFFFFF));
    EXPECT_EQ(label->frame(), first->bounds());

    HXSetNavigationTitleWithShadow("我的录音", *screen);
    auto second = screen->navigationItem()->titleView();
    EXPECT_NE(second, first);
    auto shadowed = std::dynamic_pointer_cast<ui::Label>(second->subviews().at(0));
    EXPECT_EQ(shadowed->text(), "我的录音");
    EXPECT_EQ(shadowed->shadowOffset(), (ui::Size{0, 1}));

    // Loading the view and laying out the bar places the title by its tag: x = (320 - 160) / 2 =
    // 80. The replaced container has by now left the bar.
    screen->view();
    screen->navigationBar()->layoutIfNeeded();
    EXPECT_EQ(screen->navigationBar()->viewWithTag(kHXNavigationTitleTag), second);
    EXPECT_EQ(first->superview(), nullptr) << "only the second title is shown";
    EXPECT_EQ(second->frame().origin, (ui::Point{80, 10}));
}

// This drives the pushed ButtonScreen with synthetic touches to show that actions fire only on
// touch-up inside.
TEST_F(BarButtons, ActionsComeOnTouchUpInsideOnly) {
    Log log;
    auto root = makeScreen("root", &log);
    StackInWindow shown(root, &log);
    auto screen = std::make_shared<ButtonScreen>("screen", &log);
    shown.stack->pushViewController(screen, false);
    screen->navigationBar()->layoutIfNeeded();

    auto done = Helpers::customButton(*screen->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(done);
    // The right container is 54 wide at x = 320 - 54 = 266 and sits 20 down in the 64-high bar (64
    // - 44).
    EXPECT_EQ(done->superview()->frame(), (ui::Rect{266, 20, 54, 44}));
    ui::Point centre = ui::testing::screenPointOfView(*done);
    ui::testing::touchDown(centre);
    // Moving 200 points left and down ends the touch outside the button, so no action may follow.
    ui::testing::touchMove(ui::Point{centre.x - 200, centre.y + 200});
    ui::testing::touchUp(ui::Point{centre.x - 200, centre.y + 200});
    EXPECT_EQ(screen->presses, 0) << "a touch that leaves the button sends nothing";
    ui::testing::tap(done);
    EXPECT_EQ(screen->presses, 1);

    auto back = Helpers::customButton(*screen->navigationItem()->leftBarButtonItem());
    ASSERT_TRUE(back);
    // No back-arrow picture is in the temporary bundle, so the item falls back to the 44-point
    // minimum width.
    EXPECT_EQ(back->superview()->frame(), (ui::Rect{0, 10, 44, 64}))
        << "no picture: 44 wide, as high as the bar";
    ui::testing::tap(back);
    EXPECT_EQ(shown.stack->currentViewController(), root) << "the back arrow pops, picture or not";
}

}  // namespace
