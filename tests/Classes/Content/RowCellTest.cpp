// The row kinds: their layouts (caps, fixed heights, the frames that follow the texts), hostile items, and
// the cells drawn from the records: read marking, the press look, the like button, the notice ground and the
// study badge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Content/CellDrawing.h"
#include "Content/CellFont.h"
#include "Content/HXTableView.h"
#include "Content/NewsBaseCell.h"
#include "Content/NewsCellBottonView.h"
#include "Content/NewsCellIMG.h"
#include "Content/NewsCellMusic.h"
#include "Content/NewsCellSubject.h"
#include "Content/NewsCellTopView.h"
#include "Content/NewsCellVideo.h"
#include "Content/NoticeCell.h"
#include "ContentFixture.h"
#include "Foundation/Log.h"
#include "Foundation/WorkInFlight.h"
#include "Model/DailyRecommandAbstract.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/NoticeAbstract.h"
#include "Model/RecommandNewsAbstract.h"
#include "Model/SubjectAbstract.h"
#include "Render/StringDrawing.h"
#include "UIKit/Application.h"
#include "UIKit/ImageView.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/Recorder.h"
#include "UIKit/ViewFinder.h"
#include "UIKit/ViewRenderer.h"
#include "Utility/UIColorHelper.h"
#include "support/FullDatabase.h"

namespace {

using content_testing::ContentFixture;
using ns::testing::advance;
using ns::testing::spinUntil;

// Makes an abstract of the given type with the title, content and id as given (nullopt leaves a
// field absent) and the fixed source text.
template <class Item = NewsAbstract>
std::shared_ptr<Item> item(std::optional<std::string> title,
                           std::optional<std::string> content = std::nullopt,
                           std::optional<std::string> id = std::nullopt) {
    auto made = std::make_shared<Item>();
    made->setTitle(std::move(title));
    made->setContent(std::move(content));
    made->setAbstractId(std::move(id));
    made->setSource(std::string("来源"));
    return made;
}

// The raised height of one line of the font at the width, measured by the platform directly.
double lineHeight(double size, double width) {
    // Height of one line at this font size and width: a two-character sample measured against a
    // tall bound and rounded up. The caps below are stated as whole multiples of it.
    return std::ceil(ui::sizeWithFont("一行", ui::Font::systemFontOfSize(size), ui::Size{width, 1e6}).height);
}

template <class Info>
std::shared_ptr<Info> infoOf(const CellDisplayInfoPtr& info) {
    // A failed cast is recorded as a test failure but still returns null, so the caller must not
    // rely on the result after a failure.
    auto typed = std::dynamic_pointer_cast<Info>(info);
    EXPECT_TRUE(typed);
    return typed;
}

// 2000 characters, long enough to reach every line cap below.
const std::string kLongTitle = [] {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "长";
    return text;
}();

class RowCellTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // Registers the cell classes, so DataSourceCells can make cells and display info by class
        // name.
        NewsBaseCell::registerCellClasses();
    }
    // A cell of the kind drawn for the item, in the window, as the data source would hand it over.
    template <class Cell>
    std::shared_ptr<Cell> drawn(const AbstractPtr& row) {
        // Sizes the cell to the display info's height, puts it in the visible key window, and only
        // then hands it the item and the info, as the data source would.
        auto cell = std::make_shared<Cell>(0, "row");
        auto info = Cell::cellDisplayInfo(row);
        cell->setFrame({0, 0, 320, static_cast<double>(info->cellHeight())});
        window->addSubview(cell);
        window->makeKeyAndVisible();
        cell->updateWithAbstract(row, info);
        return cell;
    }
};

