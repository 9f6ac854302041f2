/*
 * Lets a pan begin only when it moves the content within its range, and lets every other
 * recogniser begin.
 */
#include "Widgets/HXGestureScrollView.h"

#include "UIKit/PanGestureRecognizer.h"

bool HXGestureScrollView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan) return true;
    const double translation = pan->translationInView(pan->view().get()).x;
    const double offset = contentOffset().x;
    if (translation > 0 && offset <= 0) return false;
    // With width 320 and content 960, an offset of 640 shows the last page, and 640 + 320 >= 960
    // refuses a leftward pan.
    if (translation < 0 && offset + bounds().size.width >= contentSize().width) return false;
    return true;
}
