/*
 * Base content view of list rows. It keeps a pointer to its style, the row's item and its display
 * record, and switches labels between the pressed, released and read looks by walking its direct
 * subviews. A deselection marks the record read once and writes the item's id to the news
 * manager's history. The static measuring helpers serve the layout code of the row kinds.
 */
#include "Content/CellContentView.h"

#include <algorithm>
#include <cmath>

#include "Core/CoreDunMar.h"
#include "Model/NewsManager.h"
#include "UIKit/Label.h"
#include "Utility/NSStringExtension.h"
#include "Utility/UIColorHelper.h"

// Only the style's address is kept, so the style must outlive the view; the base style from
// style() is a function-local static.
CellContentView::CellContentView(const CellContentStyle& look) : look_(&look) {
    setBackgroundColor(ui::Color::whiteColor());
}

CellContentView::CellContentView(const ui::Rect& frame, const CellContentStyle& look)
    : ui::View(frame), look_(&look) {
    setBackgroundColor(ui::Color::whiteColor());
    // Only the frame constructor turns on touch handling.
    setUserInteractionEnabled(true);
}

CellContentView::~CellContentView() = default;

const CellContentStyle& CellContentView::style() {
    // Built once on the first call; the language makes that first initialisation thread-safe,
    // which lets layout code on other threads call it.
    static const CellContentStyle base{
        ui::Font::systemFontOfSize(17),        ui::Font::systemFontOfSize(11),
        ui::Font::systemFontOfSize(11),        ui::Font::systemFontOfSize(15),
        UIColorHelper::colorWithHex(0xe5e5e5), UIColorHelper::colorWithHex(0x666666),
        UIColorHelper::colorWithHex(0x000000), UIColorHelper::colorWithHex(0x333333),
        UIColorHelper::colorWithHex(0x666666)};
    return base;
}

ui::Color CellContentView::titleHighlightedColor() {
    return UIColorHelper::colorWithHex(0xa6acbb);
}

ui::Color CellContentView::backgoundHighlightedColor() {
    // The same grey as the base style's hairline, given as a string.
    return UIColorHelper::colorWithHexString("0xe5e5e5");
}

void CellContentView::deselected() {
    // Without a record, or with one already read, nothing happens, so the history gets the id at
    // most once per record.
    if (!displayInfo_ || displayInfo_->hasRead()) return;
    displayInfo_->setHasRead(true);
    setLabelHighlightedStatus(true);
    // The history is written only when a manager and an item exist; the read look is set either
    // way.
    if (auto manager = newsManagerOf(*CoreDunMar::sharedCore()); manager && contentData_)
        manager->setReadHistoryWithArticleId(contentData_->abstractId());
}

void CellContentView::highlighted() {
    setBackgroundColor(ui::Color::whiteColor());
    setLabelBackgoundColor(true);
}

void CellContentView::showReadState() {
    setLabelHighlightedStatus(displayInfo_ && displayInfo_->hasRead());
}

void CellContentView::normalize() {
    setBackgroundColor(ui::Color::whiteColor());
    setLabelHighlightedStatus(displayInfo_ && displayInfo_->hasRead());
    setLabelBackgoundColor(false);
}

void CellContentView::setLabelBackgoundColor(bool clear) {
    // Only direct subviews are visited; labels nested deeper keep their colour.
    for (const ui::ViewPtr& view : subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view))
            label->setBackgroundColor(clear ? ui::Color::clearColor() : ui::Color::whiteColor());
}

void CellContentView::setLabelHighlightedStatus(bool highlighted) {
    // Rich-text labels are labels of the platform too, so one test covers both kinds.
    for (const ui::ViewPtr& view : subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) label->setHighlighted(highlighted);
}

ui::Size CellContentView::textSize(const std::optional<std::string>& text, int width,
                                   const ui::FontPtr& font) {
    // A missing text gives the zero size, while an empty string is still measured.
    if (!text) return {};
    return NSStringExtension::stringSizeWithFont(*text, font, width);
}

double CellContentView::cappedTextHeight(const std::optional<std::string>& text, int width,
                                         const ui::FontPtr& font, int lines) {
    // Example: a text of 40.3 points over lines of 20.2 gives 41 against 21 per line; two lines
    // allow 42, so 41 is returned, one line caps it at 21, zero lines gives 0.
    const double height = std::ceil(textSize(text, width, font).height);
    const double line = std::ceil(textSize(std::string("一行"), width, font).height);
    return std::min(height, lines * line);
}