TEST_F(RowCellTest, TextAndVideoRowsFollowTheirTitleAndPicture) {
    // The hairline is one pixel, 0.5 points at scale 2.
    const double hairline = 0.5;  // 1 / scale 2
    auto none = infoOf<NewsCellVideoDisplayInfo>(NewsCellVideo::cellDisplayInfo(item(std::nullopt)));
    EXPECT_EQ(none->titleFrame.size.height, 0);
    EXPECT_EQ(none->sourceFrame, (ui::Rect{15, 25, 170, 11}));
    // With no title, the title takes 0 and the source lies at 15 + 0 + 10 = 25. The total 15 + 11
    // + 10 + 10 + 0.5 = 46.5 is cut to 46.
    EXPECT_EQ(none->cellHeight(), 46) << "15 + 0 + 10 + 11 + 10 + 1/s, cut to whole points";
    EXPECT_EQ(none->lineFrame, (ui::Rect{15, 46, 292, hairline}));
    EXPECT_EQ(none->commentNumberFrame, ui::RectZero) << "only recommended articles show the date";

    auto capped = infoOf<NewsCellNoneInfo>(NewsCellVideo::cellDisplayInfo(item(kLongTitle)));
    // The title is capped at two lines of 17-point text at the width of 292.
    EXPECT_EQ(capped->titleFrame.size.height, 2 * lineHeight(17, 292)) << "two lines at most";

    auto recommended =
        infoOf<NewsCellNoneInfo>(NewsCellVideo::cellDisplayInfo(item<RecommandNewsAbstract>("标题")));
    // A recommended article gets a date frame at x 175, 130 wide, level with the source.
    EXPECT_EQ(recommended->commentNumberFrame, (ui::Rect{175, recommended->sourceFrame.minY(), 130, 11}));

    auto pictured = item("有图的文章");
    pictured->setHasVideo(true);
    auto plain = NewsCellVideo::cellDisplayInfo(item("有图的文章"));
    auto video = infoOf<NewsCellVideoDisplayInfo>(NewsCellVideo::cellDisplayInfo(pictured));
    // A video row is 222 taller than the same text row, with the picture 10 under the source and
    // 197 high.
    EXPECT_EQ(video->cellHeight(), plain->cellHeight() + 222);
    EXPECT_EQ(video->imageViewFrame, (ui::Rect{15, video->sourceFrame.maxY() + 10, 290, 197}));
    EXPECT_EQ(video->lineFrame.maxY(), video->cellHeight()) << "the hairline moves to the bottom";
    EXPECT_EQ(video->contentViewFrame.size.height, plain->contentViewFrame.size.height)
        << "the content view keeps the text part's height";
}

TEST_F(RowCellTest, CardsMusicSubjectAndNoticeRowsKeepTheirCapsAndFixedParts) {
    // A study card without content: the hairline 8 under the title, the row 191 + 8 + 47.
    auto bare = infoOf<NewsCellIMGInfo>(NewsCellIMG::cellDisplayInfo(item<SubjectAbstract>("学习")));
    EXPECT_EQ(bare->contentFrame, ui::RectZero);
    EXPECT_EQ(bare->lineFrame.minY(), 199);
    EXPECT_EQ(bare->cellHeight(), 246);
    EXPECT_EQ(bare->contentViewFrame, (ui::Rect{14, 0, 292, 232}));
    // The like frame's y is 199.5 + 3: the hairline's top at 199 plus its 0.5, then 3 more.
    EXPECT_EQ(bare->likeFrame, (ui::Rect{230, 199.5 + 3, 60, 28}));
    auto long4 =
        infoOf<NewsCellIMGInfo>(NewsCellIMG::cellDisplayInfo(item<SubjectAbstract>("学习", kLongTitle)));
    // Content is capped at four lines of 17-point text at the width of 272.
    EXPECT_EQ(long4->contentFrame.size.height, 4 * lineHeight(17, 272)) << "four lines at most";
    // A daily pick with a long title and long content is exactly as tall as the capped study card.
    auto pick = NewsCellRecommand::cellDisplayInfo(item<DailyRecommandAbstract>(kLongTitle, kLongTitle));
    EXPECT_EQ(pick->cellHeight(), long4->cellHeight()) << "the same card, the title always 30 high";

    auto song = item<MusicAbstract>(kLongTitle);
    auto music = infoOf<NewsCellIMGInfo>(NewsCellMusic::cellDisplayInfo(song));
    // The music row has a fixed height of 95; a long title is cut to 195 wide.
    EXPECT_EQ(music->cellHeight(), 95);
    EXPECT_EQ(music->titleFrame.size.width, 195);
    auto shortSong = infoOf<NewsCellIMGInfo>(NewsCellMusic::cellDisplayInfo(item<MusicAbstract>("歌")));
    EXPECT_LT(shortSong->titleFrame.size.width, 40);
    EXPECT_EQ(shortSong->commentIconFrame.minX(), shortSong->titleFrame.maxX())
        << "the icon follows the title";
    // The thumbnail sits in the middle of the 95 row: (95 - 60) / 2 = 17.5.
    EXPECT_EQ(shortSong->thumnailViewFrame, (ui::Rect{235, 17.5, 60, 60}));

    auto withoutSource = item("标题", std::string("正文"));
    withoutSource->setSource(std::nullopt);
    auto subject = infoOf<NewsCellNoneInfo>(NewsCellSubject::cellDisplayInfo(withoutSource));
    // Without a source, the source frame is zero and the row ends 15 under the content.
    EXPECT_EQ(subject->sourceFrame, ui::RectZero);
    EXPECT_EQ(subject->cellHeight(), static_cast<long>(subject->contentFrame.maxY() + 15));
    auto sourced =
        infoOf<NewsCellNoneInfo>(NewsCellSubject::cellDisplayInfo(item("标题", std::string("正文"))));
    // With a source, the row gains 8 + 10 more under the content.
    EXPECT_EQ(sourced->cellHeight(), static_cast<long>(sourced->contentFrame.maxY() + 8 + 10 + 15));
    auto longSubject = NewsCellSubject::cellDisplayInfo(item("标题", kLongTitle));
    // A study text has no line cap, so the row grows with the text.
    EXPECT_GT(longSubject->cellHeight(), 300) << "a study text shows in full";

    // A notice with only a title is 55 high; its content is capped at three lines of 13-point text
    // at 290.
    EXPECT_EQ(NoticeCell::cellDisplayInfo(item<NoticeAbstract>("通知"))->cellHeight(), 55);
    auto longNotice =
        infoOf<NewsCellNoneInfo>(NoticeCell::cellDisplayInfo(item<NoticeAbstract>("通知", kLongTitle)));
    EXPECT_EQ(longNotice->contentFrame.size.height, 3 * lineHeight(13, 290)) << "three lines at most";
}

