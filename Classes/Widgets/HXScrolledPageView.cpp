/*
 * Lays pages side by side in a paging scroll view whose frame is widened to the left by the gap,
 * so one page step is a page plus a gap. The slots hold one controller per data-source page and
 * are sized only by resetPages (reached from setDataSource), so nothing shows before it runs.
 * loadScrollView sizes the content and offset; loadPagesAtIndex then fills the slot under the
 * offset and schedules its neighbours through a cancellable delayed perform. The scroll callbacks
 * mark user drags in changePageInner_, so only drag-driven page changes reach the delegate, and
 * when motion stops the pages load and a rest between two pages is snapped.
 */
#include "Widgets/HXScrolledPageView.h"

#include <cmath>

#include "Foundation/BindWeak.h"
#include "Foundation/RunLoop.h"

namespace {

// Names the delayed preload, so cancelPreLoad can find and cancel the pending request by the same
// selector.
constexpr const char* kPreloadSelector = "preloadSibling";

}  // namespace

HXScrolledPageView::HXScrolledPageView(const ui::Rect& frame) : ui::View(frame) {
    setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth | ui::UIViewAutoresizingFlexibleHeight);
    setClipsToBounds(true);
}

HXScrolledPageView::~HXScrolledPageView() {
    // Detaches itself as the scroll view's delegate, so a scroll view still held elsewhere
    // (scrollView() hands it out) stops calling back into this view.
    delegate_.reset();
    if (scrollView_) scrollView_->setDelegate({});
}

void HXScrolledPageView::setDataSource(const std::shared_ptr<HXScrolledPageViewDataSource>& dataSource) {
    // Compared through the locked weak pointer: once the old source has died it locks to null, so
    // any new live source differs from it and causes a reset.
    if (!dataSource || dataSource == dataSource_.lock()) return;
    dataSource_ = dataSource;
    resetPages(true, firstPageIndex_);
}

void HXScrolledPageView::initScrollRect() {
    // With bounds 320 wide at x 0 and a gap of 1, scrollRect_ is x -1 and width 321, so the scroll
    // view pages by 321.
    const ui::Rect b = bounds();
    // Widened by the gap to the left, so paging moves by a page and a gap.
    scrollRect_ = {b.origin.x - gapWith_, b.origin.y, b.size.width + gapWith_, b.size.height};
}

ui::Rect HXScrolledPageView::getFrameForPageAtIndex(long index) const {
    // With a pitch of 321 and a gap of 1, page 2 starts at 643 and is 320 wide; at offset 642 it
    // fills the visible bounds exactly, and the strip from 642 to 643 is hidden behind x -1.
    const double pitch = scrollRect_.size.width;
    return {pitch * static_cast<double>(index) + gapWith_, scrollRect_.origin.y, pitch - gapWith_,
            scrollRect_.size.height};
}

void HXScrolledPageView::resetPages(bool all, long toPageIndex) {
    auto dataSource = dataSource_.lock();
    const long pages = dataSource ? dataSource->numberOfPages() : 0;
    // A target index is taken only when it names a page; with all set, or with the current index
    // past the page count, the first page index wins.
    if (!all && currentPageIndex_ <= pages && toPageIndex >= 0 && toPageIndex < pages)
        currentPageIndex_ = toPageIndex;
    if (all || currentPageIndex_ > pages) currentPageIndex_ = firstPageIndex_;

    // The old page views leave before the slots are replaced by one empty slot per page.
    for (const auto& controller : slots_)
        if (controller && controller->isViewLoaded()) controller->view()->removeFromSuperview();
    const long count = dataSource ? dataSource->numberOfPages() : 0;
    // A negative page count gives no slots.
    slots_.assign(static_cast<std::size_t>(std::max(count, 0L)), nullptr);
    // The scroll view is discarded, so loadScrollView builds a new one whose gaps match the new
    // slot count.
    if (scrollView_) {
        scrollView_->setDelegate({});
        scrollView_->removeFromSuperview();
        scrollView_.reset();
    }
    // The old gaps went away with the old scroll view.
    gapViews_.clear();
    loadScrollView();
}

void HXScrolledPageView::reloadData() {
    // Keeps the existing scroll view and slots; only the frame, content size, offset and the page
    // under the offset are refreshed.
    loadScrollView();
}

void HXScrolledPageView::loadGaps() {
    for (const auto& gap : gapViews_) gap->removeFromSuperview();
    gapViews_.clear();
    // One more than the slots: a gap on each side of every page.
    for (long i = 0; i <= slotCount(); ++i) {
        // Gap i covers x from pitch·i to pitch·i + gap, the strip just left of page i's frame:
        // with a pitch of 321, gap 2 spans 642 to 643.
        auto gap = std::make_shared<HXPageGapView>(
            ui::Rect{scrollRect_.size.width * static_cast<double>(i), 0, gapWith_, scrollRect_.size.height});
        scrollView_->addSubview(gap);
        gapViews_.push_back(std::move(gap));
    }
}

