#pragma once
// UIViewController(HXAppearance): the shadow a screen casts while it slides over the one below. The path is
// the view's bounds at the time of the call, given explicitly so nothing has to be worked out from the
// layer's contents.

#include <memory>

namespace ui {
class ViewController;
}

namespace UIViewControllerHXAppearance {

// Shadow black, opacity 0.2, radius 5, offset (0, 0), on every side; masks-to-bounds off.
void addShadowForController(ui::ViewController& receiver,
                            const std::shared_ptr<ui::ViewController>& controller);

}  // namespace UIViewControllerHXAppearance
