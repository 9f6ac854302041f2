// The browser action menu: its four variants, rows that reach only an owner that answers them, and the
// closing layer.

#include <gtest/gtest.h>

#include "Content/HXBrowserPopView.h"
#include "Foundation/ManualClock.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Label.h"
#include "UIKit/Window.h"

namespace {

// The area below a 64-point top bar, filling the rest of a 568-point-high screen.
const ui::Rect kArea{0, 64, 320, 504};

// The rows are the panel's subviews that carry a non-zero tag, in subview order. Untagged subviews
// are skipped.
std::vector<ui::ViewPtr> rows(const HXBrowserPopView& menu) {
    std::vector<ui::ViewPtr> found;
    for (const auto& view : menu.panel()->subviews())
        if (view->tag()) found.push_back(view);
    return found;
}

// Returns null when the menu variant has no row with that tag.
ui::ViewPtr row(const HXBrowserPopView& menu, long tag) {
    for (const auto& view : rows(menu))
        if (view->tag() == tag) return view;
    return nullptr;
}

// The title is the text of the row's first label. A row without a label gives an empty string.
std::string titleOf(const ui::View& row) {
    for (const auto& view : row.subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) return label->text();
    return {};
}

// Answers share and favourite only, as the article browser does.
class ShareAndFavourite : public HXBrowserPopViewDelegate,
                          public HXBrowserPopViewShareDelegate,
                          public HXBrowserPopViewFavoriteDelegate {
public:
    // Each answer is appended, so the order of taps can be checked.
    void didClickToShare() override { heard.push_back("share"); }
    void didClickToFavorite() override { heard.push_back("favourite"); }
    std::vector<std::string> heard;
};

class HXBrowserPopViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::Window::create({0, 0, 320, 568});
        window->makeKeyAndVisible();
    }
    // The menu is hidden and then shown, so it starts from a known state. Running main until idle
    // lets the show finish before the test reads the menu or taps it.
    std::shared_ptr<HXBrowserPopView> shown(std::shared_ptr<HXBrowserPopView> menu) {
        window->addSubview(menu);
        menu->hide();
        menu->show();
        ns::testing::runUntilIdle();
        return menu;
    }

    ui::WindowPtr window;
};

// In every variant the panel is 102 points wide with its right edge at x = 310. Its height is 49
// per row plus 7. Rows are 48 points tall, stacked from y = 7. With three rows the panel is 154
// tall and the rows start at 7, 55 and 103.
TEST_F(HXBrowserPopViewTest, EachVariantHasItsRowsInOrderUnderTheBarsRightEnd) {
    struct Case {
        std::shared_ptr<HXBrowserPopView> (*make)(const ui::Rect&);
        std::vector<std::string> titles;
        std::vector<long> tags;
    };
    // The tags stay fixed when a variant drops a row: share is 100, download 101 and favourite
    // 102. The share-only menu therefore has just tag 100.
    const Case cases[] = {
        {&HXBrowserPopView::initWithFrame, {"转发", "下载", "收藏"}, {100, 101, 102}},
        {&HXBrowserPopView::initNoDownLoadWithFrame, {"转发", "收藏"}, {100, 102}},
        {&HXBrowserPopView::initNoCollectWithFrame, {"转发", "下载"}, {100, 101}},
        {&HXBrowserPopView::initOnlyShareWithFrame, {"转发"}, {100}},
    };
    for (const Case& c : cases) {
        auto menu = c.make(kArea);
        SCOPED_TRACE(c.titles.size());
        const double n = static_cast<double>(c.titles.size());
        EXPECT_EQ(menu->panel()->frame(), (ui::Rect{208, 3, 102, 49 * n + 7}));
        std::vector<std::string> titles;
        std::vector<long> tags;
        double y = 7;
        for (const auto& r : rows(*menu)) {
            titles.push_back(titleOf(*r));
            tags.push_back(r->tag());
            EXPECT_EQ(r->frame(), (ui::Rect{0, y, 102, 48}));
            y += 48;
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(tags, c.tags);
    }
    // A single row: 49 + 7 = 56.
    EXPECT_EQ(HXBrowserPopView::initOnlyShareWithFrame(kArea)->panel()->frame().size.height, 56);
}

// A tap reaches the owner only when the owner implements that row's delegate. When it is reached,
// the menu is closed. When it is not, nothing is heard and the menu stays open.
TEST_F(HXBrowserPopViewTest, ARowReachesAnOwnerThatAnswersItAndTheMenuClosesFirst) {
    auto menu = shown(HXBrowserPopView::initWithFrame(kArea));
    auto owner = std::make_shared<ShareAndFavourite>();
    menu->setDelegate(owner);

    ui::testing::tap(row(*menu, HXBrowserPopView::kDownloadTag));
    EXPECT_TRUE(owner->heard.empty());
    EXPECT_TRUE(menu->isShown()) << "an owner without download leaves the menu open";

    // favourite is answered, so the menu closes. It is shown again before each following tap.
    ui::testing::tap(row(*menu, HXBrowserPopView::kFavoriteTag));
    EXPECT_FALSE(menu->isShown());
    menu->show();
    ui::testing::tap(row(*menu, HXBrowserPopView::kShareTag));
    EXPECT_FALSE(menu->isShown());
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"favourite", "share"}));

    // A gone owner hears nothing and the menu stays.
    menu->show();
    // The test drops its only reference to the owner. After that, the share tap reaches no one and
    // leaves the menu open.
    owner.reset();
    ui::testing::tap(row(*menu, HXBrowserPopView::kShareTag));
    EXPECT_TRUE(menu->isShown());
}

TEST_F(HXBrowserPopViewTest, ATapOutsideThePanelClosesTheMenu) {
    auto menu = shown(HXBrowserPopView::initOnlyShareWithFrame(kArea));
    // (100, 300) lies inside the menu's area but left of the panel, which spans x 208 to 310.
    ui::testing::tap(ui::Point{100, 300});
    EXPECT_FALSE(menu->isShown());
    EXPECT_EQ(menu->alpha(), 0);
}

// isShown is true only at alpha exactly 1. Anything from 0 to 0.99 counts as hidden.
TEST_F(HXBrowserPopViewTest, OnlyFullOpacityCountsAsShown) {
    auto menu = HXBrowserPopView::initOnlyShareWithFrame(kArea);
    for (const auto& [alpha, isShown] : {std::pair{1.0, true}, {0.99, false}, {0.5, false}, {0.0, false}}) {
        menu->setAlpha(alpha);
        EXPECT_EQ(menu->isShown(), isShown) << alpha;
    }
}

}  // namespace