void HXScrolledPageView::loadScrollView() {
    // The gap is set back to one point before the scroll rect is derived from it.
    gapWith_ = 1.0;
    initScrollRect();
    // Configuration and gaps are made only with a new scroll view, so the gap count follows the
    // slot count of that moment.
    if (!scrollView_) {
        scrollView_ = std::make_shared<HXScrollView>(scrollRect_);
        scrollView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleHeight);
        scrollView_->setClipsToBounds(true);
        scrollView_->setPagingEnabled(true);
        scrollView_->setShowsHorizontalScrollIndicator(false);
        scrollView_->setShowsVerticalScrollIndicator(false);
        scrollView_->setBounces(true);
        scrollView_->setDelegate(sharedAs<HXScrolledPageView>());
        scrollView_->setBackgroundColor(ui::Color::clearColor());
        // The container never takes the status-bar tap from the lists on its pages.
        scrollView_->setScrollsToTop(false);
        loadGaps();
    }
    scrollView_->setFrame(scrollRect_);
    // Added again after resetPages detached it, or on the first build.
    if (scrollView_->superview().get() != this) addSubview(scrollView_);
    const double width = scrollView_->bounds().size.width;
    const long pages = slotCount();
    // Content is one pitch per slot: 5 slots at a width of 321 give 1605.
    scrollView_->setContentSize({width * static_cast<double>(pages), scrollView_->bounds().size.height});
    // The offset moves only for a current index from firstPageIndex_ up to the last slot;
    // otherwise the old offset stays and loadPages picks the page it shows.
    if (firstPageIndex_ <= currentPageIndex_ && currentPageIndex_ < pages)
        scrollView_->setContentOffset({static_cast<double>(currentPageIndex_) * width, 0});
    loadPages();
}

long HXScrolledPageView::pageNearestToOffset() const {
    if (!scrollView_) return 0;
    const double width = scrollView_->bounds().size.width;
    // Before layout a zero width would divide by zero, so page 0 is reported.
    if (width <= 0) return 0;
    // Rounds the offset to the nearest page, ties going up. With a width of 321, offset 480 gives
    // floor(319.5/321) + 1 = 1, and offset 160 gives floor(-0.5/321) + 1 = 0.
    return static_cast<long>(std::floor((scrollView_->contentOffset().x - width / 2) / width)) + 1;
}

long HXScrolledPageView::getCurrentPageIndex() const {
    return pageNearestToOffset();
}

ui::Point HXScrolledPageView::contentOffset() const {
    return scrollView_ ? scrollView_->contentOffset() : ui::Point{};
}

void HXScrolledPageView::loadPages() {
    loadPagesAtIndex(pageNearestToOffset());
}

void HXScrolledPageView::loadPagesAtIndex(long index) {
    loadPageAtIndex(index);
    delayPreLoadSibling();
    // Only a change made while changePageInner_ marks a user drag is reported; jumps made by code
    // update the index silently.
    if (changePageInner_ && index != currentPageIndex_)
        if (auto delegate = delegate_.lock()) delegate->didScrollToPage(index);
    // Set after the check, so the comparison above sees the page shown before.
    currentPageIndex_ = index;
}

void HXScrolledPageView::confingPage(ui::ViewController& controller, long index) {
    auto view = controller.view();
    view->setFrame(getFrameForPageAtIndex(index));
    view->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth | ui::UIViewAutoresizingFlexibleHeight);
}

void HXScrolledPageView::loadPageAtIndex(long index) {
    // Out-of-range indices are ignored, including -1 and the count, which preloading asks for at
    // either end.
    if (index < 0 || index >= slotCount() || !scrollView_) return;
    auto dataSource = dataSource_.lock();
    if (!dataSource) return;
    // The data source is asked on every call, even for a filled slot; if it returns the same
    // controller, the slot is kept.
    std::shared_ptr<ui::ViewController> answer = dataSource->viewControllerForPageIndex(index);
    auto& slot = slots_[static_cast<std::size_t>(index)];
    if (slot != answer) {
        // Another controller for a made page: the old one's view leaves.
        if (slot && slot->isViewLoaded()) slot->view()->removeFromSuperview();
        slot = answer;
    }
    if (!slot) return;
    auto view = slot->view();
    // A view already in the scroll view is left alone, so viewControllerLoadSuccessAtPageIndex
    // fires only when the view is newly added.
    if (view->superview() != scrollView_) {
        confingPage(*slot, index);
        scrollView_->addSubview(view);
        dataSource->viewControllerLoadSuccessAtPageIndex(index);
    }
}

void HXScrolledPageView::loadPageAtIndexIfNotLoaded(long index) {
    // Filled slots are skipped, so the data source is not asked again for them.
    if (index >= 0 && index < slotCount() && !slots_[static_cast<std::size_t>(index)]) loadPageAtIndex(index);
}

void HXScrolledPageView::releasePage(const std::shared_ptr<ui::ViewController>& controller) {
    if (!controller) return;
    // Every slot holding the controller is cleared, in case it was handed out for more than one
    // index.
    for (auto& slot : slots_) {
        if (slot != controller) continue;
        if (slot->isViewLoaded()) slot->view()->removeFromSuperview();
        slot.reset();
    }
}

