#pragma once
// HXActivityIndicatorItem: one blade of the activity ring, a short bar at the top of a view whose lower edge
// middle lies on the ring's centre, so turning the view about that point places the blade on the ring.
// Main thread.

#include "Render/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/View.h"

class HXActivityIndicatorItem : public ui::View {
public:
    // Image (none: a plain dark bar), blade width and length, and the distance of its middle from the centre.
    HXActivityIndicatorItem(ui::ImagePtr image, double indicatorWidth, double indicatorHeight,
                            double indicatorRadius);
    std::string className() const override { return "HXActivityIndicatorItem"; }

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

private:
    std::shared_ptr<ui::ImageView> imageView_;
};

using HXActivityIndicatorItemPtr = std::shared_ptr<HXActivityIndicatorItem>;
