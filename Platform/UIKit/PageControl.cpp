/*
 * Keeps a page count, a current page and a displayed page, and mirrors them into one round subview
 * per page. Every setter clamps what it is given and calls updateDots, which grows or shrinks the
 * dot list, colours it by displayedPage_ and asks for layout; layoutSubviews then centres the row.
 * displayedPage_ trails currentPage_ only while display is deferred, until
 * updateCurrentPageDisplay or a new page count.
 */
#include "UIKit/PageControl.h"

#include <algorithm>

#include "UIKit/Touch.h"
#include "UIKit/ViewDump.h"

namespace ui {

namespace {
constexpr double kDotSize = 7;
constexpr double kDotPitch = 16;  // 7-point dots, 9 points apart
constexpr double kControlHeight = 37;
}  // namespace

PageControl::PageControl() : PageControl(Rect()) {}

PageControl::PageControl(const Rect& frame) : Control(frame) {
    setOpaque(false);
}

void PageControl::setNumberOfPages(long pages) {
    // Negative counts become 0. Example: 5 pages at page 4, set to 3, gives page 2.
    numberOfPages_ = std::max(0L, pages);
    if (currentPage_ >= numberOfPages_) currentPage_ = std::max(0L, numberOfPages_ - 1);
    displayedPage_ = currentPage_;
    updateDots();
}

void PageControl::setCurrentPage(long page) {
    // Example: with 3 pages, 7 becomes 2 and -1 becomes 0; with no pages the upper bound is max(0,
    // -1) = 0.
    currentPage_ = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1));
    if (!defersCurrentPageDisplay_) displayedPage_ = currentPage_;
    updateDots();
}

void PageControl::updateCurrentPageDisplay() {
    displayedPage_ = currentPage_;
    updateDots();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    updateDots();
}

void PageControl::setPageIndicatorTintColor(std::optional<Color> color) {
    pageTint_ = std::move(color);
    updateDots();
}

void PageControl::setCurrentPageIndicatorTintColor(std::optional<Color> color) {
    currentPageTint_ = std::move(color);
    updateDots();
}

Size PageControl::sizeForNumberOfPages(long pages) const {
    if (pages <= 0) return Size{0, kControlHeight};
    // Example: 3 pages give 16 * 2 + 7 = 39 points wide, 37 tall.
    return Size{kDotPitch * double(pages - 1) + kDotSize, kControlHeight};
}

void PageControl::updateDots() {
    // Dots are dropped and added at the back, so existing dots keep their views and any restyling.
    while (long(dots_.size()) > numberOfPages_) {
        dots_.back()->removeFromSuperview();
        dots_.pop_back();
    }
    while (long(dots_.size()) < numberOfPages_) {
        auto dot = View::create(Rect(0, 0, kDotSize, kDotSize));
        dot->layer()->setCornerRadius(kDotSize / 2);
        dot->setUserInteractionEnabled(false);
        dots_.push_back(dot);
        addSubview(dot);
    }
    // With the flag set, zero or one page hides every dot.
    bool hideAll = hidesForSinglePage_ && numberOfPages_ <= 1;
    Color current = currentPageTint_ ? *currentPageTint_ : Color::whiteColor();
    Color other = pageTint_ ? *pageTint_ : Color::whiteColor().colorWithAlphaComponent(0.2);
    for (long i = 0; i < long(dots_.size()); ++i) {
        dots_[std::size_t(i)]->setBackgroundColor(i == displayedPage_ ? current : other);
        dots_[std::size_t(i)]->setHidden(hideAll);
    }
    setNeedsLayout();
}

void PageControl::layoutSubviews() {
    Control::layoutSubviews();
    Size dots = sizeForNumberOfPages(numberOfPages_);
    Rect b = bounds();
    // Example: 100 points wide, 3 pages: the row starts at (100 - 39) / 2 = 30.5, so dot i is
    // centred at 34 + 16i.
    double x = b.origin.x + (b.size.width - dots.width) / 2;
    double y = b.origin.y + (b.size.height - kDotSize) / 2;
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        // A restyled dot keeps its own size, centred where the dot would be.
        dots_[i]->setCenter(Point{x + kDotPitch * double(i) + kDotSize / 2, y + kDotSize / 2});
    }
}

void PageControl::endTrackingWithTouch(Touch* touch, Event* /*event*/) {
    if (!touch || !isTouchInside() || numberOfPages_ <= 0) return;
    // A tap left of the current dot goes back a page, right of it forward one.
    Size dots = sizeForNumberOfPages(numberOfPages_);
    // The current dot's centre, worked out as in layoutSubviews; a tap exactly on it counts as
    // forward.
    double currentX =
        (bounds().size.width - dots.width) / 2 + kDotPitch * double(currentPage_) + kDotSize / 2;
    long page = currentPage_ + (touch->locationInView(this).x < currentX ? -1 : 1);
    // At either end the step clamps back onto the current page and the method returns without
    // sending an action.
    page = std::clamp(page, 0L, numberOfPages_ - 1);
    if (page == currentPage_) return;
    setCurrentPage(page);
    sendActions(UIControlEventValueChanged, nullptr);
}

Size PageControl::sizeThatFits(const Size& /*size*/) const {
    return sizeForNumberOfPages(numberOfPages_);
}

void PageControl::dumpAttributes(ViewDumpAttributes& attributes) const {
    Control::dumpAttributes(attributes);
    // Example: page 2 of 5 dumps "page=2/5".
    attributes.extra.push_back("page=" + std::to_string(currentPage_) + "/" + std::to_string(numberOfPages_));
}

}  // namespace ui
