/*
 * Draws pictures of one colour by opening a non-opaque, scale-1 image context, filling its whole
 * rectangle and taking the image out before the context is ended.
 */
#include "Utility/UIImageColor.h"

#include "Render/GraphicsContext.h"

namespace UIImageColor {

ui::ImagePtr createImageWithColor(const ui::Color& color) {
    return createImageWithColor(color, ui::Size{1, 1});
}

ui::ImagePtr createImageWithColor(const ui::Color& color, const ui::Size& size) {
    ui::GraphicsBeginImageContextWithOptions(size, false, 1.0);
    const ui::Rect rect(ui::PointZero, size);
    // Without a current context nothing is filled, but the image is still taken and the context
    // still ended.
    if (auto context = ui::GraphicsGetCurrentContext()) {
        context->setFillColor(color);
        context->fillRect(rect);
    }
    ui::ImagePtr image = ui::GraphicsGetImageFromCurrentImageContext();
    ui::GraphicsEndImageContext();
    return image;
}

}  // namespace UIImageColor
