/*
 * Builds the text row's layout record and draws it, and provides the label set that other rows'
 * content views inherit. layoutTextRow stacks the title, source and hairline from the title's
 * measured height and fixes the cell height. NewsCellNoneContentView::startDraw then copies the
 * record's frames and the item's texts into the labels.
 */
#include "Content/NewsCellNone.h"

#include <cmath>

#include "Content/CellDrawing.h"
#include "Model/RecommandNewsAbstract.h"
#include "UIKit/Screen.h"

NewsCellNoneContentView::NewsCellNoneContentView(const CellContentStyle& look)
    : CellContentView(ui::Rect{}, look) {
    titleLabel_ = std::make_shared<CellLabel>();
    titleLabel_->setFont(look.titleFont);
    titleLabel_->setTextColor(look.titleColor);
    // The title wraps by word and stops at two lines, the same cap layoutTextRow measures with.
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setLineBreakMode(ui::UILineBreakModeWordWrap);
    // The read colour.
    titleLabel_->setHighlightedTextColor(titleHighlightedColor());
    addSubview(titleLabel_);

    // Built here, but startDraw in this file never fills or places it.
    contentLabel_ = std::make_shared<CellLabel>();
    contentLabel_->setFont(look.contentFont);
    contentLabel_->setTextColor(look.contentColor);
    contentLabel_->setNumberOfLines(4);
    addSubview(contentLabel_);

    bottemLine_ = ui::View::create();
    bottemLine_->setBackgroundColor(look.lineColor);
    addSubview(bottemLine_);

    sourceLabel_ = std::make_shared<CellLabel>();
    sourceLabel_->setFont(look.soureFont);
    sourceLabel_->setTextColor(look.soureColor);
    sourceLabel_->setLineBreakMode(ui::UILineBreakModeWordWrap);
    addSubview(sourceLabel_);

    commentTextLabel_ = std::make_shared<CellLabel>();
    commentTextLabel_->setFont(look.commentTextFont);
    commentTextLabel_->setTextColor(look.commentTextColor);
    commentTextLabel_->setTextAlignment(ui::UITextAlignmentRight);
    addSubview(commentTextLabel_);
}

bool NewsCellNoneContentView::hasRect(const ui::Rect& rect) {
    return rect != ui::RectZero && !ui::RectIsNull(rect) && !ui::RectIsEmpty(rect);
}

void NewsCellNoneContentView::fill(ui::Label& label, const std::optional<std::string>& text,
                                   const ui::Rect& frame) {
    // An absent text becomes an empty string, so a reused label never keeps the previous item's
    // text.
    label.setText(text.value_or(""));
    label.setFrame(frame);
}

void NewsCellNoneContentView::startDraw() {
    CellContentView::startDraw();
    setBackgroundColor(ui::Color::whiteColor());
    auto info = noneInfo();
    const AbstractPtr& item = contentData();
    // Without a record or an item, the labels keep whatever they showed before.
    if (!info || !item) return;
    fill(*titleLabel_, item->title(), info->titleFrame);
    bottemLine_->setFrame(info->lineFrame);
    fill(*sourceLabel_, item->source(), info->sourceFrame);
    fill(*commentTextLabel_, item->publicDate(), info->commentNumberFrame);
}

void NewsCellNone::layoutTextRow(NewsCellNoneInfo& info, const AbstractPtr& abstract,
                                 const CellContentStyle& look) {
    const double width = ui::Screen::mainScreen().bounds().size.width;
    const double hairline = 1 / ui::Screen::mainScreen().scale();
    // Worked height: a title 40 points high (capped at two lines) puts the source at y 65 and the
    // hairline at 86. At scale 2 the cell is 86.5, truncated to 86.
    const double titleHeight = CellContentView::cappedTextHeight(abstract->title(), 292, look.titleFont, 2);
    info.titleFrame = {15, 15, 292, titleHeight};
    info.sourceFrame = {15, info.titleFrame.maxY() + 10, 170, 11};
    // Only recommended articles get a date frame; for any other item it keeps its default value.
    if (std::dynamic_pointer_cast<RecommandNewsAbstract>(abstract))
        info.commentNumberFrame = {width - 145, info.sourceFrame.minY(), 130, 11};
    info.lineFrame = {15, info.sourceFrame.maxY() + 10, 292, hairline};
    info.contentViewFrame = {0, 0, width, info.lineFrame.maxY()};
    info.setCellHeight(static_cast<long>(info.lineFrame.maxY()));
    info.updateHasReadStatus(abstract);
}

CellDisplayInfoPtr NewsCellNone::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    auto info = std::make_shared<NewsCellNoneInfo>();
    info->setCellClass("NewsCellNone");
    layoutTextRow(*info, abstract, CellContentView::style());
    return info;
}

void NewsCellNone::updateContentViewData() {
    handContentViewData(true);
}
