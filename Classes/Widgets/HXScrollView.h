#pragma once
// HXScrollView: the paging container's scroll view. Touches reach the pages at once, and a slider on a page
// keeps its drag: scrolling is off while the touched view is a slider. Main thread.

#include "UIKit/ScrollView.h"

class HXScrollView : public ui::ScrollView {
public:
    explicit HXScrollView(const ui::Rect& frame);
    std::string className() const override { return "HXScrollView"; }

    ui::ViewPtr hitTest(const ui::Point& point, ui::Event* event) override;
    bool touchesShouldCancelInContentView(const ui::ViewPtr& view) override;
};