TEST_F(RowCellTest, HostileItemsMeasureWithinTheirRowsAndNoItemMakesNoRecord) {
    for (const char* name : {"NewsCellMusic", "NewsCellRecommand", "NewsCellIMG", "NewsCellVideo",
                             "NewsCellNone", "NewsCellSubject", "NoticeCell"}) {
        // No item gives no display info for any class name.
        EXPECT_FALSE(DataSourceCells::cellDisplayInfo(name, nullptr)) << name;
        for (const auto& title : {std::optional<std::string>(kLongTitle), std::optional<std::string>(""),
                                  std::optional<std::string>()}) {
            // Each title, whether 2000 characters, empty or absent, is also used as the content,
            // and the picture URL is taken away.
            auto row = item(title, title);
            row->setImageUrl(std::nullopt);
            auto info =
                std::dynamic_pointer_cast<NewsCellNoneInfo>(DataSourceCells::cellDisplayInfo(name, row));
            ASSERT_TRUE(info) << name;
            EXPECT_EQ(info->cellClass(), name);
            // The bottom of the row in the cell's own coordinates: the content view's top plus the
            // row height. Every text frame must end within 1 point of it.
            const double bottom = info->contentViewFrame.minY() + info->cellHeight();
            for (const ui::Rect& frame : {info->titleFrame, info->contentFrame, info->sourceFrame})
                EXPECT_LE(frame.maxY() + info->contentViewFrame.minY(), bottom + 1) << name;
            // Drawing it crashes nothing, missing picture or not.
            auto cell = DataSourceCells::makeCell(name, 0, "id");
            std::dynamic_pointer_cast<DataSourceCell>(cell)->updateWithAbstract(row, info);
        }
    }
}

