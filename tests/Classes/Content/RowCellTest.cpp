// The row kinds: every one registered under its name, the layout its display information carries, and a
// cell laid out from it.

#include <gtest/gtest.h>

#include "Content/NewsBaseCell.h"
#include "Content/NewsCellMusic.h"
#include "Content/NewsCellVideo.h"
#include "Content/NoticeCell.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/NoticeAbstract.h"
#include "Render/Font.h"
#include "UIKit/UIKitTesting.h"

namespace {

AbstractPtr article(const std::string& title, std::optional<std::string> source = std::nullopt) {
    auto item = std::make_shared<NewsAbstract>();
    item->setTitle(title);
    item->setSource(std::move(source));
    return item;
}

TEST(RowCell, EveryRowKindIsFoundByItsName) {
    NewsBaseCell::registerCellClasses();
    for (const char* name : {"NewsCellMusic", "NewsCellRecommand", "NewsCellIMG", "NewsCellVideo",
                             "NewsCellSubject", "NoticeCell"}) {
        auto info = DataSourceCells::cellDisplayInfo(name, article("标题"));
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(info->cellClass(), name);
        EXPECT_GT(info->cellHeight(), 0) << name;
        ui::testing::UIKitTestScope uikit;
        auto cell = DataSourceCells::makeCell(name, 0, "id");
        ASSERT_TRUE(cell) << name;
        EXPECT_EQ(cell->className(), name);
        EXPECT_EQ(cell->reuseIdentifier(), "id");
    }
}

TEST(RowCell, HeightFollowsTheTitleUpToTwoLinesAndTheSecondLine) {
    const long oneLine = NewsCellVideo::cellDisplayInfo(article("短标题"))->cellHeight();
    const std::string longTitle(400, 'x');
    const std::string longerTitle(4000, 'x');
    const long twoLines = NewsCellVideo::cellDisplayInfo(article(longTitle))->cellHeight();
    EXPECT_GT(twoLines, oneLine);
    EXPECT_EQ(NewsCellVideo::cellDisplayInfo(article(longerTitle))->cellHeight(), twoLines)
        << "two lines at most";

    auto withSource = NewsCellVideo::cellDisplayInfo(article("短标题", "新闻来源"));
    EXPECT_GT(withSource->cellHeight(), oneLine);
    EXPECT_EQ(withSource->detailText, "新闻来源");
    EXPECT_GE(withSource->detailFrame.origin.y,
              withSource->titleFrame.origin.y + withSource->titleFrame.size.height);

    auto song = std::make_shared<MusicAbstract>();
    song->setTitle("山间的小路");
    song->setAuthor("阿木");
    EXPECT_EQ(NewsCellMusic::cellDisplayInfo(song)->detailText, "阿木");
    auto notice = std::make_shared<NoticeAbstract>();
    notice->setPublicDate("2014-03-01");
    EXPECT_EQ(NoticeCell::cellDisplayInfo(notice)->detailText, "2014-03-01");
    EXPECT_FALSE(NewsCellVideo::cellDisplayInfo(nullptr));
}

TEST(RowCell, CellIsLaidOutFromItsDisplayInformation) {
    ui::testing::UIKitTestScope uikit;
    auto item = article("一篇文章", "来源");
    auto info = NewsCellVideo::cellDisplayInfo(item);
    NewsCellVideo cell(0, "row");
    EXPECT_EQ(cell.selectionStyle(), ui::UITableViewCellSelectionStyleNone);
    cell.updateWithAbstract(item, info);
    EXPECT_EQ(cell.abstract(), item);
    EXPECT_EQ(cell.titleLabel()->text(), "一篇文章");
    EXPECT_EQ(cell.titleLabel()->frame(), info->titleFrame);
    EXPECT_EQ(cell.detailLabel()->text(), "来源");
    EXPECT_FALSE(cell.detailLabel()->isHidden());

    // The same cell reused for a row without a second line.
    auto plain = article("另一篇");
    cell.updateWithAbstract(plain, NewsCellVideo::cellDisplayInfo(plain));
    EXPECT_EQ(cell.titleLabel()->text(), "另一篇");
    EXPECT_TRUE(cell.detailLabel()->isHidden());
}

}  // namespace
