#include "Content/CellDrawing.h"

#include <cmath>

#include "Render/GraphicsContext.h"
#include "UIKit/Screen.h"

namespace {

double screenScale() {
    const double scale = ui::Screen::mainScreen().scale();
    return scale > 0 ? scale : 1;
}

}  // namespace

bool CellDrawingCache::valid(const ui::Rect& bounds) const {
    return picture_ && size_ == bounds.size && scale_ == screenScale();
}

bool CellDrawingCache::begin(const ui::Rect& bounds) {
    if (!(bounds.size.width > 0) || !(bounds.size.height > 0)) return false;
    ui::GraphicsBeginImageContextWithOptions(bounds.size, false, screenScale());
    auto context = ui::GraphicsGetCurrentContext();
    if (!context) return false;
    context->translateCTM(-bounds.origin.x, -bounds.origin.y);
    return true;
}

ui::ImagePtr CellDrawingCache::end() {
    ui::ImagePtr picture = ui::GraphicsGetImageFromCurrentImageContext();
    ui::GraphicsEndImageContext();
    return picture;
}

void CellDrawingCache::keep(const ui::Rect& bounds, ui::ImagePtr picture) {
    picture_ = std::move(picture);
    size_ = bounds.size;
    scale_ = screenScale();
}

void CellDrawingCache::lay(const ui::Rect& bounds) const {
    if (picture_) picture_->drawInRect(ui::Rect(bounds.origin, picture_->size()));
}

// --- CellLabel

CellLabel::Look CellLabel::currentLook() const {
    Look look;
    look.font = font();
    look.color = currentTextColor();
    look.lines = numberOfLines();
    look.lineBreakMode = lineBreakMode();
    look.alignment = textAlignment();
    look.shadowColor = shadowColor();
    look.shadowOffset = shadowOffset();
    return look;
}

void CellLabel::drawRect(const ui::Rect& rect) {
    // A plain label draws its text as it stands; a reference, so no frame copies it.
    const std::string& shown = text();
    if (shown.empty()) return;
    Look look = currentLook();
    if (!(look == look_) || shown != text_) {
        look_ = std::move(look);
        text_ = shown;
        drawing_.invalidate();
    }
    drawing_.draw(bounds(), [&] { ui::Label::drawRect(rect); });
}

// --- CellImageView

void CellImageView::drawRect(const ui::Rect& rect) {
    const ui::ImagePtr image = displayedImage();
    if (!image) return;
    if (image_.lock() != image || contentMode() != contentMode_ || adjustment() != adjustment_) {
        image_ = image;
        contentMode_ = contentMode();
        adjustment_ = adjustment();
        drawing_.invalidate();
    }
    drawing_.draw(bounds(), [&] { ui::ImageView::drawRect(rect); });
}
