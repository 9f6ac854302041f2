/*
 * Checks HXTabBar and HXTabBarItem: how items share or take the bar's width, which item starts
 * selected, and how a touch-down selects and reports to the delegate. It also checks that the
 * plain or blurred background follows the reported device, and how an item swaps pictures and
 * places its title by state. `RecordingDelegate` captures the bar's selection at the moment of
 * each report, so tests can see that selection changes before the delegate hears of it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Render/Image.h"
#include "Shell/HXTabBar.h"
#include "Shell/HXTabBarItem.h"
#include "ShellTestSupport.h"
#include "UIKit/InteractionTesting.h"
#include "Utility/UIColorHelper.h"

namespace {

using namespace shell_testing;

// A solid red picture at scale 1; only its width matters for item layout.
ui::ImagePtr picture(double width, double height = 30) {
    return ui::Image::solidColorImage(ui::Color(1, 0, 0, 1), ui::Size{width, height}, 1.0);
}

// Items with no picture, so each one takes an equal share of the bar.
std::vector<HXTabBarItemPtr> plainItems(int count) {
    std::vector<HXTabBarItemPtr> items;
    for (int i = 0; i < count; ++i) items.push_back(std::make_shared<HXTabBarItem>());
    return items;
}

// Writes down each report with whether the touched item was already shown selected then.
class RecordingDelegate : public HXTabBarDelegate {
public:
    struct Report {
        unsigned long index;
        HXTabBarItemPtr item;
        bool itemSelected;
        int selectedCount;
    };
    // The bar is scanned during the callback, so `selectedCount` shows how many items were
    // selected when the report came.
    void tabBar(HXTabBar& bar, unsigned long index, const HXTabBarItemPtr& item) override {
        int selected = 0;
        for (const auto& each : bar.items()) selected += each->isSelected() ? 1 : 0;
        reports.push_back(Report{index, item, item->isSelected(), selected});
    }
    std::vector<Report> reports;
};

class TabBar : public ::testing::Test {
protected:
    // The bar is 320 × 49, placed at the bottom of a 568-point-tall screen.
    std::shared_ptr<HXTabBar> bar = std::make_shared<HXTabBar>(ui::Rect{0, 519, 320, 49});
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    // Every test starts with the recorder attached; one test detaches it again.
    void SetUp() override { bar->setDelegate(delegate); }
};

// With three items, each is 320/3 ≈ 106.67 wide, so positions compare with `EXPECT_DOUBLE_EQ`.
// Index 1, not 0, starts selected.
TEST_F(TabBar, ItemsShareTheWidthAndTheSecondIsSelected) {
    auto items = plainItems(3);
    bar->setItems(items, false);
    const double share = 320.0 / 3;
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(items[i]->frame().origin.x, share * i);
        EXPECT_DOUBLE_EQ(items[i]->frame().size.width, share);
        EXPECT_EQ(items[i]->frame().size.height, 49);
        EXPECT_EQ(items[i]->isSelected(), i == 1);
        EXPECT_EQ(items[i]->superview().get(), bar.get());
    }
    EXPECT_EQ(bar->selectedIndex(), 1u);
    EXPECT_EQ(bar->buttonItems(), items);
}

TEST_F(TabBar, AnItemWithAPictureWiderThanOnePointIsAsWideAsIt) {
    struct Case {
        ui::ImagePtr image;
        double width;
    };
    // A picture wider than one point sets the item's width (107 → 107, 2 → 2). A 1-point picture
    // or none falls back to the even share, 320/2 = 160. The second item starts where the first
    // ends.
    const Case cases[] = {{picture(107), 107}, {picture(1), 160}, {picture(2), 2}, {nullptr, 160}};
    for (const Case& c : cases) {
        auto items = plainItems(2);
        items[0]->setImage(c.image);
        bar->setItems(items, false);
        EXPECT_DOUBLE_EQ(items[0]->frame().size.width, c.width);
        EXPECT_DOUBLE_EQ(items[1]->frame().origin.x, c.width) << "nothing centres or right-aligns the items";
    }
}

// The report comes on touch-down. By then the old item is unselected and the new one selected, so
// exactly one item is selected.
TEST_F(TabBar, ATouchDownSelectsAtOnceAndReportsTheIndex) {
    auto window = windowShowing(bar);
    auto items = plainItems(3);
    bar->setItems(items, false);

    ui::testing::touchDown(ui::testing::screenPointOfView(*items[2]));
    ASSERT_EQ(delegate->reports.size(), 1u) << "the touch-down reports, not the lift";
    EXPECT_EQ(delegate->reports[0].index, 2u);
    EXPECT_EQ(delegate->reports[0].item, items[2]);
    EXPECT_TRUE(delegate->reports[0].itemSelected);
    EXPECT_EQ(delegate->reports[0].selectedCount, 1) << "the previous item is unselected first";
    ui::testing::touchUp(ui::testing::screenPointOfView(*items[2]));

    // The selected item touched again stays selected and still reports.
    ui::testing::tap(items[2]);
    ASSERT_EQ(delegate->reports.size(), 2u);
    EXPECT_EQ(delegate->reports[1].index, 2u);
    EXPECT_TRUE(items[2]->isSelected());
    EXPECT_FALSE(items[1]->isSelected());
}

TEST_F(TabBar, GivingTheSameItemsAgainKeepsLayoutAndSelection) {
    auto items = plainItems(3);
    bar->setItems(items, false);
    bar->setSelectedIndex(2);
    ui::Rect before = items[0]->frame();
    // A copy of the vector holds the same items, so the bar keeps its frames and selection index
    // 2.
    bar->setItems(std::vector<HXTabBarItemPtr>(items), false);
    EXPECT_EQ(bar->selectedIndex(), 2u);
    EXPECT_EQ(items[0]->frame(), before);

    // A different list is laid out anew and selects index 1 again.
    bar->setItems(plainItems(3), false);
    EXPECT_EQ(bar->selectedIndex(), 1u);
    EXPECT_FALSE(items[2]->isSelected());
    EXPECT_EQ(items[0]->superview(), nullptr);
}

// With one item, nothing starts selected; the first tap selects it and reports index 0.
TEST_F(TabBar, ASingleItemStartsUnselectedAndReportsIndexZero) {
    auto window = windowShowing(bar);
    auto items = plainItems(1);
    bar->setItems(items, false);
    EXPECT_FALSE(items[0]->isSelected());
    EXPECT_EQ(bar->selectedIndex(), HXNotFound);
    ui::testing::tap(items[0]);
    EXPECT_TRUE(items[0]->isSelected());
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports[0].index, 0u);
}

TEST_F(TabBar, WithoutADelegateTheTouchedItemIsStillShownSelected) {
    auto window = windowShowing(bar);
    // With the delegate detached, the touch still moves the selection.
    bar->setDelegate({});
    auto items = plainItems(3);
    bar->setItems(items, false);
    ui::testing::tap(items[0]);
    EXPECT_TRUE(items[0]->isSelected());
    EXPECT_FALSE(items[1]->isSelected());
}

// One phone per test: the app keeps the system version and the model from its first question.
struct LookCase {
    const char* version;
    const char* machine;
    bool blurred;
};

// Parameterised so each device pairing runs as its own test.
class TabBarLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(TabBarLook, BackgroundPlainOrBlurredByDevice) {
    const LookCase& c = GetParam();
    const ui::Color tint = UIColorHelper::colorWithHex(0xF9F8F9);
    // The scope comes first because the bar picks its look while it is built; the subviews are
    // checked right after construction.
    PhoneScope phone(c.version, c.machine);
    auto bar = std::make_shared<HXTabBar>(ui::Rect{0, 519, 320, 49});
    // The blurred look adds a full-bounds tinted subview and leaves the bar's own colour empty.
    // The plain look tints the bar itself. Both end with a half-point line along the top edge.
    ASSERT_EQ(bar->subviews().size(), c.blurred ? 2u : 1u) << c.version << " " << c.machine;
    if (c.blurred) {
        EXPECT_FALSE(bar->backgroundColor());
        EXPECT_EQ(bar->subviews()[0]->frame(), bar->bounds());
        EXPECT_EQ(bar->subviews()[0]->backgroundColor(), tint);
    } else {
        EXPECT_EQ(bar->backgroundColor(), tint);
    }
    auto line = bar->subviews().back();
    EXPECT_EQ(line->frame(), (ui::Rect{0, 0, 320, 0.5}));
    EXPECT_EQ(line->backgroundColor(), UIColorHelper::colorWithHex(0xB2B2B2));
}

// Of these three pairings, only the last expects the blurred look.
INSTANTIATE_TEST_SUITE_P(Devices, TabBarLook,
                         ::testing::Values(LookCase{"6.1", "iPhone5,2", false},
                                           LookCase{"7.0", "iPhone3,1", false},
                                           LookCase{"7.0", "iPhone6,1", true}));

// Selection shows the selected picture in all three states and the selected title colour.
// Unselected, the highlighted state falls back to the normal picture. The custom size follows the
// 30 × 30 normal picture.
TEST(TabBarItem, SelectionSwapsPicturesAndTitleColour) {
    auto item = std::make_shared<HXTabBarItem>();
    auto normal = picture(30), selected = picture(31), highlighted = picture(32);
    item->setImage(normal);
    item->setSelectedImage(selected);
    item->setHighlightedImage(highlighted);
    item->setTitle(std::string("学习"));
    item->setTitleColor(UIColorHelper::colorWithHex(0x555555));
    item->setSelectedTitleColor(UIColorHelper::colorWithHex(0xF84C4B));
    EXPECT_EQ(item->imageForState(ui::UIControlStateNormal), normal);
    EXPECT_FALSE(item->adjustsImageWhenHighlighted());

    item->setSelected(true);
    for (unsigned long state :
         {ui::UIControlStateNormal, ui::UIControlStateHighlighted, ui::UIControlStateSelected})
        EXPECT_EQ(item->imageForState(state), selected) << state;
    EXPECT_EQ(item->titleColorForState(ui::UIControlStateNormal), UIColorHelper::colorWithHex(0xF84C4B));

    item->setSelected(false);
    EXPECT_EQ(item->imageForState(ui::UIControlStateHighlighted), normal)
        << "the highlighted picture never shows";
    EXPECT_EQ(item->titleColorForState(ui::UIControlStateNormal), UIColorHelper::colorWithHex(0x555555));
    EXPECT_EQ(item->customSize(), (ui::Size{30, 30}));
}

// With no picture, the title fills the content rectangle. With a 40 × 30 picture, the title moves
// below it at (0, 30) and keeps the content's width. Hiding the title gives an empty rectangle.
TEST(TabBarItem, TitlePlace) {
    auto item = std::make_shared<HXTabBarItem>(ui::Rect{0, 0, 107, 49});
    const ui::Rect content{3, 2, 100, 45};
    item->setTitle(std::string("我"));
    EXPECT_EQ(item->titleRectForContentRect(content), content)
        << "without a picture the title takes the content";

    item->setImage(picture(40, 30));
    ui::Rect placed = item->titleRectForContentRect(content);
    EXPECT_EQ(placed.origin, (ui::Point{0, 30}));  // 30.5 made integral
    EXPECT_EQ(placed.size.width, 100);
    EXPECT_GT(placed.size.height, 0);

    item->setShowTitle(false);
    EXPECT_EQ(item->titleRectForContentRect(content), ui::Rect{});
}

}  // namespace
