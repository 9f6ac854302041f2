#pragma once
// HXCustomRefreshView: a drawn refresh mark that grows with a numeric offset: a small red dot, then a red
// circle, then a white pinched square. Main thread.

#include "UIKit/View.h"

class HXCustomRefreshView : public ui::View {
public:
    explicit HXCustomRefreshView(const ui::Rect& frame);
    std::string className() const override { return "HXCustomRefreshView"; }

    double offset() const { return offset_; }
    void setOffset(double offset);

    void drawRect(const ui::Rect& rect) override;

private:
    double offset_ = 0;
};