TEST_F(RowCellTest, DeselectingAfterASelectionMarksTheRowReadOnce) {
    auto row = item("一篇文章", std::nullopt, std::string("7001"));
    // The cell is drawn from a real item with an id, so read marking can be checked in the store.
    auto cell = drawn<NewsCellVideo>(row);
    auto view = std::dynamic_pointer_cast<NewsCellNoneContentView>(cell->cellContentView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame(), cell->displayInfo()->contentViewFrame);
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());

    // A deselection that never had a selection before it marks nothing as read.
    cell->setSelected(false, false);
    EXPECT_FALSE(manager->isHaveReadWithArticleId(std::string("7001"))) << "never selected: nothing";
    cell->setSelected(true, false);
    EXPECT_FALSE(cell->hilightedView()->isHidden()) << "the mask lies over the selected row";
    // The mask is put in the window, not in the cell, which is why removing the cell must take the
    // mask away as well.
    EXPECT_EQ(cell->hilightedView()->superview(), window);
    cell->setSelected(false, false);
    // The deselection that follows the selection marks the row read.
    EXPECT_TRUE(cell->displayInfo()->hasRead());
    // Taken off its table while pressed, the cell leaves no mask behind.
    cell->setHighlighted(true, false);
    cell->removeFromSuperview();
    EXPECT_FALSE(cell->hilightedView()->superview());
    window->addSubview(cell);
    // Back in the window, the title shows the read colour through its highlighted state.
    EXPECT_TRUE(view->titleLabel()->isHighlighted()) << "the title in the read colour";
    EXPECT_TRUE(manager->isHaveReadWithArticleId(std::string("7001")));

    // The press look keeps the read colours; the next layout reads the read state from the store.
    cell->setHighlighted(true, false);
    cell->setHighlighted(false, false);
    EXPECT_TRUE(view->titleLabel()->isHighlighted());
    EXPECT_TRUE(NewsCellVideo::cellDisplayInfo(row)->hasRead());
    auto unread = drawn<NewsCellVideo>(item("另一篇", std::nullopt, std::string("7002")));
    // An unread row that is pressed and released is not left showing the read colour.
    unread->setHighlighted(true, false);
    unread->setHighlighted(false, false);
    EXPECT_FALSE(std::dynamic_pointer_cast<NewsCellNoneContentView>(unread->cellContentView())
                     ->titleLabel()
                     ->isHighlighted());
}

// A cell shows the read state of the record it is drawn with, untouched: a reused cell does not carry the
// read colours of the item it showed before.
TEST_F(RowCellTest, ACellDrawnForARecordShowsItsReadStateAtOnce) {
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    // The id is marked read in the store before the cell is drawn.
    manager->setReadHistoryWithArticleId(std::string("7101"));
    auto read = item("读过的", std::nullopt, std::string("7101"));
    auto unread = item("没读过的", std::nullopt, std::string("7102"));
    auto cell = drawn<NewsCellVideo>(read);
    auto title = [&] {
        return std::dynamic_pointer_cast<NewsCellNoneContentView>(cell->cellContentView())->titleLabel();
    };
    EXPECT_TRUE(title()->isHighlighted()) << "the read colour without a touch";
    // The same cell, given an unread item, drops the read colour.
    cell->updateWithAbstract(unread, NewsCellVideo::cellDisplayInfo(unread));
    EXPECT_FALSE(title()->isHighlighted()) << "reused for an unread item";
    cell->updateWithAbstract(read, NewsCellVideo::cellDisplayInfo(read));
    EXPECT_TRUE(title()->isHighlighted());
}

TEST_F(RowCellTest, ZeroContentFrameLeavesTheBaseCellsContentViewAlone) {
    // A bare base cell with default display info, whose content view frame is zero.
    auto cell = std::make_shared<NewsBaseCell>(0, "row");
    auto info = std::make_shared<CellDisplayInfo>();
    cell->updateWithAbstract(item("x"), info);
    // A zero content frame in the info leaves a frame set by hand in place across updates.
    cell->cellContentView()->setFrame({1, 2, 3, 4});
    cell->updateWithAbstract(item("x"), info);
    EXPECT_EQ(cell->cellContentView()->frame(), (ui::Rect{1, 2, 3, 4}));
    // A nonzero frame in the info is applied on the next update.
    info->contentViewFrame = {0, 0, 320, 50};
    cell->updateWithAbstract(item("x"), info);
    EXPECT_EQ(cell->cellContentView()->frame(), (ui::Rect{0, 0, 320, 50}));
}

