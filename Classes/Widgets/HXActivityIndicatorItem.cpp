/*
 * Builds a blade view w wide and h / 2 + r tall, with a w by h image view at its top; both layers
 * get the same glow. An image is made stretchable from its middle so it fills any blade size.
 */
#include "Widgets/HXActivityIndicatorItem.h"

#include "Utility/UIColorHelper.h"

namespace {

// A soft white glow under the blade.
void glow(ui::Layer& layer) {
    layer.setShadowOffset({0, 2});
    layer.setShadowRadius(3);
    layer.setShadowColor(ui::Color::whiteColor());
    layer.setShadowOpacity(1);
    layer.setShouldRasterize(true);
    layer.setMasksToBounds(true);
}

}  // namespace

HXActivityIndicatorItem::HXActivityIndicatorItem(ui::ImagePtr image, double w, double h, double r)
    : ui::View(ui::Rect{0, 0, w, h / 2 + r}) {
    glow(*layer());
    if (image) {
        const ui::Size size = image->size();
        image =
            image->stretchableImage(static_cast<long>(size.width / 2), static_cast<long>(size.height / 2));
    }
    // With the ring's defaults (2, 5, 10) the view is 2 x 12.5 and the bar fills its top 5 points.
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, h});
    imageView_->setImage(image);
    imageView_->setBackgroundColor(UIColorHelper::colorWithHex(0x1f1f1f));
    glow(*imageView_->layer());
    addSubview(imageView_);
}
