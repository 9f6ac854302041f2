#include "Utility/UIImageHilight.h"

#include "Render/GraphicsContext.h"

namespace UIImageHilight {

ui::ImagePtr colorizeImage(const ui::ImagePtr& receiver, const ui::ImagePtr& image, const ui::Color& color) {
    if (!receiver || !image) return nullptr;
    const ui::Size size = image->size();
    const ui::Rect area(ui::PointZero, size);
    ui::GraphicsBeginImageContextWithOptions(size, false, 1.0);
    if (auto context = ui::GraphicsGetCurrentContext()) {
        // Masks land with their first row at the bottom of the rectangle; flipping first keeps the shape
        // upright.
        context->scaleCTM(1, -1);
        context->translateCTM(0, -size.height);
        context->clipToMask(area, *image);
        context->setFillColor(color);
        context->fillRect(area);
    }
    ui::ImagePtr result = ui::GraphicsGetImageFromCurrentImageContext();
    ui::GraphicsEndImageContext();
    return result;
}

ui::ImagePtr defaultHilightImage(const ui::ImagePtr& receiver) {
    return colorizeImage(receiver, receiver, ui::Color(248 / 255.0, 76 / 255.0, 75 / 255.0, 1.0));
}

}  // namespace UIImageHilight
