/*
 * Checks the favourites row and the favourites screen. Row tests wrap an item in FavoriteAbstract
 * and FavoriteNewsItem, size a cell to the height its display info gives, and check frames,
 * labels, the video mark and the edit and delete looks. Screen tests keep news through the core's
 * news manager, one second apart, show FavoriteViewController and wait until the table and its
 * data source agree on the row count. A scripted run of swipes, taps and button presses then
 * compares a one-line summary of the screen's state after each step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Content/ContentFixture.h"
#include "Content/HXTableView.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/ManualClock.h"
#include "Model/NewsAbstract.h"
#include "Model/NotificationVocabulary.h"
#include "Model/VideoAbstract.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/ViewFinder.h"
#include "Unreached/FavoriteNewsCell.h"
#include "Unreached/FavoriteViewController.h"
#include "Unreached/NewsDataSource_Favorite.h"
#include "Widgets/HXAlphaButton.h"
#include "support/ViewDumpFixture.h"

namespace {

// --- The row

std::shared_ptr<FavoriteNewsItem> itemTitled(std::optional<std::string> title, bool video = false,
                                             std::optional<ns::Date> kept = {}) {
    // A video item wraps a VideoAbstract and any other item a NewsAbstract. Both the title and the
    // kept time may be absent.
    AbstractPtr abstract =
        video ? AbstractPtr(std::make_shared<VideoAbstract>()) : std::make_shared<NewsAbstract>();
    abstract->setTitle(std::move(title));
    auto favorite = std::make_shared<FavoriteAbstract>();
    favorite->setAbstract(abstract);
    favorite->setCollectionTime(kept);
    return std::make_shared<FavoriteNewsItem>(favorite);
}

std::shared_ptr<FavoriteNewsCell> rowFor(const AbstractPtr& item) {
    auto info = FavoriteNewsCell::cellDisplayInfoWithAbstract(item);
    auto cell = std::make_shared<FavoriteNewsCell>(0, "row");
    // The frame takes the display info's height before updateWithAbstract, so the row lays out at
    // its final size.
    cell->setFrame({0, 0, 320, double(info->cellHeight())});
    cell->updateWithAbstract(item, info);
    return cell;
}

double titleHeight(const std::string& text) {
    // The text is measured in the 17-point system font wrapped at 280 points, then rounded up to a
    // whole point.
    return std::ceil(ui::sizeWithFont(text, ui::Font::systemFontOfSize(17), ui::Size{280, 100000}).height);
}

class FavouriteRow : public ::testing::Test {};

TEST_F(FavouriteRow, HeightsComeFromTheTitlesFirstTwentySixUnits) {
    struct Case {
        std::optional<std::string> title;
        std::string measured;
    };
    const std::string wide =
        "草原上的那达慕草原上的那达慕草原上的那达慕草原上的那达慕草原上";  // 30 full-width
    const std::string ascii(40, 'a');                                      // 20 units
    // Only the title's first 26 units are measured. A full-width character counts as one unit and
    // an ASCII letter as half, so 40 'a' make 20 units and are measured whole, while the 30
    // full-width characters are cut to 26. No title gives a 20-point title. In each case the row
    // is 51 points taller than its title, so an untitled row is 71.
    for (const Case& c :
         {Case{std::nullopt, ""}, Case{wide, ns::substringToIndex(wide, 26)}, Case{ascii, ascii}}) {
        SCOPED_TRACE(c.title.value_or("(none)"));
        auto info = FavoriteNewsCell::cellDisplayInfoWithAbstract(itemTitled(c.title));
        const double height = c.title ? titleHeight(c.measured) : 20;
        EXPECT_EQ(info->titleFrame, (ui::Rect{20, 15, 280, height}));
        EXPECT_EQ(info->cellHeight(), static_cast<long>(height + 51));
        EXPECT_EQ(info->cellClass(), "FavoriteNewsCell");
    }
}

TEST_F(FavouriteRow, ShowsTitleMarkAndTheTimeItWasKept) {
    auto kept = ns::DateFormatter("yyyy-MM-dd HH:mm").dateFromString("2026-03-05 09:07");
    ASSERT_TRUE(kept);
    auto plain = rowFor(itemTitled("那达慕", false, kept));
    auto row = plain->cellContentView();
    // The kept time shows as month-day hour:minute, and a news item hides the mark.
    EXPECT_EQ(row->publicDateLabel()->text(), "03-05 09:07");
    EXPECT_TRUE(row->markImageView()->isHidden());
    const double bottom = ui::RectGetMaxY(row->mytitleLabel()->frame());
    // The date label is 120 by 11 and sits 9 points under the title. The separator is a 0.5-point
    // line at the row's bottom, 300 wide from x 20.
    EXPECT_EQ(row->publicDateLabel()->frame(), (ui::Rect{20, bottom + 9, 120, 11}));
    EXPECT_EQ(plain->lineView()->frame(),
              (ui::Rect{20, double(plain->displayInfo()->cellHeight()) - 0.5, 300, 0.5}));

    auto video = rowFor(itemTitled("视频", true));
    auto videoRow = video->cellContentView();
    // A video shows its mark at x 20, and the date moves to x 42.
    EXPECT_FALSE(videoRow->markImageView()->isHidden());
    EXPECT_EQ(videoRow->markImageView()->frame().origin.x, 20);
    EXPECT_EQ(videoRow->publicDateLabel()->frame().origin.x, 42);

    auto untitled = rowFor(itemTitled(std::nullopt));
    EXPECT_EQ(untitled->cellContentView()->mytitleLabel()->text(), "");
    EXPECT_EQ(untitled->frame().size.height, 71);
}

TEST_F(FavouriteRow, TheFourLooksOfARow) {
    auto item = itemTitled("那达慕");
    // Edit mode: a row laid out afresh shows its badge at once at full alpha and a narrower title.
    FavoriteNewsCell::setContentViewOffset(32);
    auto edit = rowFor(item);
    auto badge = edit->contentView()->viewWithTag(FavoriteNewsCell::kEditBadgeTag);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->frame().origin.x, 0);
    EXPECT_EQ(badge->alpha(), 1.0);
    EXPECT_EQ(edit->cellContentView()->frame().origin.x, 32);
    // The title narrows by the 32-point offset: 280 - 32 = 248.
    EXPECT_EQ(edit->cellContentView()->mytitleLabel()->frame().size.width, 248);

    edit->showDeleteButton(*edit);
    ns::testing::advance(0.4);
    // With the delete label shown, the content moves to -66 and the badge keeps its 32-point lead
    // at -98. The 66-point label fills x 254 to 320.
    EXPECT_EQ(edit->cellContentView()->frame().origin.x, -66);
    EXPECT_EQ(badge->frame().origin.x, -98);
    auto label = std::dynamic_pointer_cast<ui::Label>(
        edit->contentView()->viewWithTag(FavoriteNewsCell::kDeleteLabelTag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "删除");
    EXPECT_EQ(label->frame(), (ui::Rect{254, 0, 66, edit->frame().size.height}));
    edit->hideDeleteButton(*edit);
    ns::testing::advance(0.4);
    EXPECT_EQ(edit->cellContentView()->frame().origin.x, 32);
    // Hiding removes the label from the view, not only from sight, and puts the content back at
    // the offset.
    EXPECT_FALSE(edit->contentView()->viewWithTag(FavoriteNewsCell::kDeleteLabelTag));

    FavoriteNewsCell::setContentViewOffset(0);
    auto plain = rowFor(item);
    // A plain row reports false until it shows its delete label, then true.
    EXPECT_FALSE(plain->checkUIIsOnEditOrDeletesState());
    plain->showDeleteButton(*plain);
    ns::testing::advance(0.4);
    EXPECT_EQ(plain->cellContentView()->frame().origin.x, -66);
    EXPECT_TRUE(plain->checkUIIsOnEditOrDeletesState());
    plain->hideDeleteButton(*plain);
    ns::testing::advance(0.4);
    EXPECT_EQ(plain->cellContentView()->frame().origin.x, 0);
}

// --- The screen

class FavouritesScreen : public content_testing::ContentFixture {
protected:
    std::shared_ptr<FavoriteViewController> screen;

    // Drops the screen before the base fixture tears down, so the screen is released first.
    void TearDown() override {
        screen = nullptr;
        ContentFixture::TearDown();
    }
    void keep(const std::string& id, const std::string& title) {
        auto item = std::make_shared<NewsAbstract>();
        item->setAbstractId(id);
        item->setTitle(title);
        ASSERT_TRUE(newsManagerOf(*CoreDunMar::sharedCore())->setFavoriteWithAbstract(item));
        // Kept times differ by a second, which fixes the order: the item kept last comes first.
        ns::testing::advance(1.0);  // the next one is kept a second later
    }
    void showScreen(std::size_t rows) {
        screen = FavoriteViewController::create();
        show(screen);
        // Waits until the table shows the expected rows and the data source holds as many items,
        // then lets pending work run.
        ASSERT_TRUE(ns::testing::spinUntil(
            [&] { return table()->numberOfRowsInSection(0) == long(rows) && settled(); }));
        ns::testing::runUntilIdle();
    }
    // True when the data source's item count equals the table's row count in section 0.
    bool settled() {
        return screen->favoriteNewsView()->datasource()->abstractArray().size() ==
               size_t(table()->numberOfRowsInSection(0));
    }
    std::shared_ptr<HXTableView> table() { return screen->favoriteNewsView()->newsTableView(); }
    std::shared_ptr<FavoriteNewsCell> row(long index) {
        return std::dynamic_pointer_cast<FavoriteNewsCell>(table()->cellForRowAtIndexPath({0, index}));
    }
    // The bar's edit button, whose title is "编辑" or "完成".
    std::shared_ptr<HXAlphaButton> editButton() {
        return ui::testing::findView<HXAlphaButton>(screen->view(), [](const HXAlphaButton& button) {
            const auto title = button.titleForState(ui::UIControlStateNormal);
            return title == "编辑" || title == "完成";
        });
    }
    // The state as the user meets it.
    std::string state() {
        // Joins the view's two flags, the edit button's title or "hidden", the back pan, table
        // scrolling and the row count into one line, e.g. "plain / 编辑 / back on / scroll on / rows
        // 3".
        auto view = screen->favoriteNewsView();
        std::string name = view->onEditeState() ? (view->onDeleteState() ? "edit+label" : "edit")
                                                : (view->onDeleteState() ? "swipe-delete" : "plain");
        auto button = editButton();
        name +=
            std::string(" / ") +
            (button->isHidden() ? "hidden" : button->titleForState(ui::UIControlStateNormal).value_or(""));
        name += std::string(" / back ") + (screen->isPanValid() ? "on" : "off");
        name += std::string(" / scroll ") + (table()->isScrollEnabled() ? "on" : "off");
        return name + " / rows " + std::to_string(table()->numberOfRowsInSection(0));
    }
};

// With nothing kept, the no-data picture shows, the table hides, and the edit button exists but is
// hidden.
TEST_F(FavouritesScreen, AnEmptyStoreShowsThePictureAndNoButton) {
    showScreen(0);
    ASSERT_TRUE(ns::testing::spinUntil(
        [&] { return screen->favoriteNewsView()->defaultNoDataImageView() != nullptr; }));
    auto picture = screen->favoriteNewsView()->defaultNoDataImageView();
    EXPECT_FALSE(picture->isHidden());
    EXPECT_EQ(picture->frame(), (ui::Rect{0, 110, 320, 99})) << "110 on a 640 by 1136 screen";
    EXPECT_TRUE(table()->isHidden());
    ASSERT_TRUE(editButton());
    EXPECT_TRUE(editButton()->isHidden());
}

TEST_F(FavouritesScreen, FourStatesFollowTheirTransitions) {
    keep("9001", "第一篇");
    keep("9002", "第二篇");
    keep("9003", "第三篇");
    showScreen(3);
    EXPECT_EQ(state(), "plain / 编辑 / back on / scroll on / rows 3");
    EXPECT_EQ(row(0)->cellContentView()->mytitleLabel()->text(), "第三篇") << "newest first";
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*screen->view()),
                                                    "favourites-screen"));

    // Each helper returns a closure that looks the row up only when the step runs. Indices
    // therefore refer to the table as left by earlier deletions.
    auto swipe = [&](long index, unsigned long direction) {
        return [this, index, direction] { ui::testing::swipe(row(index), direction); };
    };
    auto tapTag = [&](long index, long tag) {
        return [this, index, tag] { ui::testing::tap(row(index)->contentView()->viewWithTag(tag)); };
    };
    auto press = [&] { return [this] { ui::testing::tap(editButton()); }; };
    auto tapRow = [&](long index) {
        return [this, index] { ui::testing::tap(row(index)->cellContentView()); };
    };
    struct Step {
        const char* event;
        std::function<void()> act;
        std::string expected;
    };
    const long left = 2, right = 1;
    // A left swipe opens a delete label and turns off the back pan and scrolling. A left swipe on
    // another row only closes the open one. In edit mode, swipes and row taps change nothing. A
    // badge tap shows the label and a right swipe hides it. Tapping the label deletes that row.
    // The window-root notification returns the screen to plain. Deleting the last row hides the
    // button.
    const std::vector<Step> steps = {
        {"left swipe on a row", swipe(0, left), "swipe-delete / 完成 / back off / scroll off / rows 3"},
        {"left swipe on the same row", swipe(0, left),
         "swipe-delete / 完成 / back off / scroll off / rows 3"},
        {"left swipe on another row", swipe(1, left), "plain / 编辑 / back on / scroll on / rows 3"},
        {"left swipe on it again", swipe(1, left), "swipe-delete / 完成 / back off / scroll off / rows 3"},
        {"完成 pressed", press(), "plain / 编辑 / back on / scroll on / rows 3"},
        {"编辑 pressed", press(), "edit / 完成 / back off / scroll on / rows 3"},
        {"left swipe in edit mode", swipe(0, left), "edit / 完成 / back off / scroll on / rows 3"},
        {"a row tapped in edit mode", tapRow(1), "edit / 完成 / back off / scroll on / rows 3"},
        {"a badge tapped", tapTag(0, FavoriteNewsCell::kEditBadgeTag),
         "edit+label / 完成 / back off / scroll off / rows 3"},
        {"a right swipe", swipe(0, right), "edit / 完成 / back off / scroll on / rows 3"},
        {"another badge tapped", tapTag(1, FavoriteNewsCell::kEditBadgeTag),
         "edit+label / 完成 / back off / scroll off / rows 3"},
        {"the label tapped", tapTag(1, FavoriteNewsCell::kDeleteLabelTag),
         "edit / 完成 / back off / scroll on / rows 2"},
        {"完成 pressed", press(), "plain / 编辑 / back on / scroll on / rows 2"},
        {"left swipe", swipe(0, left), "swipe-delete / 完成 / back off / scroll off / rows 2"},
        {"the window's root changes",
         [] { ns::NotificationCenter::defaultCenter().post(WindowRootViewControllerDidChangeNotification); },
         "plain / 编辑 / back on / scroll on / rows 2"},
        {"left swipe", swipe(0, left), "swipe-delete / 完成 / back off / scroll off / rows 2"},
        {"the label tapped", tapTag(0, FavoriteNewsCell::kDeleteLabelTag),
         "plain / 编辑 / back off / scroll on / rows 1"},
        {"left swipe on the last row", swipe(0, left),
         "swipe-delete / 完成 / back off / scroll off / rows 1"},
        {"its label tapped", tapTag(0, FavoriteNewsCell::kDeleteLabelTag),
         "plain / hidden / back off / scroll on / rows 0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.event);
        step.act();
        ns::testing::advance(0.5);
        EXPECT_EQ(state(), step.expected);
    }
    EXPECT_FALSE(screen->favoriteNewsView()->defaultNoDataImageView()->isHidden());
    // Newest first, the rows were 9003, 9002 and 9001. The label tap on row 1 deleted 9002, and
    // the later row-0 deletions removed the other two, so 9002 must be gone from the store.
    auto gone = std::make_shared<NewsAbstract>();
    gone->setAbstractId("9002");
    EXPECT_FALSE(newsManagerOf(*CoreDunMar::sharedCore())->isFavoriteWithAbstract(gone))
        << "deleted from the store";
}

// Tapping a row pushes the item's screen and leaves the row highlighted while tableviewShowed is
// false. Popping back and running until idle hides the highlight and sets tableviewShowed again.
TEST_F(FavouritesScreen, ATapOpensTheItemAndTheHighlightGoesWhenTheScreenShowsAgain) {
    keep("9001", "第一篇");
    showScreen(1);
    ui::testing::tap(row(0)->cellContentView());
    ns::testing::advance(1.0);
    ASSERT_GE(stack->viewControllers().size(), 2u) << "the item's screen was pushed";
    ASSERT_TRUE(row(0)->hilightedView());
    EXPECT_FALSE(row(0)->hilightedView()->isHidden());
    EXPECT_FALSE(screen->favoriteNewsView()->tableviewShowed());
    stack->popViewControllerAnimated(false);
    ns::testing::runUntilIdle();
    EXPECT_TRUE(row(0)->hilightedView()->isHidden());
    EXPECT_TRUE(screen->favoriteNewsView()->tableviewShowed());
}

}  // namespace
