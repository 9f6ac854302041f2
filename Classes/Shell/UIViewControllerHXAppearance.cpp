/*
 * Gives another controller's view layer a soft black shadow. The receiver is unused and a null
 * controller is ignored.
 */
#include "Shell/UIViewControllerHXAppearance.h"

#include "Render/BezierPath.h"
#include "UIKit/View.h"
#include "UIKit/ViewController.h"

namespace UIViewControllerHXAppearance {

void addShadowForController(ui::ViewController& /*receiver*/,
                            const std::shared_ptr<ui::ViewController>& controller) {
    if (!controller) return;
    auto view = controller->view();
    auto& layer = view->layer();
    // The path is taken from the bounds at this moment, so it does not follow later size changes
    // of the view.
    layer->setShadowPath(ui::BezierPath::bezierPathWithRect(view->bounds()));
    layer->setMasksToBounds(false);
    layer->setShadowColor(ui::Color::blackColor());
    layer->setShadowOffset(ui::Size{0, 0});
    layer->setShadowOpacity(0.2);
    layer->setShadowRadius(5.0);
}

}  // namespace UIViewControllerHXAppearance
