/*
 * Lays out a share board button with a fixed icon square over a title strip, and forwards a
 * touch-up inside to its weakly held delegate.
 */
#include "Share/HXShareBoardItem.h"

#include "Render/Font.h"
#include "UIKit/Label.h"
#include "Utility/UIColorHelper.h"

namespace {

constexpr double kImageSide = 40;
constexpr double kImageInset = 10;
constexpr double kTitleTop = 50;

}  // namespace

HXShareBoardItem::HXShareBoardItem(const ui::Rect& frame) : ui::Button(frame) {
    titleLabel()->setTextAlignment(ui::NSTextAlignmentCenter);
    titleLabel()->setFont(ui::Font::systemFontOfSize(10));
    titleLabel()->setBackgroundColor(ui::Color::clearColor());
    setTitleColor(UIColorHelper::colorWithHex(0x888888), ui::UIControlStateNormal);
    setBackgroundColor(ui::Color::clearColor());
}

// The target is added after make_shared because the action calls shared_from_this, which needs the
// item already owned by a shared pointer.
std::shared_ptr<HXShareBoardItem> HXShareBoardItem::initWithFrame(const ui::Rect& frame) {
    auto item = std::make_shared<HXShareBoardItem>(frame);
    item->addTarget(item, "shareBoardItemDidSelectAction:", &HXShareBoardItem::shareBoardItemDidSelectAction,
                    ui::UIControlEventTouchUpInside);
    return item;
}

// The content rect is ignored: on the board's 60-point items, the 40-point icon at x 10 leaves 10
// points on each side.
ui::Rect HXShareBoardItem::imageRectForContentRect(const ui::Rect& /*contentRect*/) const {
    return {kImageInset, 0, kImageSide, kImageSide};
}

// With the board's 62-point item height, the title strip runs from y 50 and is 62 - 40 - 10 = 12
// points tall.
ui::Rect HXShareBoardItem::titleRectForContentRect(const ui::Rect& contentRect) const {
    return {0, kTitleTop, contentRect.size.width, contentRect.size.height - kImageSide - kImageInset};
}

void HXShareBoardItem::shareBoardItemDidSelectAction() {
    if (auto target = delegate())
        target->shareBoardItemDidSelected(std::static_pointer_cast<HXShareBoardItem>(shared_from_this()));
}
