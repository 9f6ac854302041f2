#pragma once
// HXPageControl: a page control that draws each dot as one of two pictures, radius x radius points: the
// active picture for the current page, the inactive one for the others. Main thread.

#include "Render/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/PageControl.h"

class HXPageControl : public ui::PageControl {
public:
    // Radius 5 and the feed's focus dots.
    explicit HXPageControl(const ui::Rect& frame = {});
    // The radius stays 0 until the caller sets it.
    HXPageControl(const ui::Rect& frame, ui::ImagePtr activeImage, ui::ImagePtr inactiveImage);
    std::string className() const override { return "HXPageControl"; }

    void setCurrentPage(long page) override;
    // Each dot (the control's subviews in order) shows its picture.
    void updateDots();
    // A dot's picture view: its first image view, or a new one covering it; the dot is radius x radius.
    std::shared_ptr<ui::ImageView> imageViewForSubview(const ui::ViewPtr& dot) const;

    long radius() const { return radius_; }
    void setRadius(long radius) { radius_ = radius; }
    const ui::ImagePtr& activeImage() const { return activeImage_; }
    const ui::ImagePtr& inactiveImage() const { return inactiveImage_; }

    void layoutSubviews() override;

private:
    ui::ImagePtr activeImage_;
    ui::ImagePtr inactiveImage_;
    long radius_ = 0;
};
