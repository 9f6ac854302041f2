/*
 * Builds one recording row's view from fixed frames: three one-line labels on the left, a
 * separator, and a play button on the right. update copies the stored record's item and day into
 * the labels.
 */
#include "Audio/MyRecordView.h"

#include "Foundation/DateFormatter.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"

namespace {

std::shared_ptr<ui::Label> oneLineLabel(const ui::Rect& frame, double size, const ui::Color& color) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::fontWithName("HelveticaNeue", size));
    label->setTextColor(color);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setNumberOfLines(1);
    return label;
}

// Made once and shared by every row; turns the stored time into year, month and day.
const ns::DateFormatter& dayFormatter() {
    static const ns::DateFormatter formatter("yyyy-MM-dd");
    return formatter;
}

}  // namespace

MyRecordView::MyRecordView(const ui::Rect& frame) : ui::View(frame) {
    titleLabel_ = oneLineLabel({15, 16, 235, 21}, 18, RGBColor(65, 65, 65));
    addSubview(titleLabel_);
    contentLabel_ = oneLineLabel({15, 40, 290, 12}, 9, RGBColor(153, 153, 153));
    addSubview(contentLabel_);
    dateLabel_ = oneLineLabel({15, 54, 290, 10}, 8, RGBColor(202, 202, 202));
    addSubview(dateLabel_);

    // The 1-point line sits at y 79, the last point of the 80-point row.
    auto separator = std::make_shared<ui::View>(ui::Rect{15, 79, 290, 1});
    separator->setBackgroundColor(RGBColor(229, 229, 229));
    addSubview(separator);

    // Made with no frame so it is the normal kind, then placed against the screen's right edge.
    recordAudioButton_ = std::make_shared<AudioButton>(ui::Rect{});
    // On a 320-point screen the button spans x 255 to 305, leaving 15 points on the right as the
    // labels leave on the left.
    recordAudioButton_->setFrame({ui::Screen::mainScreen().bounds().size.width - 65, 15, 50, 50});
    addSubview(recordAudioButton_);
}

void MyRecordView::update() {
    // Missing record, item or time set the labels empty, so a reused row shows nothing of its last
    // record.
    const AbstractPtr item = abstract_ ? abstract_->abstract() : nullptr;
    titleLabel_->setText(item ? item->title().value_or("") : "");
    contentLabel_->setText(item ? item->content().value_or("") : "");
    const std::optional<ns::Date> kept = abstract_ ? abstract_->collectionTime() : std::nullopt;
    dateLabel_->setText(kept ? dayFormatter().stringFromDate(*kept) : "");
}
