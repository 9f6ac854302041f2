#pragma once
// ui::PageControl: a row of dots, one per page, the current one brighter. The dots are subviews (7 x 7
// points, 9 apart, centred), so an app may restyle them. A tap on either side of the current dot moves one
// page that way and sends value changed. Main thread.

#include <optional>

#include "UIKit/Control.h"

namespace ui {

class PageControl : public Control {
public:
    PageControl();
    explicit PageControl(const Rect& frame);
    std::string className() const override { return "UIPageControl"; }

    long numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(long pages);
    // Clamped into the pages. No action is sent.
    long currentPage() const { return currentPage_; }
    virtual void setCurrentPage(long page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    bool defersCurrentPageDisplay() const { return defersCurrentPageDisplay_; }
    void setDefersCurrentPageDisplay(bool defers) { defersCurrentPageDisplay_ = defers; }
    void updateCurrentPageDisplay();
    std::optional<Color> pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(std::optional<Color> color);
    std::optional<Color> currentPageIndicatorTintColor() const { return currentPageTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color);

    // The size the dots of `pages` pages take.
    Size sizeForNumberOfPages(long pages) const;

    void endTrackingWithTouch(Touch* touch, Event* event) override;
    void layoutSubviews() override;
    Size sizeThatFits(const Size& size) const override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

protected:
    // Makes or drops dot views to match the page count and colours them by the displayed page.
    void updateDots();

private:
    long numberOfPages_ = 0;
    long currentPage_ = 0;
    long displayedPage_ = 0;
    bool hidesForSinglePage_ = false;
    bool defersCurrentPageDisplay_ = false;
    std::optional<Color> pageTint_;
    std::optional<Color> currentPageTint_;
    std::vector<ViewPtr> dots_;
};

}  // namespace ui