TEST_F(RowCellTest, LikeButtonLooksUpTapsUploadsAndPops) {
    ns::testing::CapturedLog console;
    auto study = item<SubjectAbstract>("学习", std::string("内容"), std::string("1001"));
    auto cell = drawn<NewsCellIMG>(study);
    auto card = std::dynamic_pointer_cast<NewsCellIMGContentView>(cell->cellContentView());
    ASSERT_TRUE(card);
    // The like lookup starts as soon as the card is drawn.
    EXPECT_TRUE(card->isChecking());
    // The lookup answers through the main queue; the button's action, sent without a turn of the main loop
    // (a tap's touches turn it), comes while the answer cannot have landed.
    card->likeBtn()->sendActionsForControlEvents(ui::UIControlEventTouchUpInside);
    EXPECT_FALSE(card->likeBtn()->isSelected()) << "a tap while the lookup runs does nothing";
    ASSERT_TRUE(spinUntil([&] { return !card->isChecking(); }));
    EXPECT_FALSE(card->likeBtn()->isSelected());
    // Off, the like image's left inset is 15; on, it is -5.
    EXPECT_EQ(card->likeBtn()->imageEdgeInsets().left, 15);

    const std::size_t before = server->requests().size();
    ui::testing::tap(card->likeBtn());
    EXPECT_TRUE(card->likeBtn()->isSelected());
    EXPECT_EQ(card->likeBtn()->imageEdgeInsets().left, -5);
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    EXPECT_TRUE(manager->isLikedWithAbstract(study));
    // The like is uploaded to addLike with the item's id as ART_ID.
    ASSERT_TRUE(spinUntil([&] { return server->requests().size() > before; }));
    EXPECT_EQ(server->requests().back().path, "mavelotte/addLike.json");
    EXPECT_EQ((*server->requests().back().fields)["ART_ID"].text(), "1001");

    // The pop: centred on the window, scaled up and back, gone a second later.
    std::shared_ptr<ui::ImageView> pop;
    // The pop picture is taken as the last image view among the window's subviews.
    for (const auto& view : window->subviews())
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) pop = image;
    ASSERT_TRUE(pop);
    // The pop is centred on the window: (160, 284) is half of 320 by 568.
    EXPECT_EQ(pop->center(), (ui::Point{160, 284}));
    advance(0.1);
    // It scales to 1.2 at 0.1 s, is back at 1 by 0.4 s, and is gone by 1.4 s.
    EXPECT_NEAR(pop->transform().a, 1.2, 1e-9);
    advance(0.3);
    EXPECT_NEAR(pop->transform().a, 1, 1e-9);
    EXPECT_TRUE(pop->superview());
    advance(1.0);
    EXPECT_FALSE(pop->superview());

    console.clear();
    const std::size_t likes = server->requests().size();
    // A second tap on a like already given only logs that fact, once, and uploads nothing.
    ui::testing::tap(card->likeBtn());
    EXPECT_EQ(console.count("已被喜欢过"), 1u) << "a second tap only says so";
    ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    EXPECT_EQ(server->requests().size(), likes);

    // Drawn again, the lookup shows the stored like; a stale answer for another item leaves it off.
    cell->updateWithAbstract(study, cell->displayInfo());
    ASSERT_TRUE(spinUntil([&] { return !card->isChecking(); }));
    EXPECT_TRUE(card->likeBtn()->isSelected());
    cell->updateWithAbstract(study, cell->displayInfo());
    // Two draws in a row, the second for an item not liked. The answer to the first lookup, for
    // the liked item, comes in late and must not switch the button on; the extra 0.01 s lets any
    // late answer land.
    cell->updateWithAbstract(item<SubjectAbstract>("别的", std::nullopt, std::string("1002")),
                             cell->displayInfo());
    ASSERT_TRUE(spinUntil([&] { return !card->isChecking(); }));
    advance(0.01);
    EXPECT_FALSE(card->likeBtn()->isSelected());
}

