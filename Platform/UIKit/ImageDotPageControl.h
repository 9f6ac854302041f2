#pragma once
// A page control that draws its dots as two given pictures — one for the current page, one for the others —
// or, in the plain style, as round dots of a diameter. Dots are `indicatorSpace` apart and centred in the
// bounds. The stand-in for a page-control component the phone app bundled. Main thread.

#include <optional>

#include "Render/Image.h"
#include "UIKit/Control.h"

namespace ui {

enum ImageDotPageControlStyle : long {
    ImageDotPageControlStyleDots = 0,        // filled round dots in the on and off colours
    ImageDotPageControlStyleThumbImages = 1  // the current and other pages' pictures
};

class ImageDotPageControl : public Control {
public:
    ImageDotPageControl();
    explicit ImageDotPageControl(const Rect& frame);
    ImageDotPageControl(const Rect& frame, ImagePtr activeImage, ImagePtr inactiveImage);
    std::string className() const override { return "ImageDotPageControl"; }

    ImageDotPageControlStyle style() const { return style_; }
    void setStyle(ImageDotPageControlStyle style);
    long numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(long pages);
    long currentPage() const { return currentPage_; }
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    // The dot size in the plain style (and the least room a picture gets).
    double indicatorDiameter() const { return diameter_; }
    void setIndicatorDiameter(double diameter);
    double indicatorSpace() const { return space_; }
    void setIndicatorSpace(double space);
    const ImagePtr& activeImage() const { return activeImage_; }
    void setActiveImage(ImagePtr image);
    const ImagePtr& inactiveImage() const { return inactiveImage_; }
    void setInactiveImage(ImagePtr image);
    std::optional<Color> onColor() const { return onColor_; }
    void setOnColor(std::optional<Color> color);
    std::optional<Color> offColor() const { return offColor_; }
    void setOffColor(std::optional<Color> color);

    // Where dot `index` is drawn.
    Rect rectForPage(long index) const;
    Size sizeForNumberOfPages(long pages) const;

    void endTrackingWithTouch(Touch* touch, Event* event) override;
    void drawRect(const Rect& rect) override;
    Size sizeThatFits(const Size& size) const override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

private:
    Size dotSize(bool active) const;

    ImageDotPageControlStyle style_ = ImageDotPageControlStyleDots;
    long numberOfPages_ = 0;
    long currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    double diameter_ = 4;
    double space_ = 12;
    ImagePtr activeImage_;
    ImagePtr inactiveImage_;
    std::optional<Color> onColor_;
    std::optional<Color> offColor_;
};

}  // namespace ui
