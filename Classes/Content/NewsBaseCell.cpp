#include "Content/NewsBaseCell.h"

#include <cmath>
#include <mutex>

#include "Content/NewsCellIMG.h"
#include "Content/NewsCellMusic.h"
#include "Content/NewsCellRecommand.h"
#include "Content/NewsCellSubject.h"
#include "Content/NewsCellVideo.h"
#include "Content/NoticeCell.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"

namespace {

constexpr double kVerticalPadding = 12;
constexpr double kLineGap = 6;
constexpr long kTitleLines = 2;

template <class Cell>
void registerCell(const std::string& name) {
    DataSourceCells::registerCellClass(
        name, [](const AbstractPtr& item) -> DataSourceDisplayInfoPtr { return Cell::cellDisplayInfo(item); },
        [](long style, const std::string& identifier) { return std::make_shared<Cell>(style, identifier); });
}

}  // namespace

NewsBaseCell::NewsBaseCell(long style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::UITableViewCellSelectionStyleNone);
}

void NewsBaseCell::registerCellClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerCell<NewsCellMusic>("NewsCellMusic");
        registerCell<NewsCellRecommand>("NewsCellRecommand");
        registerCell<NewsCellIMG>("NewsCellIMG");
        registerCell<NewsCellVideo>("NewsCellVideo");
        registerCell<NewsCellSubject>("NewsCellSubject");
        registerCell<NoticeCell>("NoticeCell");
    });
}

CellDisplayInfoPtr NewsBaseCell::textRowDisplayInfo(const std::string& cellClass,
                                                    const std::optional<std::string>& title,
                                                    const std::optional<std::string>& detail) {
    auto info = std::make_shared<CellDisplayInfo>();
    info->setCellClass(cellClass);
    const double width = ui::Screen::mainScreen().bounds().size.width;
    const double textWidth = width - 2 * kMargin;

    auto titleFont = ui::Font::systemFontOfSize(kTitleFontSize);
    const ui::Size titleSize = ui::sizeWithFont(title.value_or(""), titleFont,
                                                ui::Size{textWidth, titleFont->lineHeight() * kTitleLines});
    double y = kVerticalPadding;
    info->titleFrame = {kMargin, y, textWidth, std::ceil(titleSize.height)};
    y += info->titleFrame.size.height;

    if (detail && !detail->empty()) {
        auto detailFont = ui::Font::systemFontOfSize(kDetailFontSize);
        y += kLineGap;
        info->detailFrame = {kMargin, y, textWidth, std::ceil(detailFont->lineHeight())};
        info->detailText = detail;
        y += info->detailFrame.size.height;
    }
    y += kVerticalPadding;
    const long height = static_cast<long>(std::ceil(y));
    info->setCellHeight(height);
    info->contentViewFrame = {0, 0, width, static_cast<double>(height)};
    info->lineFrame = {kMargin, static_cast<double>(height) - 0.5, textWidth, 0.5};
    return info;
}

void NewsBaseCell::makeContent() {
    rowContent_ = ui::View::create();
    rowContent_->setBackgroundColor(ui::Color::whiteColor());
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(ui::Font::systemFontOfSize(kTitleFontSize));
    titleLabel_->setTextColor(UIColorHelper::colorWithHex(0x333333));
    titleLabel_->setNumberOfLines(kTitleLines);
    rowContent_->addSubview(titleLabel_);
    detailLabel_ = std::make_shared<ui::Label>();
    detailLabel_->setFont(ui::Font::systemFontOfSize(kDetailFontSize));
    detailLabel_->setTextColor(UIColorHelper::colorWithHex(0x999999));
    rowContent_->addSubview(detailLabel_);
    line_ = ui::View::create();
    line_->setBackgroundColor(UIColorHelper::colorWithHex(0xE5E5E5));
    rowContent_->addSubview(line_);
    contentView()->addSubview(rowContent_);
}

void NewsBaseCell::updateWithAbstract(const AbstractPtr& abstract,
                                      const DataSourceDisplayInfoPtr& cellDisplayInfo) {
    abstract_ = abstract;
    cellDisplayInfo_ = std::dynamic_pointer_cast<CellDisplayInfo>(cellDisplayInfo);
    if (!rowContent_) makeContent();
    if (!cellDisplayInfo_) {
        rowContent_->setHidden(true);
        return;
    }
    rowContent_->setHidden(false);
    rowContent_->setFrame(cellDisplayInfo_->contentViewFrame);
    titleLabel_->setFrame(cellDisplayInfo_->titleFrame);
    titleLabel_->setText(abstract ? abstract->title().value_or("") : "");
    detailLabel_->setFrame(cellDisplayInfo_->detailFrame);
    detailLabel_->setText(cellDisplayInfo_->detailText.value_or(""));
    detailLabel_->setHidden(!cellDisplayInfo_->detailText);
    line_->setFrame(cellDisplayInfo_->lineFrame);
    rowContent_->setNeedsDisplay();
}
