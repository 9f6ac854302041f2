/*
 * Checks HXViewController, the base screen, and its two navigation-bar classes. When a screen
 * loads it builds an HXView root, a bar chosen by the numeric system version, an optional toolbar
 * and a transparent mask. The tests confirm that those stay above anything subclasses add, that
 * the bar, navigation item and tab item are made lazily, and that a view unloaded by a memory
 * warning comes back with a new bar. The NavigationBars tests place tagged views directly on
 * HXNavigationBar and HXOldNavigationBar, compare untagged layout with ui::NavigationBar, and
 * sample the pixels of each background style.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Render/Bitmap.h"
#include "Shell/HXNavigationBar.h"
#include "Shell/HXOldNavigationBar.h"
#include "Shell/HXView.h"
#include "Shell/HXViewController.h"
#include "ShellTestSupport.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Toolbar.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewRenderer.h"

namespace {

using namespace shell_testing;
using ns::testing::runUntilIdle;

// A screen that adds content in its own viewDidLoad, as every list and browser does, and notes the hooks.
class ContentScreen : public HXViewController {
public:
    void viewDidLoad() override {
        HXViewController::viewDidLoad();
        // The content starts just below the bar, using navigationBarHeight, as subclasses do.
        content = ui::View::create(ui::Rect{0, navigationBarHeight(), 320, 300});
        view()->addSubview(content);
    }
    // Each call's flag is recorded instead of acting on it, so tests can see which screens were
    // asked to release their views.
    void cleanupViews(bool release) override { cleanups.push_back(release); }
    ui::ViewPtr content;
    std::vector<bool> cleanups;
};

// One phone per test: the app keeps the system version from its first question.
struct BarCase {
    const char* version;
    const char* barClass;
    double height;
};

class BaseScreenBar : public ::testing::TestWithParam<BarCase> {};

// The comparison must be numeric. As strings, "10.0" sorts before "7.0" and would wrongly pick the
// old 44-high bar.
TEST_P(BaseScreenBar, BarClassAndHeightFollowTheSystemVersionNumerically) {
    const BarCase& c = GetParam();
    PhoneScope phone(c.version);
    auto screen = std::make_shared<HXViewController>();
    // The height is available before the view loads, since it depends only on the version.
    EXPECT_EQ(screen->navigationBarHeight(), c.height) << c.version;
    screen->view();
    ASSERT_TRUE(screen->navigationBar()) << c.version;
    EXPECT_EQ(screen->navigationBar()->className(), c.barClass);
    EXPECT_EQ(screen->navigationBar()->frame(), (ui::Rect{0, 0, 320, c.height}));
    EXPECT_EQ(screen->navigationBar()->autoresizingMask(), unsigned(ui::UIViewAutoresizingFlexibleWidth));
    EXPECT_EQ(screen->navigationBar()->superview(), screen->view());
}

INSTANTIATE_TEST_SUITE_P(Systems, BaseScreenBar,
                         ::testing::Values(BarCase{"6.1.3", "HXOldNavigationBar", 44},
                                           BarCase{"7.0", "HXNavigationBar", 64},
                                           BarCase{"10.0", "HXNavigationBar", 64}));

TEST(BaseScreen, RootViewIsAReportingViewWithTheMaskOverEverything) {
    auto screen = std::make_shared<HXViewController>();
    auto root = std::dynamic_pointer_cast<HXView>(screen->view());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->delegate(), screen);
    EXPECT_EQ(root->autoresizingMask(), 18u);
    EXPECT_EQ(root->backgroundColor(), ui::Color::blackColor());
    auto mask = screen->maskView();
    ASSERT_TRUE(mask);
    // The mask reaches 5 points past each edge of the 320 by 568 screen: 320 + 10 = 330 and 568 +
    // 10 = 578.
    EXPECT_EQ(mask->frame(), (ui::Rect{-5, -5, 330, 578}));
    // Zero alpha and disabled interaction keep the mask invisible and let touches reach the views
    // beneath it.
    EXPECT_EQ(mask->alpha(), 0);
    EXPECT_FALSE(mask->isUserInteractionEnabled());
    EXPECT_EQ(mask->autoresizingMask(), 18u);
    EXPECT_EQ(root->subviews().back(), mask);
}

// The order is still mask, toolbar, bar from the top down after the subclass's viewDidLoad, a
// later addSubview and a bringSubviewToFront. HXView reports these changes to its delegate, which
// re-raises the bars.
TEST(BaseScreen, BarsAndMaskStayOnTopOfWhatSubclassesAdd) {
    auto screen = std::make_shared<ContentScreen>();
    screen->setHasToolbar(true);
    auto root = screen->view();
    auto later = ui::View::create(ui::Rect{0, 0, 10, 10});
    root->addSubview(later);
    auto raised = screen->content;
    root->bringSubviewToFront(raised);

    const auto& subviews = root->subviews();
    ASSERT_GE(subviews.size(), 5u);
    EXPECT_EQ(subviews[subviews.size() - 1], screen->maskView());
    EXPECT_EQ(subviews[subviews.size() - 2], screen->toolbar());
    EXPECT_EQ(subviews[subviews.size() - 3], screen->navigationBar());
    EXPECT_EQ(subviews[subviews.size() - 4], raised) << "other views keep the platform's order below them";
    // The 44-high toolbar sits at y = 568 - 44 = 524, leaving a content frame 460 high between the
    // bar and the toolbar.
    EXPECT_EQ(screen->toolbar()->frame(), (ui::Rect{0, 568 - 44, 320, 44}));
    EXPECT_EQ(screen->subviewFrame(), (ui::Rect{0, 64, 320, 568 - 64 - 44}));
}

// While suppressed, an addition is not reported, so the new view stays on top instead of being
// pushed below the bars.
TEST(BaseScreen, ASuppressedAdditionIsNotReported) {
    auto screen = std::make_shared<HXViewController>();
    auto root = std::dynamic_pointer_cast<HXView>(screen->view());
    auto below = ui::View::create();
    root->suppressDelegateForAction([&] {
        // The nested call must restore the outer suppression on return, since the addition that
        // follows is still unreported.
        root->suppressDelegateForAction([] {});
        root->addSubview(below);
    });
    EXPECT_FALSE(root->suppressDelegate()) << "suppressions nest and restore";
    EXPECT_EQ(root->subviews().back(), below);
}

// Reading navigationItem builds the bar early and pushes the item once; loading the view later
// adds that bar without a second push.
TEST(BaseScreen, TheNavigationItemIsPushedOntoTheOwnBarOnce) {
    auto screen = std::make_shared<HXViewController>();
    auto item = screen->navigationItem();
    EXPECT_TRUE(screen->navigationBar()) << "the first read makes the bar";
    EXPECT_EQ(screen->navigationItem(), item);
    EXPECT_EQ(screen->navigationBar()->items(), (std::vector<ui::NavigationItemPtr>{item}));
    EXPECT_TRUE(screen->navigationItemPushed());
    screen->view();
    EXPECT_EQ(screen->navigationBar()->superview(), screen->view()) << "the bar made early joins the view";
    EXPECT_EQ(screen->navigationBar()->items().size(), 1u);
}

TEST(BaseScreen, AnUnloadedViewComesBackWithANewBarCarryingTheItem) {
    // Below 6.0 a memory warning unloads a view that is not in a window, which clears the bar, the
    // mask and the pushed flag.
    PhoneScope phone("5.1");
    auto screen = std::make_shared<HXViewController>();
    auto item = screen->navigationItem();
    auto firstBar = screen->navigationBar();
    screen->view();
    ui::testing::memoryWarning();  // the view is in no window: below 6.0 the platform lets it go
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_FALSE(screen->navigationBar());
    EXPECT_FALSE(screen->maskView());
    EXPECT_FALSE(screen->navigationItemPushed());

    screen->view();
    // The navigation item survives the unload, and the new bar gets it pushed again.
    EXPECT_EQ(screen->navigationItem(), item);
    ASSERT_TRUE(screen->navigationBar());
    EXPECT_NE(screen->navigationBar(), firstBar);
    EXPECT_EQ(screen->navigationBar()->items(), (std::vector<ui::NavigationItemPtr>{item}));
    EXPECT_TRUE(screen->maskView());
}

// Without a bar the height is 0 and the content frame covers the whole 320 by 568 screen.
TEST(BaseScreen, AScreenWithoutABarHasNone) {
    auto screen = std::make_shared<HXViewController>();
    screen->setHasNavigationBar(false);
    screen->navigationItem();
    screen->view();
    EXPECT_EQ(screen->navigationBarHeight(), 0);
    EXPECT_FALSE(screen->navigationBar());
    EXPECT_EQ(screen->subviewFrame(), (ui::Rect{0, 0, 320, 568}));
}

// Only the loaded screen that is not in a window gets true. The shown screen, the covered
// presenter and the opted-out screen get false, and the never-loaded screen gets no call.
TEST(BaseScreen, MemoryWarningsAskToReleaseOnlyOffScreenViews) {
    auto offScreen = std::make_shared<ContentScreen>();
    offScreen->view();
    auto onScreen = std::make_shared<ContentScreen>();
    StackInWindow shown(onScreen);
    auto presenting = std::make_shared<ContentScreen>();
    presenting->view();
    auto keeping = std::make_shared<ContentScreen>();
    keeping->setReleaseViewWhileMemoryWarning(false);
    keeping->view();
    auto unloaded = std::make_shared<ContentScreen>();

    shown.stack->pushViewController(presenting, false);
    presenting->presentViewController(std::make_shared<HXViewController>(), false);
    // Letting the presentation finish takes the presenter's view out of the window before the
    // warning arrives.
    runUntilIdle();
    // The presenter's view leaves the window while it is covered; it still must not be released.
    ui::testing::memoryWarning();

    EXPECT_EQ(offScreen->cleanups, (std::vector<bool>{true}));
    EXPECT_EQ(onScreen->cleanups, (std::vector<bool>{false}));
    EXPECT_EQ(presenting->cleanups, (std::vector<bool>{false}));
    EXPECT_EQ(keeping->cleanups, (std::vector<bool>{false}));
    EXPECT_TRUE(unloaded->cleanups.empty()) << "no view, no warning";
}

TEST(BaseScreen, IdentifiersAreUniqueAmongLiveScreens) {
    // The screens stay in the vector so that all 50 are alive together while their identifiers are
    // compared.
    std::vector<std::shared_ptr<HXViewController>> screens;
    std::set<std::string> identifiers;
    for (int i = 0; i < 50; ++i) {
        screens.push_back(std::make_shared<HXViewController>());
        identifiers.insert(screens.back()->identifier());
        // An rfind starting at position 0 checks for the prefix only.
        EXPECT_EQ(screens.back()->identifier().rfind("identifier_0x", 0), 0u);
    }
    EXPECT_EQ(identifiers.size(), screens.size());
}

// The tab item is created on first read, the same object is returned afterwards, and it shows its
// title by default.
TEST(BaseScreen, TabItemIsMadeOnFirstRead) {
    auto screen = std::make_shared<HXViewController>();
    auto item = screen->customTabBarItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(screen->customTabBarItem(), item);
    EXPECT_TRUE(item->showTitle());
}

// Items are kept on the screen's own toolbar only when hasToolbar made one; otherwise no toolbar
// appears.
TEST(BaseScreen, ToolbarItemsGoToTheOwnToolbarOnlyWithOne) {
    auto items = std::vector<ui::BarButtonItemPtr>{
        std::make_shared<ui::BarButtonItem>(ui::UIBarButtonSystemItemFlexibleSpace)};
    auto without = std::make_shared<HXViewController>();
    without->setToolbarItems(items);
    EXPECT_FALSE(without->toolbar());
    auto with = std::make_shared<HXViewController>();
    with->setHasToolbar(true);
    with->setToolbarItems(items, true);
    ASSERT_TRUE(with->toolbar());
    EXPECT_EQ(with->toolbar()->items(), items);
}

// --- The bars

ui::ViewPtr tagged(long tag, double width, double height) {
    // Starting every view at 7,7 makes any placement by the bar visible in the test.
    auto view = ui::View::create(ui::Rect{7, 7, width, height});
    view->setTag(tag);
    return view;
}

TEST(NavigationBars, TaggedViewsArePlacedByTag) {
    auto bar = std::make_shared<HXNavigationBar>(ui::Rect{0, 0, 320, 64});
    auto item = std::make_shared<ui::NavigationItem>();
    auto left = tagged(kHXNavigationLeftItemTag, 44, 44);
    auto right = tagged(kHXNavigationRightItemTag, 54, 44);
    auto title = tagged(kHXNavigationTitleTag, 160, 64);
    item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(left));
    item->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(right));
    item->setTitleView(title);
    bar->pushNavigationItem(item, false);
    bar->layoutIfNeeded();
    // Left sits at 64 - 44 = 20, right at 320 - 54 = 266, and the title is centred at (320 - 160)
    // / 2 = 80 with its size kept.
    EXPECT_EQ(left->frame().origin, (ui::Point{0, 20}));
    EXPECT_EQ(right->frame().origin, (ui::Point{266, 20}));
    EXPECT_EQ(title->frame().origin, (ui::Point{80, 10}));
    EXPECT_EQ(title->frame().size, (ui::Size{160, 64}));
}

TEST(NavigationBars, BeforeSevenTheBarIs44HighAndItemsSitAtItsTop) {
    PhoneScope phone("6.1");
    auto bar = std::make_shared<HXOldNavigationBar>(ui::Rect{0, 0, 320, 44});
    auto item = std::make_shared<ui::NavigationItem>();
    auto left = tagged(kHXNavigationLeftItemTag, 44, 44);
    item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(left));
    bar->pushNavigationItem(item, false);
    bar->layoutIfNeeded();
    // On the 44-high older bar a 44-high item starts at y 0.
    EXPECT_EQ(left->frame().origin, (ui::Point{0, 0}));
}

// With no tagged views the subclass must produce the same subviews and frames as the plain bar, so
// tag placement leaves untagged content alone.
TEST(NavigationBars, WithoutTaggedViewsTheyLayOutAsThePlatformBar) {
    auto ours = std::make_shared<HXNavigationBar>(ui::Rect{0, 0, 320, 64});
    auto plain = std::make_shared<ui::NavigationBar>(ui::Rect{0, 0, 320, 64});
    for (const auto& bar : {std::static_pointer_cast<ui::NavigationBar>(ours), plain}) {
        auto item = std::make_shared<ui::NavigationItem>("标题");
        item->setRightBarButtonItem(
            std::make_shared<ui::BarButtonItem>(ui::View::create(ui::Rect{0, 0, 30, 30})));
        bar->pushNavigationItem(item, false);
        bar->layoutIfNeeded();
    }
    ASSERT_EQ(ours->subviews().size(), plain->subviews().size());
    for (std::size_t i = 0; i < plain->subviews().size(); ++i)
        EXPECT_EQ(ours->subviews()[i]->frame(), plain->subviews()[i]->frame()) << i;
}

TEST(NavigationBars, TheNewerBarsStylesAreBackgroundImages) {
    auto bar = std::make_shared<HXNavigationBar>(ui::Rect{0, 0, 320, 64});
    // A zero-size shadow image removes the line under the bar.
    EXPECT_EQ(bar->shadowImage()->size(), (ui::Size{0, 0})) << "no hairline under the bar";
    auto colourOf = [&] {
        auto image = bar->backgroundImageForBarMetrics(ui::UIBarMetricsDefault);
        return image ? image->bitmap().pixelAt(0, 0) : ui::RGBA{};
    };
    bar->useDefaultBlackBackgroundImage();
    EXPECT_EQ(colourOf(), (ui::RGBA{0x22, 0x21, 0x20, 255}));
    bar->useBlackTranslucentBackgroundImage();
    EXPECT_EQ(colourOf().a, 204);
    bar->useTranslucentBackgroundImage();
    EXPECT_EQ(colourOf().a, 0);
    bar->useCustomBackgroundImage();
    // The custom style keeps the translucent image from the previous call, so alpha stays 0.
    EXPECT_EQ(colourOf().a, 0) << "the custom style leaves the background as it was";
}

TEST(NavigationBars, TheOlderBarPaintsTheStyleItsTagNames) {
    PhoneScope phone("6.1");
    auto bar = std::make_shared<HXOldNavigationBar>(ui::Rect{0, 0, 320, 44});
    // This samples the centre pixel of a scale-1 snapshot of the 320 by 44 bar.
    auto paint = [&] { return ui::snapshotView(*bar, 1).pixelAt(160, 22); };
    bar->useDefaultBlackBackgroundImage();
    // The older bar records the chosen style in its tag, and drawing paints whatever style the tag
    // names.
    EXPECT_EQ(bar->tag(), 2004);
    EXPECT_EQ(bar->barStyle(), ui::UIBarStyleBlackTranslucent);
    EXPECT_EQ(paint(), (ui::RGBA{0x22, 0x21, 0x20, 255}));
    bar->useCustomBackgroundImage();
    EXPECT_EQ(bar->tag(), 2001);
    EXPECT_EQ(paint(), (ui::RGBA{249, 248, 249, 255}));
    bar->setTag(1234);
    bar->setNeedsDisplay();
    EXPECT_EQ(paint().a, 0) << "a tag of no style paints nothing over the clear background";
}

TEST(NavigationBars, TheScreensBarGetsTheDefaultBlackStyle) {
    auto screen = std::make_shared<HXViewController>();
    screen->view();
    auto image = screen->navigationBar()->backgroundImageForBarMetrics(ui::UIBarMetricsDefault);
    ASSERT_TRUE(image);
    // Loading a screen applies the default black style, the same pixel that
    // useDefaultBlackBackgroundImage gives.
    EXPECT_EQ(image->bitmap().pixelAt(0, 0), (ui::RGBA{0x22, 0x21, 0x20, 255}));
}

TEST(NavigationBars, CustomShadowLine) {
    auto line = ui::Image::solidColorImage(ui::Color(1, 0, 0, 1), ui::Size{3, 1}, 1.0);
    auto newer = std::make_shared<HXNavigationBar>(ui::Rect{0, 0, 320, 64});
    newer->setCustomShadowImage(line);
    // The newer bar puts a 0.5-high line just below its 64-point edge.
    EXPECT_EQ(newer->subviews().back()->frame(), (ui::Rect{0, 64, 320, 0.5}));
    auto older = std::make_shared<HXOldNavigationBar>(ui::Rect{0, 0, 320, 44});
    older->setCustomShadowImage(line);
    older->setCustomShadowImage(line);
    // The older bar puts the line inside its bottom edge at 44 - 0.5 = 43.5. Setting it twice
    // still leaves one subview, so the setter replaces the line.
    EXPECT_EQ(older->subviews().back()->frame(), (ui::Rect{0, 43.5, 320, 0.5}));
    EXPECT_EQ(older->subviews().size(), 1u);
}

}  // namespace
