/*
 * Draws a single line from startPoint_ to endPoint_ in lineColor_ each time the view draws, and
 * skips it while no colour is set.
 */
#include "Widgets/HXLineView.h"

#include "Render/GraphicsContext.h"
#include "Utility/UIColorHelper.h"

HXLineView::HXLineView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(UIColorHelper::colorWithHex(0xe7e7e7));
}

void HXLineView::drawRect(const ui::Rect& /*rect*/) {
    if (lineColor_) drawLineFrom(startPoint_, endPoint_);
}

void HXLineView::drawLineFrom(const ui::Point& from, const ui::Point& to) {
    auto context = ui::GraphicsGetCurrentContext();
    if (!context || !lineColor_) return;
    // The stroke colour is set inside a saved state, so it does not carry over to later drawing in
    // the same context.
    context->saveGState();
    context->setStrokeColor(*lineColor_);
    context->moveToPoint(from.x, from.y);
    context->addLineToPoint(to.x, to.y);
    context->strokePath();
    context->restoreGState();
}
