#pragma once
// NewsCellBottonView: a plain view for the bottom part of a row; no row kind uses it. Main thread.

#include <string>

#include "UIKit/View.h"

class NewsCellBottonView : public ui::View {
public:
    explicit NewsCellBottonView(const ui::Rect& frame = {}) : ui::View(frame) {}
    std::string className() const override { return "NewsCellBottonView"; }
};
