#pragma once
// HXPageGapView: the one-point gap between two pages of the paging container, with a hairline in it; both
// clear, so the gap shows what lies behind the container. Main thread.

#include "UIKit/View.h"

class HXPageGapView : public ui::View {
public:
    explicit HXPageGapView(const ui::Rect& frame);
    std::string className() const override { return "HXPageGapView"; }

    const ui::ViewPtr& lineView() const { return lineView_; }
    void updateLineColor();

private:
    ui::ViewPtr lineView_;
};
