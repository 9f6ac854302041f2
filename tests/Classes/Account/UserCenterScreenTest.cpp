// The "me" tab: its bar title and the six menu rows, 60 points each, in order.

#include <gtest/gtest.h>

#include "Account/HXRightUserCenterViewController.h"
#include "Content/HXTableView.h"
#include "Foundation/ManualClock.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/ViewDump.h"
#include "UIKit/Window.h"
#include "support/ViewDumpFixture.h"

namespace {

// Searches depth first: returns the view's own text if it is a label, otherwise the first
// non-empty text found among its subviews in their order. An empty string means no label with text
// was found, so a label whose text is empty is passed over.
std::string labelText(const ui::ViewPtr& view) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) return label->text();
    for (const auto& subview : view->subviews())
        if (auto text = labelText(subview); !text.empty()) return text;
    return "";
}

// The window is made key and visible, and pending work is run until idle, before any check, so the
// screen has built its navigation item and table.
TEST(UserCenterScreen, ShowsItsTitleAndTheSixMenuRows) {
    auto screen = std::make_shared<HXRightUserCenterViewController>();
    auto window = ui::Window::create({0, 0, 320, 568});
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    ns::testing::runUntilIdle();

    EXPECT_EQ(labelText(screen->navigationItem()->titleView()), "我的");
    auto table = screen->tableView();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->numberOfRowsInSection(0), 6);
    const std::vector<std::string> expected{"我的录音", "我的音频", "我的音乐",
                                            "我的收藏", "提提意见", "关于zaze"};
    for (long row = 0; row < 6; ++row) {
        // Row heights come from the table's geometry, so every one of the six rows can be checked,
        // including rows that have no visible cell.
        EXPECT_EQ(table->rectForRowAtIndexPath({0, row}).size.height, 60);
        // The head above the menu pushes the last rows below the fold: ask the data source.
        auto cell = screen->tableViewCellForRowAtIndexPath(*table, {0, row});
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(labelText(cell), expected[row]);
    }
    EXPECT_GE(table->frame().origin.y, 64) << "the menu starts under the screen's own bar";
    // The whole window's view tree is dumped and compared with the stored "user-center" dump
    // fixture.
    EXPECT_TRUE(testing_support::matchesDumpFixture(ui::dumpViewTree(*window), "user-center"));
}

}  // namespace
