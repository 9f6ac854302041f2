#include "Widgets/HXBlurView.h"

#include "Foundation/Object.h"
#include "UIKit/Device.h"

HXBlurView::HXBlurView() {
    setUp();
}

HXBlurView::HXBlurView(const ui::Rect& frame) : ui::View(frame) {
    setUp();
}

void HXBlurView::setUp() {
    if (!ui::systemVersionAtLeast("7.0")) {
        setBackgroundColor(ui::Color::colorWithWhite(1, 0.98));
        return;
    }
    setBackgroundColor(ui::Color::clearColor());
    blurView_ = std::make_shared<ui::BlurView>(bounds());
    blurView_->setAutoresizingMask(18);  // flexible width and height
    addSubview(blurView_);
}

void HXBlurView::setBlurTintColor(std::optional<ui::Color> color) {
    if (blurView_) {
        blurView_->setBlurTintColor(color);
        return;
    }
    setBackgroundColor(color.value_or(ui::Color::clearColor()));
}

void HXBlurView::layoutSubviews() {
    // A view made by name gets its frame only after it is made.
    if (blurView_) blurView_->setFrame(bounds());
}