// A like the store does not take (a full disk) is not shown as given: the card says so, pops nothing, sends
// nothing, and the button stays for another try.
TEST_F(RowCellTest, ALikeTheStoreRefusesIsToldAndLeavesTheButtonOff) {
    // Inserts into the likes table fail from here on.
    ASSERT_TRUE(testing_support::failInsertsInto(kLikesTableName));
    auto study = item<SubjectAbstract>("学习", std::string("内容"), std::string("1003"));
    auto cell = drawn<NewsCellIMG>(study);
    auto card = std::dynamic_pointer_cast<NewsCellIMGContentView>(cell->cellContentView());
    ASSERT_TRUE(card);
    ASSERT_TRUE(spinUntil([&] { return !card->isChecking(); }));
    const std::size_t before = server->requests().size();
    ui::testing::tap(card->likeBtn());
    EXPECT_FALSE(card->likeBtn()->isSelected());
    // The inset stays at its off value of 15.
    EXPECT_EQ(card->likeBtn()->imageEdgeInsets().left, 15);
    EXPECT_EQ(ui::testing::recordedSummaries("toast"), std::vector<std::string>{"喜欢失败"});
    EXPECT_FALSE(ui::testing::findViewWithImage<ui::ImageView>(window, "article_addLike")) << "no pop";
    EXPECT_FALSE(newsManagerOf(*CoreDunMar::sharedCore())->isLikedWithAbstract(study));
    // No work is left in flight, so the unchanged request count is settled.
    ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    EXPECT_EQ(server->requests().size(), before) << "nothing for the server to count";
    advance(3);  // the toast runs its course
}

TEST_F(RowCellTest, StudyCardsCarryTheEarphoneBadgeAndDailyPicksDoNot) {
    auto study = drawn<NewsCellIMG>(item<SubjectAbstract>("学习", std::nullopt, std::string("1")));
    auto badge = std::dynamic_pointer_cast<NewsCellIMGContentView>(study->cellContentView())->earphoneImage();
    // The study card's badge is 45 square at x 247, with an image; the daily pick's badge has zero
    // size and no image.
    EXPECT_EQ(badge->frame(), (ui::Rect{247, 0, 45, 45}));
    EXPECT_TRUE(badge->image());
    auto pick =
        drawn<NewsCellRecommand>(item<DailyRecommandAbstract>("推荐", std::nullopt, std::string("2")));
    auto none = std::dynamic_pointer_cast<NewsCellIMGContentView>(pick->cellContentView())->earphoneImage();
    EXPECT_EQ(none->frame().size, ui::SizeZero);
    EXPECT_FALSE(none->image());
}

TEST_F(RowCellTest, UnreadNoticeStandsOnPaleYellowUntilRead) {
    auto notice = item<NoticeAbstract>("通知", std::string("内容"), std::string("60006"));
    auto cell = drawn<NoticeCell>(notice);
    // An unread notice has the pale background.
    EXPECT_EQ(cell->cellContentView()->backgroundColor(), UIColorHelper::colorWithHex(0xfffde9));
    newsManagerOf(*CoreDunMar::sharedCore())->readNotice(std::string("60006"));
    // After readNotice, the next update of the same cell turns the background white.
    cell->updateWithAbstract(notice, cell->displayInfo());
    EXPECT_EQ(cell->cellContentView()->backgroundColor(), ui::Color::whiteColor());
}

TEST_F(RowCellTest, TablePanBeginsUnlessTheMoveIsMostlyButNotWhollySideways) {
    auto table = std::make_shared<HXTableView>(ui::Rect{0, 0, 320, 568}, ui::UITableViewStylePlain);
    window->addSubview(table);
    struct Case {
        ui::Point move;
        bool begins;
    };
    // The ratio is y over x. Level (0) and steep moves begin; ratios below one half that are not
    // zero, such as 0.3 and 0.49, are refused; 0.5 begins; a move of (0, 0) begins too.
    const Case cases[] = {
        {{100, 0}, true},                       // perfectly level: ratio 0
        {{100, 30}, false},                     // mostly sideways
        {{100, 49}, false}, {{100, 50}, true},  // half
        {{10, 200}, true},  {{0, 0}, true},
    };
    for (const Case& c : cases) {
        // A fresh recognizer for each case, so no translation carries over from the case before.
        ui::PanGestureRecognizer pan;
        pan.setTranslation(c.move, table);
        EXPECT_EQ(table->gestureRecognizerShouldBegin(pan), c.begins) << c.move.x << "," << c.move.y;
    }
}

