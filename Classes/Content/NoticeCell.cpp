/*
 * Lays out and draws notice rows. cellDisplayInfo fixes the title frame and a content frame capped
 * at three lines, then derives the row height from them. The content view fills its labels from
 * those frames and picks its ground from the news manager's read record.
 */
#include "Content/NoticeCell.h"

#include "Core/CoreDunMar.h"
#include "Model/NewsManager.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"

const CellContentStyle& NoticeCellContentView::noticeStyle() {
    // Built once, as a copy of the base style with two fonts changed; every later call returns
    // that same object.
    static const CellContentStyle look = [] {
        CellContentStyle s = CellContentView::style();
        s.titleFont = ui::Font::systemFontOfSize(15);
        s.contentFont = ui::Font::systemFontOfSize(13);
        return s;
    }();
    return look;
}

NoticeCellContentView::NoticeCellContentView() : NewsCellNoneContentView(noticeStyle()) {
    // The row's ground shows through the labels.
    titleLabel_->setBackgroundColor(ui::Color::clearColor());
    contentLabel_->setBackgroundColor(ui::Color::clearColor());
}

void NoticeCellContentView::startDraw() {
    const AbstractPtr& item = contentData();
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    // A missing item or manager counts as unread, so the row stays yellow.
    const bool read = item && manager && manager->isNoticeRead(item->abstractId());
    setBackgroundColor(read ? ui::Color::whiteColor() : UIColorHelper::colorWithHex(0xfffde9));
    auto info = noneInfo();
    if (info && item) {
        fill(*titleLabel_, item->title(), info->titleFrame);
        fill(*contentLabel_, item->content(), info->contentFrame);
    }
    // The divider, source and comment-count labels are not used by a notice.
    bottemLine_->setHidden(true);
    sourceLabel_->setHidden(true);
    commentTextLabel_->setHidden(true);
}

CellDisplayInfoPtr NoticeCell::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    auto info = std::make_shared<NewsCellNoneInfo>();
    info->setCellClass("NoticeCell");
    const double width = ui::Screen::mainScreen().bounds().size.width;
    info->titleFrame = {15, 10, 290, 15};
    const double height = CellContentView::cappedTextHeight(
        abstract->content(), 290, NoticeCellContentView::noticeStyle().contentFont, 3);
    info->contentFrame = {15, 35, 290, height};
    // The row ends 20 below the content: content 48 high ends at 35 + 48 = 83, so the row is 103.
    // The cast to long drops any fraction.
    const double bottom = info->contentFrame.maxY() + 20;
    info->contentViewFrame = {0, 0, width, bottom};
    info->setCellHeight(static_cast<long>(bottom));
    info->updateHasReadStatus(abstract);
    return info;
}

void NoticeCell::updateContentViewData() {
    handContentViewData(true);
}
