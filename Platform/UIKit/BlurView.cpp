/*
 * Fills its bounds with its tint, or a light grey-white when none is set, at a reduced alpha, and
 * draws nothing else.
 */
#include "UIKit/BlurView.h"

#include "Render/GraphicsContext.h"

namespace ui {

BlurView::BlurView() : BlurView(Rect()) {}

BlurView::BlurView(const Rect& frame) : View(frame) {
    setOpaque(false);
    setBackgroundColor(Color::clearColor());
}

void BlurView::setBlurTintColor(std::optional<Color> color) {
    tint_ = std::move(color);
    setNeedsDisplay();
}

void BlurView::drawRect(const Rect& /*rect*/) {
    auto context = GraphicsGetCurrentContext();
    if (!context) return;
    Color tint = tint_ ? *tint_ : Color(0.97, 0.97, 0.97, 1);
    // For example, a tint with alpha 0.5 fills at 0.425.
    context->setFillColor(tint.colorWithAlphaComponent(tint.alpha() * kTintOpacity));
    context->fillRect(bounds());
}

}  // namespace ui
