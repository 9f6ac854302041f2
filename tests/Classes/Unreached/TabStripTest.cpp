/*
 * Checks the HXSlideTab strip. Tabs are laid out from titles the delegate supplies, centred when
 * they fit and scrolled with insets when they do not. A tap selects only after the scroll
 * animation ends, and the indicator blends between tabs. Owner hands out titles and records each
 * selection. build() makes a 320-point strip at slideTabHeight, sets the delegate, optionally adds
 * a badge button, attaches the strip to the host view and calls buildUI. tabWidth gives the width
 * each tab is expected to take.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/ViewFinder.h"
#include "Unreached/HXSlideTab.h"
#include "UnreachedTestSupport.h"
#include "Widgets/HXBadgeButton.h"
#include "support/ViewDumpFixture.h"

namespace {

using unreached_testing::HostWindow;

// Returns the titles the test set and records every selected index in order.
class Owner : public HXSlideTabDelegate {
public:
    std::vector<std::string> titles;
    std::vector<int> selected;
    std::vector<std::string> tabTitles(HXSlideTab&) override { return titles; }
    void slideTabViewDidSelectTab(HXSlideTab&, int index) override { selected.push_back(index); }
};

// The expected width of a tab: its title measured in the 16-point system font within 320 by 64
// with tail truncation, plus 10.
double tabWidth(const std::string& title) {
    return ui::sizeWithFont(title, ui::Font::systemFontOfSize(16), ui::Size{320, 64},
                            ui::NSLineBreakByTruncatingTail)
               .width +
           10;
}

class TabStrip : public ::testing::Test {
protected:
    HostWindow host;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<HXSlideTab> strip;

    void build(std::vector<std::string> titles, bool badge = false) {
        owner->titles = std::move(titles);
        strip = std::make_shared<HXSlideTab>(ui::Rect{0, 0, 320, double(HXSlideTab::slideTabHeight())});
        // The delegate is set before buildUI, because buildUI reads the titles from it.
        strip->setSlideTabDelegate(owner);
        if (badge) strip->addBadgeButtonWithTarget({}, "more", nullptr);
        host.view()->addSubview(strip);
        strip->buildUI();
        ns::testing::runUntilIdle();
    }
    double offsetX() { return strip->scrollView()->contentOffset().x; }
    ui::Rect tabFrame(int index) { return strip->findButtonWithTag(index)->frame(); }
    static std::vector<std::string> wideTitles() {
        return {"推荐", "学习材料", "经典美文", "每日推荐", "音乐欣赏", "民族通知", "视频直播", "更多频道"};
    }
};

TEST_F(TabStrip, TitlesThatFitAreCentredAndNeverScroll) {
    build({"推荐", "学习"});
    EXPECT_EQ(HXSlideTab::slideTabHeight(), 64);
    // Two tabs with 15 points between them make the row's full width.
    const double total = tabWidth("推荐") + 15 + tabWidth("学习");
    EXPECT_FALSE(strip->canScroll());
    EXPECT_EQ(strip->scrollView()->frame(), (ui::Rect{0, 20, 320, 44}));
    // A row that fits is centred, so its background starts (320 − total) / 2 in.
    EXPECT_DOUBLE_EQ(strip->backgoundView()->frame().origin.x, (320 - total) / 2);
    EXPECT_DOUBLE_EQ(tabFrame(1).origin.x, tabWidth("推荐") + 15);
    // The indicator: a red line one point high under the first tab, as wide as the tab.
    EXPECT_EQ(strip->shadowImageView()->frame(), (ui::Rect{0, 43, tabWidth("推荐"), 1}));

    // A strip that cannot scroll keeps its offset at 0 whatever tab is asked for.
    strip->scrollToTab(1);
    ns::testing::advance(0.3);
    EXPECT_DOUBLE_EQ(offsetX(), 0);
    EXPECT_TRUE(owner->selected.empty()) << "scrollToTab tells nobody";
    strip->scrollToTab(7);  // no such tab
    // An index with no tab leaves the selection unchanged.
    EXPECT_EQ(strip->selectedIndex(), 1);

    // With a badge button and room for the row plus the button and 10 points on both sides, the scroll view
    // shrinks to the row and is centred on the whole strip.
    host.view()->subviews().back()->removeFromSuperview();
    // The earlier strip was taken off the host first, so only the badge strip is searched.
    build({"推荐", "学习"}, true);
    const auto badge = ui::testing::findView<HXBadgeButton>(strip);
    ASSERT_TRUE(badge);
    // The badge is 44 by 44 against the right edge: 320 − 44 = 276, level with the scroll view at
    // y 20.
    EXPECT_EQ(badge->frame(), (ui::Rect{276, 20, 44, 44}));
    EXPECT_EQ(strip->scrollView()->frame(), (ui::Rect{(320 - total) / 2, 20, total, 44}));
    // Inside the shrunk scroll view the background starts at 0 and spans the row.
    EXPECT_EQ(strip->backgoundView()->frame(), (ui::Rect{0, 0, total, 44}));
}

TEST_F(TabStrip, AWideRowScrollsWithItsInsetsToKeepNeighboursInView) {
    build(wideTitles());
    ASSERT_TRUE(strip->canScroll());
    // A wide row gets 10 points of inset on the left and 20 on the right.
    EXPECT_EQ(strip->scrollView()->contentInset(), (ui::EdgeInsets{0, 10, 0, 20}));
    const int last = static_cast<int>(wideTitles().size()) - 1;
    // Content ends exactly at the last tab's right edge.
    EXPECT_DOUBLE_EQ(strip->scrollView()->contentSize().width, ui::RectGetMaxX(tabFrame(last)));

    // The third tab's right neighbour is cut off at the right edge: it is brought to the edge.
    int cut = 0;
    while (ui::RectGetMaxX(tabFrame(cut + 1)) <= 320) ++cut;
    // The loop leaves cut one before the first tab whose right edge passes 320.
    strip->scrollToTab(cut);
    ns::testing::advance(0.5);
    const ui::Rect next = tabFrame(cut + 1);
    // The offset brings that tab's right edge to 320: its x minus (320 − width), which is its max
    // x − 320.
    EXPECT_DOUBLE_EQ(offsetX(), next.origin.x - (320 - next.size.width));
    // Compares a stable dump of the strip's views against the stored "tab-strip-scrolled" fixture.
    EXPECT_TRUE(
        testing_support::matchesDumpFixture(testing_support::stableDump(*strip), "tab-strip-scrolled"));

    strip->scrollToTab(last);
    ns::testing::advance(0.5);
    // The last tab goes to the right edge plus the 20-point right inset.
    EXPECT_DOUBLE_EQ(offsetX(), tabFrame(last).origin.x - (320 - tabFrame(last).size.width) + 20);
    strip->scrollToTab(0);
    ns::testing::advance(0.5);
    // The first tab shows the whole 10-point left inset, so the offset is −10.
    EXPECT_DOUBLE_EQ(offsetX(), -10);
}

TEST_F(TabStrip, ATapSelectsOnceAfterTheAnimation) {
    build({"推荐", "学习", "音乐"});
    strip->scrollToTab(0);
    ns::testing::advance(0.3);
    // Tapping the tab already selected sends no selection.
    ui::testing::tap(strip->findButtonWithTag(0));
    ns::testing::advance(0.3);
    EXPECT_TRUE(owner->selected.empty()) << "the selected tab only scrolls";

    ui::testing::tap(strip->findButtonWithTag(2));
    ns::testing::advance(0.2);
    EXPECT_TRUE(owner->selected.empty()) << "not before the 0.25 s animation ends";
    // 0.2 + 0.1 = 0.3 s has passed, which is beyond the 0.25 s animation, so the selection is now
    // sent, once.
    ns::testing::advance(0.1);
    EXPECT_EQ(owner->selected, std::vector<int>{2});
    EXPECT_TRUE(strip->findButtonWithTag(2)->isSelected());
    EXPECT_FALSE(strip->findButtonWithTag(0)->isSelected());
    // The indicator moves to the selected tab's x.
    EXPECT_DOUBLE_EQ(strip->shadowImageView()->frame().origin.x, tabFrame(2).origin.x);

    // A rebuild with fewer titles keeps the selection on the last tab.
    owner->titles = {"推荐", "学习"};
    // Rebuilding from two titles moves the old selection 2, which no longer exists, to the last
    // tab, 1.
    strip->buildUI();
    EXPECT_EQ(strip->selectedIndex(), 1);
    EXPECT_DOUBLE_EQ(strip->shadowImageView()->frame().origin.x, tabFrame(1).origin.x);
}

TEST_F(TabStrip, TheIndicatorFollowsAPagingViewBetweenTwoTabs) {
    build({"推荐", "学习材料", "音乐"});
    const ui::Rect c = tabFrame(0), d = tabFrame(1);
    struct Case {
        double ratio;
        double x;
        double width;
    };
    // The indicator blends linearly between the two tabs: ratio 0 matches tab 0, ratio 1 matches
    // tab 1, and 0.5 is the midpoint of both x and width.
    for (const Case& k : {Case{0, c.origin.x, c.size.width}, Case{1, d.origin.x, d.size.width},
                          Case{0.5, (c.origin.x + d.origin.x) / 2, (c.size.width + d.size.width) / 2}}) {
        SCOPED_TRACE(k.ratio);
        // Index 0 with a ratio moves the indicator from tab 0 toward tab 1.
        strip->adjustIndicatorAtIndex(0, k.ratio);
        EXPECT_DOUBLE_EQ(strip->shadowImageView()->frame().origin.x, k.x);
        EXPECT_DOUBLE_EQ(strip->shadowImageView()->frame().size.width, k.width);
        EXPECT_DOUBLE_EQ(strip->shadowImageView()->frame().size.height, 1);
    }
}

}  // namespace
