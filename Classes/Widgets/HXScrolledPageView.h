#pragma once
// HXScrolledPageView: a horizontal row of full-size pages, each the view of a view controller its data source
// gives on demand. The page shown is made at once, its two neighbours on the next run-loop turn; slots of
// pages not made yet are empty. A one-point gap separates neighbouring pages while they slide. Main thread.

#include <memory>
#include <vector>

#include "UIKit/ScrollView.h"
#include "UIKit/View.h"
#include "UIKit/ViewController.h"
#include "Widgets/HXPageGapView.h"
#include "Widgets/HXScrollView.h"

class HXScrolledPageView;

class HXScrolledPageViewDataSource {
public:
    virtual ~HXScrolledPageViewDataSource() = default;
    virtual long numberOfPages() = 0;
    virtual std::shared_ptr<ui::ViewController> viewControllerForPageIndex(long index) = 0;
    // Told after a page's view was added.
    virtual void viewControllerLoadSuccessAtPageIndex(long /*index*/) {}
};

// Every call is optional.
class HXScrolledPageViewDelegate {
public:
    virtual ~HXScrolledPageViewDelegate() = default;
    virtual void scrollViewDidScroll(ui::ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDecelerating(ui::ScrollView& /*scrollView*/) {}
    // The user's drag brought another page.
    virtual void didScrollToPage(long /*index*/) {}
};

class HXScrolledPageView : public ui::View, public ui::ScrollViewDelegate {
public:
    explicit HXScrolledPageView(const ui::Rect& frame);
    ~HXScrolledPageView() override;
    std::string className() const override { return "HXScrolledPageView"; }

    // Another data source resets every page to firstPageIndex; none, or the same one, changes nothing.
    void setDataSource(const std::shared_ptr<HXScrolledPageViewDataSource>& dataSource);
    std::shared_ptr<HXScrolledPageViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<HXScrolledPageViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<HXScrolledPageViewDelegate> delegate() const { return delegate_.lock(); }

    // All: every slot emptied and firstPageIndex shown; otherwise the index when it is a page.
    void resetPages(bool all, long toPageIndex);
    // Builds the scroll view again, keeping the pages made.
    void reloadData();
    // Empties the controller's slot (its view leaves the container).
    void releasePage(const std::shared_ptr<ui::ViewController>& controller);
    // Neighbours are made again after each page change, and the current ones now.
    void enablePreloadSiblings();
    void goToPageAtIndex(long index, bool animated);
    void goToNextAnimated(bool animated);
    void goToPreAnimated(bool animated);
    void goToPageController(const std::shared_ptr<ui::ViewController>& controller, bool animated);
    // The page nearest to the offset.
    long getCurrentPageIndex() const;
    ui::Point contentOffset() const;

    const std::shared_ptr<HXScrollView>& scrollView() const { return scrollView_; }
    // One slot per page: its controller, or none while not made.
    const std::vector<std::shared_ptr<ui::ViewController>>& pageViewControllers() const { return slots_; }
    const std::vector<std::shared_ptr<HXPageGapView>>& gapViews() const { return gapViews_; }
    long firstPageIndex() const { return firstPageIndex_; }
    void setFirstPageIndex(long index) { firstPageIndex_ = index; }
    long currentPageIndex() const { return currentPageIndex_; }
    void setCurrentPageIndex(long index) { currentPageIndex_ = index; }
    bool shouldPreLoadSiblings() const { return shouldPreLoadSiblings_; }
    void setShouldPreLoadSiblings(bool preload) { shouldPreLoadSiblings_ = preload; }
    ui::Rect scrollRect() const { return scrollRect_; }
    // Where page p lies in the scroll view.
    ui::Rect getFrameForPageAtIndex(long index) const;

    void layoutSubviews() override;

    // --- The scroll view's delegate
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

private:
    void initScrollRect();
    void loadScrollView();
    void loadGaps();
    void loadPages();
    void loadPagesAtIndex(long index);
    void loadPageAtIndex(long index);
    void loadPageAtIndexIfNotLoaded(long index);
    void confingPage(ui::ViewController& controller, long index);
    void adjustPageView();
    void adjustScrollView2RightState();
    void delayPreLoadSibling();
    void preloadSibling();
    void cancelPreLoad();
    void scrollingCameToRest(ui::ScrollView& scrollView);
    long pageNearestToOffset() const;
    long slotCount() const { return static_cast<long>(slots_.size()); }

    std::shared_ptr<HXScrollView> scrollView_;
    std::vector<std::shared_ptr<ui::ViewController>> slots_;
    std::vector<std::shared_ptr<HXPageGapView>> gapViews_;
    long firstPageIndex_ = 0;
    double gapWith_ = 1.0;
    ui::Rect scrollRect_;
    bool changePageInner_ = false;
    bool shouldPreLoadSiblings_ = true;
    long currentPageIndex_ = 0;
    std::weak_ptr<HXScrolledPageViewDataSource> dataSource_;
    std::weak_ptr<HXScrolledPageViewDelegate> delegate_;
};
