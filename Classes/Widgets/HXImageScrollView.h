#pragma once
// HXImageScrollView: the focus-picture strip at the head of a list. One remote picture page per item in a
// horizontal pager that loops (from two items on, a copy of the last item before the first page and of the
// first item after the last), moves on by itself every 4 s (every 2 s once the user has swiped), shows the
// current item's title over the bottom of the picture with page dots under it, and reports a tap as the
// choice of the item shown. Until items are set it shows the placeholder picture.
//
// The automatic paging runs only while the carousel is in a window: it stops when the carousel leaves its
// window (or its host calls stopScrollTimer) and carries on when it comes back, so a host that makes a new
// carousel on every visit leaves no timer behind. The timer does not keep the carousel alive. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include "Foundation/ScheduledWork.h"
#include "Foundation/Timer.h"
#include "Model/HXImageScrollViewDelegate.h"
#include "UIKit/ImageDotPageControl.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/ScrollView.h"
#include "UIKit/View.h"
#include "Widgets/HXActivityImageView.h"
#include "Widgets/HXGestureScrollView.h"

inline constexpr const char* kHXImageScrollViewPlaceholder = "feed_placeholder_large";

class HXImageScrollView : public ui::View,
                          public HXImageScrolling,
                          public ui::ScrollViewDelegate,
                          public HXActivityImageViewDelegate {
public:
    // Only the placeholder picture (the first subview).
    HXImageScrollView();
    ~HXImageScrollView() override;
    std::string className() const override { return "HXImageScrollView"; }

    // initWithFrame:navigationHeight: for a carousel made in code.
    static std::shared_ptr<HXImageScrollView> create(const ui::Rect& frame, long navigationHeight);

    // --- HXImageScrolling
    void initWithFrame(const ui::Rect& frame, long navigationHeight) override;
    void setImageScrollViewDelegate(std::weak_ptr<HXImageScrollViewDelegate> delegate) override;
    // The pager, title strip, dots and tap recogniser, once.
    void layout() override;
    // An empty list changes nothing.
    void setAbstracts(const std::vector<AbstractPtr>& abstracts) override;
    // Blanks every page's picture and goes back to item 0; title, dots and position stay.
    void resetView() override;

    std::shared_ptr<HXImageScrollViewDelegate> imageScrollViewDelegate() const { return delegate_.lock(); }
    const std::vector<AbstractPtr>& abstracts() const { return abstracts_; }
    // The item shown, from 0.
    long currentIndex() const { return currentIndex_; }
    long navigationHeight() const { return navigationHeight_; }
    // The running auto-advance timer, if any; it stops when the carousel goes.
    ns::Timer* scrollTimer() const { return scrollTimer_.timer(); }
    // Stops the automatic paging until the items are set again.
    void stopScrollTimer();

    // The one-tap recogniser's action: reports the item shown.
    void tap();
    // Tells the delegate of item `index`; nothing for an index outside the items.
    void didSelectImageViewAtIndex(long index);
    // The timer's action: the next item.
    void autoScroll();

    // --- The pager
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    // --- Geometry: the picture area, page p's frame in the pager, the dots' frame for a count of items.
    static ui::Rect imageContentViewFrame();
    static ui::Rect imageViewFrame(long page);
    void setPageControlFrame(long count);

    const std::shared_ptr<HXGestureScrollView>& imageContentView() const { return imageContentView_; }
    const std::shared_ptr<ui::Label>& textContentView() const { return textContentView_; }
    const std::shared_ptr<ui::ImageView>& tempImageView() const { return tempImageView_; }
    const std::shared_ptr<ui::ImageDotPageControl>& pageControl() const { return pageControl_; }
    // The page views of the current items, in the order they were made.
    const std::vector<std::shared_ptr<HXActivityImageView>>& viewPool() const { return viewPool_; }

    void didMoveToWindow() override;

    static constexpr double kAutoScrollInterval = 4.0;
    static constexpr double kAutoScrollIntervalAfterSwipe = 2.0;
    static constexpr long kPageTagBase = 1000;

private:
    std::shared_ptr<HXImageScrollView> self();
    long itemCount() const { return static_cast<long>(abstracts_.size()); }
    double pageWidth() const;
    void addPage(long page, const AbstractPtr& item);
    void moveToPage(long page, bool animated);
    void showItem(long page);
    // Shows the item of the page, moving first from a copy's page to its item's.
    void showItemOnPage(long page);
    void startScrollTimer(double interval);

    std::vector<std::shared_ptr<HXActivityImageView>> viewPool_;
    std::shared_ptr<HXGestureScrollView> imageContentView_;
    std::shared_ptr<ui::Label> textContentView_;
    std::shared_ptr<ui::ImageView> tempImageView_;
    long navigationHeight_ = 0;
    bool viewDidLoad_ = false;
    std::shared_ptr<ui::ImageDotPageControl> pageControl_;
    std::vector<AbstractPtr> abstracts_;
    long currentIndex_ = 0;
    std::weak_ptr<HXImageScrollViewDelegate> delegate_;
    ns::ScheduledWork scrollTimer_;
    // The paging interval to carry on with when the carousel comes back into a window; none when stopped.
    std::optional<double> autoScrollInterval_;
};
