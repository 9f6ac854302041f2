/*
 * Keeps a row of buttons laid out at equal widths, each button's tag equal to its position, and
 * tracks the selected position in preSegmentIndex_. A touch-up on a button, or
 * selectSegmentWithIndex, goes through segmentButtonPress, which deselects the previous button,
 * selects the new one and tells the delegate whether the user caused it.
 */
#include "Widgets/HXSegmentControl.h"

#include <algorithm>

HXSegmentControl::HXSegmentControl(const ui::Rect& frame) : ui::View(frame) {}

void HXSegmentControl::insertSegmentWithButton(const std::shared_ptr<ui::Button>& button, long andIndex) {
    if (!button) return;
    // An index past the end appends; a negative one inserts at the front.
    const long at = std::clamp(andIndex, 0L, static_cast<long>(segmentArray_.size()));
    segmentArray_.insert(segmentArray_.begin() + at, button);
    // The action holds the row only weakly, so the buttons do not keep it alive, and a press after
    // it is gone does nothing.
    std::weak_ptr<ns::Object> weak = weak_from_this();
    button->addTarget(
        {}, "segmentButtonPress:",
        [weak](ui::Control& sender, ui::Event*) {
            auto row = std::dynamic_pointer_cast<HXSegmentControl>(weak.lock());
            if (row) row->segmentButtonPress(static_cast<ui::Button&>(sender));
        },
        ui::UIControlEventTouchUpInside);
    addSubview(button);
    layoutSegments();
}

void HXSegmentControl::removeSegmentWithIndex(long index) {
    if (index < 0 || index >= static_cast<long>(segmentArray_.size())) return;
    segmentArray_.erase(segmentArray_.begin() + index);
    layoutSegments();
}

void HXSegmentControl::layoutSegments() {
    const long count = static_cast<long>(segmentArray_.size());
    const double width = count > 0 ? bounds().size.width / static_cast<double>(count) : 0;
    for (long i = 0; i < count; ++i) {
        segmentArray_[i]->setFrame({static_cast<double>(i) * width, 0, width, bounds().size.height});
        // Tags are renumbered after each insert or removal, so a tag always matches the button's
        // current position.
        segmentArray_[i]->setTag(i);
    }
}

void HXSegmentControl::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    layoutSegments();
}

void HXSegmentControl::segmentButtonPress(ui::Button& button) {
    segmentButtonPress(button, true);
}

void HXSegmentControl::segmentButtonPress(ui::Button& button, bool triggerByTouch) {
    // Pressing the selected button again is ignored and not reported.
    if (button.tag() == preSegmentIndex_) return;
    if (preSegmentIndex_ >= 0 && preSegmentIndex_ < static_cast<long>(segmentArray_.size()))
        segmentArray_[preSegmentIndex_]->setSelected(false);
    button.setSelected(true);
    preSegmentIndex_ = button.tag();
    if (auto delegate = delegate_.lock()) delegate->segmentSelectWithIndex(preSegmentIndex_, triggerByTouch);
}

void HXSegmentControl::selectSegmentWithIndex(long index) {
    if (index < 0 || index >= static_cast<long>(segmentArray_.size())) return;
    segmentButtonPress(*segmentArray_[index], false);
}
