/*
 * Builds the gap view with a half-point line down its left edge, kept at full height by
 * autoresizing; updateLineColor clears both the gap and the line.
 */
#include "Widgets/HXPageGapView.h"

namespace {

constexpr double kLineWidth = 0.5;

}  // namespace

HXPageGapView::HXPageGapView(const ui::Rect& frame) : ui::View(frame) {
    setAutoresizesSubviews(true);
    lineView_ = ui::View::create({0, 0, kLineWidth, frame.size.height});
    lineView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleHeight);
    addSubview(lineView_);
    updateLineColor();
}

void HXPageGapView::updateLineColor() {
    setBackgroundColor(ui::Color::clearColor());
    lineView_->setBackgroundColor(ui::Color::clearColor());
}
