#pragma once
// NewsCellTopView: a plain view for the top part of a row; no row kind uses it. Main thread.

#include <string>

#include "UIKit/View.h"

class NewsCellTopView : public ui::View {
public:
    explicit NewsCellTopView(const ui::Rect& frame = {}) : ui::View(frame) {}
    std::string className() const override { return "NewsCellTopView"; }
};
