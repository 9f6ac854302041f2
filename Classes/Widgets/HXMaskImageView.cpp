/*
 * Gives the view a gray background and covers its bounds with a resizing second image view for the
 * mask.
 */
#include "Widgets/HXMaskImageView.h"

#include "Utility/UIColorHelper.h"

HXMaskImageView::HXMaskImageView(const ui::Rect& frame) : ui::ImageView(frame) {
    setBackgroundColor(UIColorHelper::colorWithHex(0xeaeaea));
    maskView_ = std::make_shared<ui::ImageView>(bounds());
    maskView_->setAutoresizingMask(2 | 16);  // flexible width and height
    addSubview(maskView_);
}
