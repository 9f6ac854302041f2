/*
 * Builds the translucent backing once at construction and sends tint changes to whichever content
 * view setUp chose.
 */
#include "Widgets/HXBlurView.h"

#include "UIKit/BlurView.h"
#include "UIKit/Device.h"
#include "UIKit/Screen.h"

namespace {

constexpr unsigned long kFlexibleWidthAndHeight = 2 | 16;

}  // namespace

HXBlurView::HXBlurView() {
    setUp();
}

HXBlurView::HXBlurView(const ui::Rect& frame) : ui::View(frame) {
    setUp();
}

void HXBlurView::setUp() {
    setBackgroundColor(ui::Color::clearColor());
    if (!ui::systemVersionAtLeast("7.0")) {
        contentView_ = ui::View::create(bounds());
        contentView_->setBackgroundColor(ui::Color::colorWithWhite(1, 0.98));
    } else {
        contentView_ =
            std::make_shared<ui::BlurView>(ui::Rect{{0, 0}, ui::Screen::mainScreen().bounds().size});
        // The blur is sized to the screen, not to this view, so clipping keeps it inside this
        // view's bounds.
        setClipsToBounds(true);
    }
    contentView_->setAutoresizingMask(kFlexibleWidthAndHeight);
    addSubview(contentView_);
}

void HXBlurView::setBlurTintColor(std::optional<ui::Color> color) {
    // The cast tells which kind of content view is present, including one set later through
    // setContentView.
    if (auto blur = std::dynamic_pointer_cast<ui::BlurView>(contentView_)) {
        blur->setBlurTintColor(color);
        return;
    }
    if (contentView_) contentView_->setBackgroundColor(color);
}
