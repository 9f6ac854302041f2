/*
 * Implements a page control that lays out one dot per page in a centred row and moves one page per
 * tap. Setters clamp their values where needed and ask for a redraw. dotSize picks either a
 * picture's size or the plain diameter. sizeForNumberOfPages and rectForPage build the layout from
 * it. Drawing and touch tracking both place dots through rectForPage, so they agree on where each
 * dot is.
 */
#include "UIKit/ImageDotPageControl.h"

#include <algorithm>

#include "Render/GraphicsContext.h"
#include "UIKit/Touch.h"

namespace ui {

ImageDotPageControl::ImageDotPageControl() : ImageDotPageControl(Rect()) {}

ImageDotPageControl::ImageDotPageControl(const Rect& frame) : Control(frame) {
    // Only the dots are filled, so the space between them shows what lies behind.
    setOpaque(false);
}

ImageDotPageControl::ImageDotPageControl(const Rect& frame, ImagePtr activeImage, ImagePtr inactiveImage)
    : ImageDotPageControl(frame) {
    style_ = ImageDotPageControlStyleThumbImages;
    activeImage_ = std::move(activeImage);
    inactiveImage_ = std::move(inactiveImage);
}

void ImageDotPageControl::setStyle(ImageDotPageControlStyle style) {
    style_ = style;
    setNeedsDisplay();
}

void ImageDotPageControl::setNumberOfPages(long pages) {
    numberOfPages_ = std::max(0L, pages);
    // The current page is pulled into range: page 5 with 3 pages becomes 2, and any page with 0
    // pages becomes 0.
    currentPage_ = std::clamp(currentPage_, 0L, std::max(0L, numberOfPages_ - 1));
    setNeedsDisplay();
}

void ImageDotPageControl::setCurrentPage(long page) {
    currentPage_ = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1));
    setNeedsDisplay();
}

void ImageDotPageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

void ImageDotPageControl::setIndicatorDiameter(double diameter) {
    diameter_ = std::max(0.0, diameter);
    setNeedsDisplay();
}

void ImageDotPageControl::setIndicatorSpace(double space) {
    space_ = std::max(0.0, space);
    setNeedsDisplay();
}

void ImageDotPageControl::setActiveImage(ImagePtr image) {
    activeImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageDotPageControl::setInactiveImage(ImagePtr image) {
    inactiveImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageDotPageControl::setOnColor(std::optional<Color> color) {
    onColor_ = std::move(color);
    setNeedsDisplay();
}

void ImageDotPageControl::setOffColor(std::optional<Color> color) {
    offColor_ = std::move(color);
    setNeedsDisplay();
}

Size ImageDotPageControl::dotSize(bool active) const {
    const ImagePtr& image = active ? activeImage_ : inactiveImage_;
    // The thumb style without the needed picture falls back to a plain dot of the diameter.
    if (style_ == ImageDotPageControlStyleThumbImages && image) return image->size();
    return Size{diameter_, diameter_};
}

Size ImageDotPageControl::sizeForNumberOfPages(long pages) const {
    if (pages <= 0) return Size{};
    double width = 0, height = 0;
    for (long i = 0; i < pages; ++i) {
        Size dot = dotSize(i == currentPage_);
        width += dot.width;
        height = std::max(height, dot.height);
    }
    // Example: 3 plain dots of diameter 4 with space 12 give 3×4 + 2×12 = 36 wide and 4 high.
    return Size{width + space_ * double(pages - 1), height};
}

Rect ImageDotPageControl::rectForPage(long index) const {
    Size all = sizeForNumberOfPages(numberOfPages_);
    Rect b = bounds();
    // Example: in bounds 100 wide with that 36-wide row, dot 0 starts at x 32 and dot 2 at 32 +
    // 2×(4 + 12) = 64.
    double x = b.origin.x + (b.size.width - all.width) / 2;
    for (long i = 0; i < index; ++i) x += dotSize(i == currentPage_).width + space_;
    Size dot = dotSize(index == currentPage_);
    return Rect(x, b.origin.y + (b.size.height - dot.height) / 2, dot.width, dot.height);
}

void ImageDotPageControl::endTrackingWithTouch(Touch* touch, Event* /*event*/) {
    if (!touch || !isTouchInside() || numberOfPages_ <= 0) return;
    // A touch left of the current dot's centre goes back a page, anywhere else forward; on page 0
    // a tap on the left gives -1, clamped to 0, so nothing changes and no action is sent.
    long page = currentPage_ + (touch->locationInView(this).x < rectForPage(currentPage_).midX() ? -1 : 1);
    page = std::clamp(page, 0L, numberOfPages_ - 1);
    if (page == currentPage_) return;
    setCurrentPage(page);
    sendActions(UIControlEventValueChanged, nullptr);
}

void ImageDotPageControl::drawRect(const Rect& /*rect*/) {
    auto context = GraphicsGetCurrentContext();
    // With hidesForSinglePage a single page draws nothing, though sizeThatFits still reserves room
    // for its dot.
    if (!context || numberOfPages_ <= 0 || (hidesForSinglePage_ && numberOfPages_ == 1)) return;
    for (long i = 0; i < numberOfPages_; ++i) {
        bool active = i == currentPage_;
        Rect dot = rectForPage(i);
        const ImagePtr& image = active ? activeImage_ : inactiveImage_;
        if (style_ == ImageDotPageControlStyleThumbImages && image) {
            image->drawInRect(dot);
            continue;
        }
        // Without colours set, the current dot is white and the others are white at quarter
        // opacity.
        Color color = active ? (onColor_ ? *onColor_ : Color::whiteColor())
                             : (offColor_ ? *offColor_ : Color::whiteColor().colorWithAlphaComponent(0.25));
        context->setFillColor(color);
        context->fillEllipseInRect(dot);
    }
}

Size ImageDotPageControl::sizeThatFits(const Size& /*size*/) const {
    // The proposed size is ignored; the answer is the row's own size.
    return sizeForNumberOfPages(numberOfPages_);
}

void ImageDotPageControl::dumpAttributes(ViewDumpAttributes& attributes) const {
    Control::dumpAttributes(attributes);
    // Adds text such as "page=1/3": the current index, then the page count.
    attributes.extra.push_back("page=" + std::to_string(currentPage_) + "/" + std::to_string(numberOfPages_));
}

}  // namespace ui
