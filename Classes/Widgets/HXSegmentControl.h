#pragma once
// HXSegmentControl: a row of equal-width buttons of which one is selected; pressing another selects it and
// tells the delegate. Main thread.

#include <memory>
#include <vector>

#include "UIKit/Button.h"
#include "UIKit/View.h"

class HXSegmentControlDelegate {
public:
    virtual ~HXSegmentControlDelegate() = default;
    virtual void segmentSelectWithIndex(long index, bool triggerByTouch) = 0;
};

class HXSegmentControl : public ui::View {
public:
    // No buttons, nothing selected (-1).
    explicit HXSegmentControl(const ui::Rect& frame = {});
    std::string className() const override { return "HXSegmentControl"; }

    // Inserted at the index (clamped to the row), acting on touch up inside.
    void insertSegmentWithButton(const std::shared_ptr<ui::Button>& button, long andIndex);
    // Out of the row; the button stays where it was drawn.
    void removeSegmentWithIndex(long index);
    // Button i at (i x w, 0, w, height) with tag i, w = width / count.
    void layoutSegments();
    void segmentButtonPress(ui::Button& button);
    void segmentButtonPress(ui::Button& button, bool triggerByTouch);
    // Presses button index as the program, not the user.
    void selectSegmentWithIndex(long index);
    long selectSegmentWithIndex() const { return preSegmentIndex_; }

    const std::vector<std::shared_ptr<ui::Button>>& segmentArray() const { return segmentArray_; }
    std::shared_ptr<HXSegmentControlDelegate> segmentControlDelegate() const { return delegate_.lock(); }
    void setSegmentControlDelegate(std::weak_ptr<HXSegmentControlDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void setFrame(const ui::Rect& frame) override;

private:
    long preSegmentIndex_ = -1;
    std::vector<std::shared_ptr<ui::Button>> segmentArray_;
    std::weak_ptr<HXSegmentControlDelegate> delegate_;
};