void HXScrolledPageView::cancelPreLoad() {
    ns::cancelPreviousPerformRequests(this, kPreloadSelector, ns::Value());
}

void HXScrolledPageView::delayPreLoadSibling() {
    // A run of page changes leaves one pending preload.
    cancelPreLoad();
    // The work is bound through a weak pointer; the zero delay runs it on a later run-loop turn,
    // after the current page has been added.
    std::weak_ptr<HXScrolledPageView> weak = sharedAs<HXScrolledPageView>();
    ns::performAfter(sharedAs<HXScrolledPageView>(), kPreloadSelector, ns::Value(), 0.0,
                     ns::bindWeak(weak, &HXScrolledPageView::preloadSibling));
}

void HXScrolledPageView::preloadSibling() {
    if (!shouldPreLoadSiblings_) return;
    // Reads currentPageIndex_ when it runs, not when it was scheduled, so after several quick
    // changes only the last page's neighbours load.
    loadPageAtIndex(currentPageIndex_ + 1);
    loadPageAtIndex(currentPageIndex_ - 1);
}

void HXScrolledPageView::enablePreloadSiblings() {
    shouldPreLoadSiblings_ = true;
    // Unlike preloadSibling, this asks only for empty slots.
    loadPageAtIndexIfNotLoaded(currentPageIndex_);
    loadPageAtIndexIfNotLoaded(currentPageIndex_ + 1);
    loadPageAtIndexIfNotLoaded(currentPageIndex_ - 1);
}

void HXScrolledPageView::goToPageAtIndex(long index, bool animated) {
    // The current page, an out-of-range index or a missing scroll view leave everything unchanged.
    if (index == currentPageIndex_ || index < 0 || index >= slotCount() || !scrollView_) return;
    scrollView_->setContentOffset({static_cast<double>(index) * scrollRect_.size.width, 0}, animated);
    // Animated, the pages load when the scroll ends.
    if (!animated) loadPages();
}

void HXScrolledPageView::goToNextAnimated(bool animated) {
    goToPageAtIndex(currentPageIndex_ + 1, animated);
}

void HXScrolledPageView::goToPreAnimated(bool animated) {
    goToPageAtIndex(currentPageIndex_ - 1, animated);
}

void HXScrolledPageView::goToPageController(const std::shared_ptr<ui::ViewController>& controller,
                                            bool animated) {
    if (!controller) return;
    for (long i = 0; i < slotCount(); ++i)
        if (slots_[static_cast<std::size_t>(i)] == controller) return goToPageAtIndex(i, animated);
}

void HXScrolledPageView::adjustPageView() {
    const double x = scrollView_->contentOffset().x;
    const double pitch = scrollRect_.size.width;
    // A rest between two pages (an interrupted snap) is finished by hand.
    if (x > 0 && pitch > 0 && std::fmod(x, pitch) != 0) {
        const long page = pageNearestToOffset();
        scrollView_->setContentOffset({static_cast<double>(page) * pitch, scrollView_->contentOffset().y},
                                      true);
        currentPageIndex_ = page;
    }
}

void HXScrolledPageView::adjustScrollView2RightState() {
    // Left alone while a finger or momentum owns the offset; otherwise the offset is put back on
    // the current page without animation, for example after a resize changes the pitch.
    if (scrollView_->isDragging() || scrollView_->isDecelerating() || scrollView_->isTracking()) return;
    scrollView_->setContentOffset(
        {static_cast<double>(currentPageIndex_) * scrollRect_.size.width, scrollView_->contentOffset().y},
        false);
}

void HXScrolledPageView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (!scrollView_) return;
    // The bounds may have changed, so the rect, the scroll frame, the offset and every loaded page
    // frame are derived again from the new width.
    initScrollRect();
    scrollView_->setFrame(scrollRect_);
    adjustScrollView2RightState();
    for (long i = 0; i < slotCount(); ++i)
        if (const auto& controller = slots_[static_cast<std::size_t>(i)];
            controller && controller->isViewLoaded())
            controller->view()->setFrame(getFrameForPageAtIndex(i));
}

void HXScrolledPageView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (auto delegate = delegate_.lock()) delegate->scrollViewDidScroll(scrollView);
}

void HXScrolledPageView::scrollViewWillBeginDragging(ui::ScrollView& /*scrollView*/) {
    // Marks the coming page change as the user's, for the report in loadPagesAtIndex.
    changePageInner_ = true;
}

void HXScrolledPageView::scrollingCameToRest(ui::ScrollView& scrollView) {
    // Pages load before the flag drops, so a drag's page change is still reported; the snap then
    // corrects a rest between two pages.
    loadPages();
    changePageInner_ = false;
    adjustPageView();
    if (auto delegate = delegate_.lock()) delegate->scrollViewDidEndDecelerating(scrollView);
}

// The end of a fling's deceleration and the end of an animation started by code are handled the
// same way.
void HXScrolledPageView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    scrollingCameToRest(scrollView);
}

void HXScrolledPageView::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
    scrollingCameToRest(scrollView);
}