TEST(CellFontTest, KeepsOneFontPerNameAndWholeSize) {
    CellFont& fonts = CellFont::defaultCellFont();
    // The same shared instance on every call.
    EXPECT_EQ(&fonts, &CellFont::defaultCellFont());
    const std::size_t before = fonts.count();
    const ui::FontPtr title = fonts.fontWithName("HelveticaNeue-Bold", 17);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(title->pointSize(), 17);
    // The same name and size give back the same font object.
    EXPECT_EQ(fonts.fontWithName("HelveticaNeue-Bold", 17), title);
    EXPECT_NE(fonts.fontWithName("HelveticaNeue-Bold", 15), title);
    EXPECT_NE(fonts.fontWithName("HelveticaNeue", 17), title);
    // Bold 17, bold 15 and regular 17 are three new entries, so none of them was kept before.
    EXPECT_EQ(fonts.count(), before + 3);
}

// Pixel for pixel, or the first pixel that differs.
::testing::AssertionResult samePixels(const ui::Bitmap& a, const ui::Bitmap& b) {
    // Sizes are compared first; then the pixels are scanned row by row, and the first mismatch is
    // reported as x, y.
    if (a.width() != b.width() || a.height() != b.height())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixelAt(x, y) == b.pixelAt(x, y)))
                return ::testing::AssertionFailure() << "first difference at " << x << ", " << y;
    return ::testing::AssertionSuccess();
}

TEST(CellDrawingTest, KeptDrawingsFollowEveryChangeOfWhatTheyShow) {
    // The row's label beside a plain one set up alike: each change shows in both the same.
    auto kept = std::make_shared<CellLabel>(ui::Rect{0, 0, 200, 44});
    auto plain = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    // Applies the same change to the kept label and to a plain label, then compares their
    // snapshots at scale 2.
    auto both = [&](auto&& change) {
        change(*kept);
        change(*plain);
        return samePixels(ui::snapshotView(*kept, 2), ui::snapshotView(*plain, 2));
    };
    auto highlighted = [](ui::Label& l) { l.setHighlighted(true); };
    EXPECT_TRUE(both([](ui::Label& l) {
        l.setNumberOfLines(2);
        l.setHighlightedTextColor(UIColorHelper::colorWithHex(0xa6acbb));
        l.setText("清晨的集市");
    }));
    const ui::Bitmap first = ui::snapshotView(*kept, 2);
    // The kept label stores the picture it drew; the next snapshot reuses that same picture.
    const ui::ImagePtr picture = kept->keptPicture();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(samePixels(ui::snapshotView(*kept, 2), first));
    EXPECT_EQ(kept->keptPicture(), picture) << "drawn again from the kept picture";
    EXPECT_TRUE(both([](ui::Label& l) { l.setText("山间的小路，一直通到很远很远的地方去"); }));
    // New text replaces the kept picture.
    EXPECT_NE(kept->keptPicture(), picture);
    EXPECT_TRUE(both(highlighted)) << "the read colour";
    EXPECT_TRUE(both([](ui::Label& l) { l.setFont(ui::Font::systemFontOfSize(11)); }));
    EXPECT_TRUE(both([](ui::Label& l) { l.setTextAlignment(ui::NSTextAlignmentRight); }));
    EXPECT_TRUE(both([](ui::Label& l) { l.setFrame({0, 0, 120, 30}); }));
    EXPECT_TRUE(both([](ui::Label& l) { l.setText(""); }));
    EXPECT_TRUE(both([](ui::Label& l) { l.setText("清晨的集市"); }));
    // Back on the first text, but with the font, alignment, frame and highlight changed, the
    // drawing differs from the first; the old picture is not reused.
    EXPECT_FALSE(samePixels(ui::snapshotView(*kept, 2), first));

    // The picture view: another picture, the press look's picture and another content mode show at once.
    auto red = ui::Image::solidColorImage(ui::Color(1, 0, 0, 1), {40, 20}, 2);
    auto blue = ui::Image::solidColorImage(ui::Color(0, 0, 1, 1), {20, 40}, 2);
    auto keptPicture = std::make_shared<CellImageView>(ui::Rect{0, 0, 30, 30});
    auto plainPicture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 30, 30});
    auto pictures = [&](auto&& change) {
        change(*keptPicture);
        change(*plainPicture);
        return samePixels(ui::snapshotView(*keptPicture, 2), ui::snapshotView(*plainPicture, 2));
    };
    EXPECT_TRUE(pictures([&](ui::ImageView& v) {
        v.setImage(red);
        v.setHighlightedImage(blue);
    }));
    const ui::ImagePtr redPicture = keptPicture->keptPicture();
    ASSERT_TRUE(redPicture);
    // A change that does nothing keeps the same picture.
    EXPECT_TRUE(pictures([](ui::ImageView&) {}));
    EXPECT_EQ(keptPicture->keptPicture(), redPicture);
    EXPECT_TRUE(pictures([](ui::ImageView& v) { v.setHighlighted(true); }));
    EXPECT_TRUE(pictures([](ui::ImageView& v) { v.setContentMode(ui::UIViewContentModeScaleAspectFill); }));
    EXPECT_TRUE(pictures([](ui::ImageView& v) { v.setHighlighted(false); }));
    EXPECT_TRUE(pictures([&](ui::ImageView& v) { v.setImage(blue); }));
}

