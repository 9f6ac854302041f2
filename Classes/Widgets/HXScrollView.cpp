/*
 * Keeps a slider's drag from turning into a page scroll: each hit test switches scrolling off when
 * the touched view is a slider and back on otherwise, and a slider's touches are never cancelled.
 */
#include "Widgets/HXScrollView.h"

#include "UIKit/Slider.h"

namespace {

bool isSlider(const ui::ViewPtr& view) {
    return dynamic_cast<const ui::Slider*>(view.get()) != nullptr;
}

}  // namespace

HXScrollView::HXScrollView(const ui::Rect& frame) : ui::ScrollView(frame) {
    setDelaysContentTouches(false);
    setCanCancelContentTouches(true);
}

ui::ViewPtr HXScrollView::hitTest(const ui::Point& point, ui::Event* event) {
    ui::ViewPtr hit = ui::ScrollView::hitTest(point, event);
    setScrollEnabled(!isSlider(hit));
    return hit;
}

bool HXScrollView::touchesShouldCancelInContentView(const ui::ViewPtr& view) {
    return !isSlider(view);
}
