#include "Content/HXTableView.h"

#include <cmath>

#include "Foundation/Object.h"
#include "UIKit/PanGestureRecognizer.h"

bool HXTableView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (pan && recognizer.view().get() == this) {
        const ui::Point move = pan->translationInView(this);
        if (std::fabs(move.x) > std::fabs(move.y)) return false;
    }
    return ui::TableView::gestureRecognizerShouldBegin(recognizer);
}
