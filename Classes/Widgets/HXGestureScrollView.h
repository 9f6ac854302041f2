#pragma once
// HXGestureScrollView: the carousel's pager. A paging scroll view that refuses a pan pushing past its first
// or last page, so the swipe goes to the navigation stack's swipe-back instead. Main thread.

#include "UIKit/ScrollView.h"

class HXGestureScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;
    std::string className() const override { return "HXGestureScrollView"; }

    // Taps: YES. A pan moving right at the left edge, or left at the right edge: NO. Anything else: YES.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
};
