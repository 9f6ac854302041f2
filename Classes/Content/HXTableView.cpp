#include "Content/HXTableView.h"

#include <algorithm>
#include <cmath>

#include "UIKit/PanGestureRecognizer.h"

bool HXTableView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan) return true;
    const ui::Point move = pan->translationInView(this);
    // A mostly sideways drag (but not a perfectly level one) is left to the swipe-back of the navigation
    // stack.
    const double ratio = std::fabs(move.y) / std::max(std::fabs(move.x), 0.0001);
    return !(ratio > 0.0001 && ratio < 0.5);
}
