/*
 * Checks how navigation bars and toolbars place item views, rebuild themselves when items change,
 * run item actions, and pick up class-wide appearance and drawing settings. Views are found again
 * by tag, so every item view is made through tagged() with the size the bar must place. Some bars
 * are laid out on their own with layoutIfNeeded; others are added to the fixture window and laid
 * out through it, which is also how the taps reach them. The appearance and drawing tests set
 * state on the classes themselves, not on one bar.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Render/GraphicsContext.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Button.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/Toolbar.h"
#include "UIKit/ViewDump.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

class BarTest : public ::testing::Test {
protected:
    // Gives each test a visible key window the size of a 320 by 568 phone screen, to host bars
    // that are tapped or laid out through the window.
    void SetUp() override {
        window = Window::create(Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
    }
    WindowPtr window;
};

// The view starts at the origin, so any frame the tests later read was set by the bar's layout.
ViewPtr tagged(long tag, double width, double height) {
    auto view = View::create(Rect(0, 0, width, height));
    view->setTag(tag);
    return view;
}

// Re-places the tagged views after the platform's layout, flush with the edges, as the app's bars do.
class EdgeBar : public NavigationBar {
public:
    using NavigationBar::NavigationBar;
    // The base layout runs first so that this override's frame wins; only x changes, and the
    // base's y and size are kept.
    void layoutSubviews() override {
        NavigationBar::layoutSubviews();
        if (auto left = viewWithTag(10001))
            left->setFrame(Rect(Point{0, left->frame().origin.y}, left->frame().size));
    }
};

// Items sit in the bar's bottom 44 points, so their y is the bar height minus 44.
TEST_F(BarTest, NavigationBarPlacesItemViewsInItsBottomFortyFourPoints) {
    struct Case {
        double barHeight;
        Rect left, right, title;
    };
    // For the 64-point bar, left is at x 5 and right at 320 - 5 - 54 = 261, both at y 20. The 160
    // by 64 title view is centred on x (320 - 160) / 2 = 80 and on the band's middle, 20 + 22 - 32
    // = 10. The title is not shrunk to the band, so in the 44-point bar it starts at y -10.
    for (Case c : {Case{64, {5, 20, 44, 44}, {261, 20, 54, 44}, {80, 10, 160, 64}},
                   Case{44, {5, 0, 44, 44}, {261, 0, 54, 44}, {80, -10, 160, 64}}}) {
        auto bar = std::make_shared<NavigationBar>(Rect(0, 0, 320, c.barHeight));
        auto item = std::make_shared<NavigationItem>();
        item->setLeftBarButtonItem(std::make_shared<BarButtonItem>(tagged(10001, 44, 44)));
        item->setRightBarButtonItem(std::make_shared<BarButtonItem>(tagged(10002, 54, 44)));
        item->setTitleView(tagged(10003, 160, 64));
        bar->pushNavigationItem(item);
        bar->layoutIfNeeded();
        EXPECT_EQ(bar->viewWithTag(10001)->frame(), c.left) << c.barHeight;
        EXPECT_EQ(bar->viewWithTag(10002)->frame(), c.right) << c.barHeight;
        EXPECT_EQ(bar->viewWithTag(10003)->frame(), c.title) << c.barHeight;
        EXPECT_EQ(bar->viewWithTag(10001)->tag(), 10001) << "a custom view keeps its tag";
    }
    // The base would put the left view at (5, 20); EdgeBar moves it to x 0 and keeps y 20.
    auto edge = std::make_shared<EdgeBar>(Rect(0, 0, 320, 64));
    auto item = std::make_shared<NavigationItem>();
    item->setLeftBarButtonItem(std::make_shared<BarButtonItem>(tagged(10001, 44, 44)));
    edge->pushNavigationItem(item);
    edge->layoutIfNeeded();
    EXPECT_EQ(edge->viewWithTag(10001)->frame(), Rect(0, 20, 44, 44))
        << "a subclass re-places after the base";
}

// The right item is set only after the item is already on the bar, so the bar must notice changes
// to its top item.
TEST_F(BarTest, ChangingTheTopItemLaysTheBarOutAgain) {
    auto bar = std::make_shared<NavigationBar>(Rect(0, 0, 320, 64));
    window->addSubview(bar);
    auto item = std::make_shared<NavigationItem>();
    bar->pushNavigationItem(item);
    window->layoutIfNeeded();
    auto first = tagged(10002, 54, 44);
    item->setRightBarButtonItem(std::make_shared<BarButtonItem>(first));
    window->layoutIfNeeded();
    EXPECT_EQ(first->superview(), bar);
    auto second = tagged(10002, 46, 64);
    item->setRightBarButtonItem(std::make_shared<BarButtonItem>(second));
    window->layoutIfNeeded();
    EXPECT_EQ(first->superview(), nullptr) << "the replaced item's view leaves the bar";
    // 320 - 5 - 46 = 269, and the 64-point-tall view is centred on the band's middle at y 42,
    // giving 42 - 32 = 10.
    EXPECT_EQ(second->frame(), Rect(269, 10, 46, 64));

    // A plain title becomes a centred label; a title view takes its place.
    item->setTitle("关于");
    window->layoutIfNeeded();
    // The dump is a text tree of the bar's views, so the test searches it for the label's class
    // and its text attribute.
    std::string dump = dumpViewTree(*bar);
    EXPECT_NE(dump.find("UILabel"), std::string::npos);
    EXPECT_NE(dump.find("text=\"关于\""), std::string::npos);
    item->setTitleView(tagged(10003, 160, 44));
    window->layoutIfNeeded();
    // Once a title view is set, the label with the plain title no longer appears anywhere in the
    // tree.
    EXPECT_EQ(dumpViewTree(*bar).find("text=\"关于\""), std::string::npos);
}

TEST_F(BarTest, BackButtonPopsAndTitleItemsRunTheirAction) {
    auto bar = std::make_shared<NavigationBar>(Rect(0, 0, 320, 64));
    window->addSubview(bar);
    auto root = std::make_shared<NavigationItem>("列表");
    auto top = std::make_shared<NavigationItem>("详情");
    int saved = 0;
    // The item gets an empty target and a selector name; the closure is what the tap runs.
    auto save = std::make_shared<BarButtonItem>("保存", UIBarButtonItemStyleDone, std::weak_ptr<const void>(),
                                                "save", [&](BarButtonItem&) { ++saved; });
    top->setRightBarButtonItem(save);
    bar->pushNavigationItem(root);
    bar->pushNavigationItem(top);
    window->layoutIfNeeded();
    // The bar builds the item's view during layout, so this check comes after layoutIfNeeded.
    ASSERT_NE(save->barView(), nullptr);
    testing::tap(save->barView());
    EXPECT_EQ(saved, 1);
    save->setEnabled(false);
    testing::tap(save->barView());
    EXPECT_EQ(saved, 1) << "a disabled item does nothing";

    std::string dump = dumpViewTree(*bar);
    // The back button shows the root item's title with a prefix; the dump is printed if it is
    // missing.
    ASSERT_NE(dump.find("\u2039 列表"), std::string::npos) << dump;
    top->setHidesBackButton(true);
    window->layoutIfNeeded();
    EXPECT_EQ(dumpViewTree(*bar).find("\u2039 列表"), std::string::npos);
    top->setHidesBackButton(false);
    window->layoutIfNeeded();
    // The back button is found among the bar's direct subviews by its title and tapped; the tap
    // pops the top item, which leaves root on top.
    for (const auto& sub : bar->subviews()) {
        auto button = std::dynamic_pointer_cast<Button>(sub);
        if (button && button->currentTitle() == "\u2039 列表") testing::tap(button);
    }
    EXPECT_EQ(bar->topItem(), root);
}

TEST_F(BarTest, ToolbarItemsRunLeftToRightAndFlexibleSpacesShareTheSlack) {
    auto toolbar = std::make_shared<Toolbar>(Rect(0, 524, 320, 44));
    auto fixed = std::make_shared<BarButtonItem>(UIBarButtonSystemItemFixedSpace);
    fixed->setWidth(20);
    auto flexible = [] { return std::make_shared<BarButtonItem>(UIBarButtonSystemItemFlexibleSpace); };
    auto a = tagged(1, 30, 30), b = tagged(2, 40, 44), c = tagged(3, 20, 20);
    toolbar->setItems({fixed, std::make_shared<BarButtonItem>(a), flexible(),
                       std::make_shared<BarButtonItem>(b), flexible(), std::make_shared<BarButtonItem>(c)});
    // Items are vertically centred in 44 points, so a is at y 7, b at y 0 and c at y 12. There is
    // no 10-point gap next to a space: a starts at 12 + 20 = 32, b at 32 + 30 + 93 = 155, and c at
    // 155 + 40 + 93 = 288, which ends at the right margin, 308.
    toolbar->layoutIfNeeded();
    // 320 - 24 margins - 20 - 30 - 40 - 20 = 186 of slack, 93 per flexible space.
    EXPECT_EQ(a->frame(), Rect(32, 7, 30, 30));
    EXPECT_EQ(b->frame(), Rect(155, 0, 40, 44));
    EXPECT_EQ(c->frame(), Rect(288, 12, 20, 20));

    // Neighbouring items keep 10 points apart; replacing the items takes the old views out.
    toolbar->setItems({std::make_shared<BarButtonItem>(a), std::make_shared<BarButtonItem>(b)});
    toolbar->layoutIfNeeded();
    // Without spaces, b follows a with the 10-point gap: 12 + 30 + 10 = 52.
    EXPECT_EQ(b->frame().origin.x, 12 + 30 + 10);
    EXPECT_EQ(c->superview(), nullptr);
    // Given a height of 0, sizeThatFits keeps the offered width and returns the toolbar's 44-point
    // height.
    EXPECT_EQ(toolbar->sizeThatFits(Size{320, 0}), (Size{320, 44}));
}

TEST_F(BarTest, AppearanceProxyReachesBarsMadeLaterUnlessSetOnThem) {
    // Neither class reports that it conforms to the protocol, yet appearance() is still used on
    // both below.
    EXPECT_FALSE(NavigationBar::conformsToAppearanceProtocol());
    EXPECT_FALSE(Toolbar::conformsToAppearanceProtocol());
    auto before = std::make_shared<NavigationBar>(Rect(0, 0, 320, 64));
    auto red = Image::solidColorImage(Color::redColor(), Size{1, 1}, 1);
    auto blue = Image::solidColorImage(Color::blueColor(), Size{1, 1}, 1);
    NavigationBar::appearance().setBackgroundImage(red, UIBarMetricsDefault);
    NavigationBar::appearance().setTintColor(Color::whiteColor());
    Toolbar::appearance().setBackgroundImage(red, UIToolbarPositionAny, UIBarMetricsDefault);

    auto after = std::make_shared<NavigationBar>(Rect(0, 0, 320, 64));
    auto own = std::make_shared<NavigationBar>(Rect(0, 0, 320, 64));
    own->setBackgroundImage(blue, UIBarMetricsDefault);
    // A bar made before the proxy was set keeps no background image.
    EXPECT_EQ(before->backgroundImageForBarMetrics(UIBarMetricsDefault), nullptr);
    EXPECT_EQ(after->backgroundImageForBarMetrics(UIBarMetricsDefault), red);
    EXPECT_EQ(after->tintColor(), Color::whiteColor());
    // A value set on the bar itself wins over the proxy's value.
    EXPECT_EQ(own->backgroundImageForBarMetrics(UIBarMetricsDefault), blue);
    auto toolbar = std::make_shared<Toolbar>(Rect(0, 0, 320, 44));
    // An image set for any position is also returned when the bottom position is asked for.
    EXPECT_EQ(toolbar->backgroundImageForToolbarPosition(UIToolbarPositionBottom, UIBarMetricsDefault), red);

    // The 1 by 1 red image is drawn over the whole bar, so a pixel in the bar's middle is pure
    // red.
    Bitmap pixels = snapshotView(*after, 1);
    RGBA middle = pixels.pixelAt(160, 30);
    EXPECT_EQ(middle.r, 255);
    EXPECT_EQ(middle.b, 0);
}

TEST_F(BarTest, ToolbarDrawingCanBeReplacedForEveryToolbar) {
    // The installed closure draws every toolbar; here it chooses its colour by tag, and tag 2000
    // gets green.
    Toolbar::customDrawing().install([](Toolbar& toolbar, const Rect&) {
        auto context = GraphicsGetCurrentContext();
        context->setFillColor(toolbar.tag() == 2000 ? Color::greenColor() : Color::blueColor());
        context->fillRect(toolbar.bounds());
    });
    auto toolbar = std::make_shared<Toolbar>(Rect(0, 0, 100, 44));
    toolbar->setTag(2000);
    // The tag is set before the snapshot, so the drawing sees 2000 and fills with green, not blue.
    RGBA pixel = snapshotView(*toolbar, 1).pixelAt(50, 20);
    EXPECT_EQ(pixel.g, 255);
    EXPECT_EQ(pixel.b, 0);
}

}  // namespace
}  // namespace ui