TEST(CellDrawingTest, SmallPictureViewsShareOneDrawingOfTheSamePicture) {
    // A cover shrunk into small views of several rows: drawn once, laid down by each, as a plain view draws
    // it.
    auto cover = ui::Image::solidColorImage(ui::Color(0.2, 0.6, 0.3, 1), {320, 200}, 2);
    auto other = ui::Image::solidColorImage(ui::Color(0.9, 0.1, 0.3, 1), {320, 200}, 2);
    // Snapshotting draws the view, so a kept picture exists once the view is made.
    auto view = [](const ui::ImagePtr& image, ui::Rect frame, ui::ViewContentMode mode) {
        auto v = std::make_shared<CellImageView>(frame);
        v->setContentMode(mode);
        v->setImage(image);
        ui::snapshotView(*v, 2);
        return v;
    };
    const auto fill = ui::UIViewContentModeScaleAspectFill;
    auto first = view(cover, {0, 0, 60, 60}, fill);
    auto second = view(cover, {0, 0, 60, 60}, fill);
    ASSERT_TRUE(first->keptPicture());
    // Two small views with the same picture, size and mode share one kept drawing, and it matches
    // what a plain view draws.
    EXPECT_EQ(second->keptPicture(), first->keptPicture());
    auto plain = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 60, 60});
    plain->setContentMode(fill);
    plain->setImage(cover);
    EXPECT_TRUE(samePixels(ui::snapshotView(*second, 2), ui::snapshotView(*plain, 2)));

    // Another way of showing it, another picture, or a large view: a drawing of its own.
    EXPECT_NE(view(cover, {0, 0, 60, 60}, ui::UIViewContentModeScaleAspectFit)->keptPicture(),
              first->keptPicture());
    EXPECT_NE(view(cover, {0, 0, 60, 50}, fill)->keptPicture(), first->keptPicture());
    EXPECT_NE(view(other, {0, 0, 60, 60}, fill)->keptPicture(), first->keptPicture());
    // At 290 by 197, even two alike views do not share a drawing.
    auto large = view(cover, {0, 0, 290, 197}, fill);
    EXPECT_NE(view(cover, {0, 0, 290, 197}, fill)->keptPicture(), large->keptPicture());

    // A view given another picture leaves the others theirs.
    second->setImage(other);
    ui::snapshotView(*second, 2);
    EXPECT_NE(second->keptPicture(), first->keptPicture());
    plain->setImage(other);
    EXPECT_TRUE(samePixels(ui::snapshotView(*second, 2), ui::snapshotView(*plain, 2)));
}

TEST(CellPartViews, ArePlainViewsOfTheirFrame) {
    // Each part view keeps the frame it is given, reports its own class name and has no subviews.
    NewsCellTopView top({0, 0, 320, 20});
    NewsCellBottonView bottom({0, 60, 320, 20});
    EXPECT_EQ(top.frame(), (ui::Rect{0, 0, 320, 20}));
    EXPECT_EQ(bottom.frame(), (ui::Rect{0, 60, 320, 20}));
    EXPECT_EQ(top.className(), "NewsCellTopView");
    EXPECT_EQ(bottom.className(), "NewsCellBottonView");
    EXPECT_TRUE(top.subviews().empty());
    EXPECT_TRUE(bottom.subviews().empty());
}

}  // namespace
