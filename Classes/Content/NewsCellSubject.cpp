/*
 * Lays out and draws a study text whose title and content may run to any number of lines.
 * cellDisplayInfo measures both texts in the subject look inside a 290-point-wide box. It stacks
 * the title, the content and the optional source, and puts the hairline at the bottom.
 * SubjectContentView copies those frames into labels with no line limit.
 */
#include "Content/NewsCellSubject.h"

#include <cmath>

#include "Render/StringDrawing.h"
#include "UIKit/Screen.h"

namespace {

// Each text is measured within a box of 290 x 1500 points.
double boxedHeight(const std::optional<std::string>& text, const ui::FontPtr& font) {
    // An absent text takes no height.
    if (!text) return 0;
    return std::ceil(ui::sizeWithFont(*text, font, ui::Size{290, 1500}).height);
}

}  // namespace

const CellContentStyle& SubjectContentView::subjectStyle() {
    // Built once, on the first call, from a copy of the base look.
    static const CellContentStyle look = [] {
        CellContentStyle s = CellContentView::style();
        s.titleFont = ui::Font::systemFontOfSize(27);
        s.contentFont = ui::Font::systemFontOfSize(15);
        return s;
    }();
    return look;
}

SubjectContentView::SubjectContentView() : NewsCellNoneContentView(subjectStyle()) {
    titleLabel_->setNumberOfLines(0);
    contentLabel_->setNumberOfLines(0);
}

// Neither base drawing runs here, so this row never fills the date label.
void SubjectContentView::startDraw() {
    setBackgroundColor(ui::Color::whiteColor());
    auto info = noneInfo();
    const AbstractPtr& item = contentData();
    if (!info || !item) return;
    fill(*titleLabel_, item->title(), info->titleFrame);
    bottemLine_->setFrame(info->lineFrame);
    fill(*contentLabel_, item->content(), info->contentFrame);
    fill(*sourceLabel_, item->source(), info->sourceFrame);
}

CellDisplayInfoPtr NewsCellSubject::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    const CellContentStyle& look = SubjectContentView::subjectStyle();
    auto info = std::make_shared<NewsCellNoneInfo>();
    info->setCellClass("NewsCellSubject");
    const double width = ui::Screen::mainScreen().bounds().size.width;
    const double hairline = 1 / ui::Screen::mainScreen().scale();
    info->titleFrame = {15, 14, 290, boxedHeight(abstract->title(), look.titleFont)};
    info->contentFrame = {15, info->titleFrame.maxY() + 5, 290,
                          boxedHeight(abstract->content(), look.contentFont)};
    // Worked stack: a title 66 high and content 40 high put the content at 85 to 125. Without a
    // source the row ends at 140; with one, the source spans 133 to 143 and the row ends at 158.
    double bottom = info->contentFrame.maxY() + 15;
    if (abstract->source() && !abstract->source()->empty()) {
        info->sourceFrame = {15, info->contentFrame.maxY() + 8, 290, 10};
        bottom = info->sourceFrame.maxY() + 15;
    }
    info->lineFrame = {15, bottom - hairline, 290, hairline};
    info->contentViewFrame = {0, 0, width, bottom};
    info->setCellHeight(static_cast<long>(bottom));
    info->updateHasReadStatus(abstract);
    return info;
}
