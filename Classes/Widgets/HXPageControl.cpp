/*
 * Draws the page control's dots as pictures. After the base sets a page or lays its dots out,
 * updateDots walks every subview in order and gives each one an image view sized radius by radius.
 * The dot at the current page index shows the active picture and the others show the inactive one.
 */
#include "Widgets/HXPageControl.h"

HXPageControl::HXPageControl(const ui::Rect& frame)
    : HXPageControl(frame, ui::Image::imageNamed("feed_focus_pagecontrol_active.png"),
                    ui::Image::imageNamed("feed_focus_pagecontrol_inactive.png")) {
    // This is set after delegation, so the three-argument constructor on its own keeps radius 0
    // and sizes dots 0 x 0.
    radius_ = 5;
}

HXPageControl::HXPageControl(const ui::Rect& frame, ui::ImagePtr activeImage, ui::ImagePtr inactiveImage)
    : ui::PageControl(frame),
      activeImage_(std::move(activeImage)),
      inactiveImage_(std::move(inactiveImage)) {}

void HXPageControl::setCurrentPage(long page) {
    ui::PageControl::setCurrentPage(page);
    updateDots();
}

void HXPageControl::layoutSubviews() {
    // The platform lays its dots out and colours them; the pictures go over them again.
    ui::PageControl::layoutSubviews();
    updateDots();
}

std::shared_ptr<ui::ImageView> HXPageControl::imageViewForSubview(const ui::ViewPtr& dot) const {
    // A dot that is itself an image view is used as is, without being resized.
    if (auto itself = std::dynamic_pointer_cast<ui::ImageView>(dot)) return itself;
    std::shared_ptr<ui::ImageView> picture;
    for (const auto& child : dot->subviews()) {
        picture = std::dynamic_pointer_cast<ui::ImageView>(child);
        if (picture) break;
    }
    // The radius is used as the side, so radius 5 makes a 5 x 5 dot; an existing picture keeps its
    // origin and only takes the new size.
    const double side = static_cast<double>(radius_);
    if (!picture) {
        picture = std::make_shared<ui::ImageView>(dot->bounds());
        dot->addSubview(picture);
    }
    dot->setBounds({0, 0, side, side});
    picture->setFrame({picture->frame().origin, {side, side}});
    return picture;
}

void HXPageControl::updateDots() {
    const auto dots = subviews();
    for (std::size_t i = 0; i < dots.size(); ++i) {
        imageViewForSubview(dots[i])->setImage(static_cast<long>(i) == currentPage() ? activeImage_
                                                                                     : inactiveImage_);
    }
}
