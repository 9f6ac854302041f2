/*
 * Runs a looping picture carousel. layout makes the pager, title label, dots and tap recogniser
 * once. setAbstracts fills the pager with one page per item, plus copies at both ends from two
 * items on, and starts the timer. Paging from the timer and from swipes goes through
 * showItemOnPage, which jumps from a copy's page to its item's page. It then calls showItem, which
 * keeps currentIndex_, the title and the dots in step. didMoveToWindow stops and resumes the timer
 * as the carousel leaves and enters a window.
 */
#include "Widgets/HXImageScrollView.h"

#include <cmath>

#include "Foundation/BindWeak.h"
#include "Render/Image.h"
#include "UIKit/Screen.h"
#include "UIKit/TapGestureRecognizer.h"

namespace {

// Laid out for a 320-point-wide picture; the pager is 22 points taller than the picture.
constexpr double kPictureWidth = 320;
constexpr double kPictureHeight = 184;
const ui::Rect kPagerFrame{0, 0, 320, 206};
const ui::Rect kTitleFrame{15, 149, 290, 22};
// The title strip ends at y 171, where the dots begin, and the dots end at 184, the foot of the
// picture.
constexpr double kDotsY = 171;
constexpr double kDotsHeight = 13;
constexpr double kDotWidthPerItem = 13;
// This is half the picture width, so the dots are centred under a 320-point picture.
constexpr double kDotsCentreX = 160;

ui::ImagePtr placeholderImage() {
    return ui::Image::imageNamed(kHXImageScrollViewPlaceholder);
}

}  // namespace

HXImageScrollView::HXImageScrollView() {
    // The placeholder is made first, so the pager that layout adds later lies above it.
    tempImageView_ = std::make_shared<ui::ImageView>(imageContentViewFrame());
    tempImageView_->setBackgroundColor(ui::Color::whiteColor());
    tempImageView_->setImage(placeholderImage());
    addSubview(tempImageView_);
}

HXImageScrollView::~HXImageScrollView() = default;

// Built through make_shared because self(), which layout and addPage use, relies on
// shared_from_this.
std::shared_ptr<HXImageScrollView> HXImageScrollView::create(const ui::Rect& frame, long navigationHeight) {
    auto carousel = std::make_shared<HXImageScrollView>();
    carousel->initWithFrame(frame, navigationHeight);
    return carousel;
}

std::shared_ptr<HXImageScrollView> HXImageScrollView::self() {
    return std::static_pointer_cast<HXImageScrollView>(shared_from_this());
}

void HXImageScrollView::initWithFrame(const ui::Rect& frame, long navigationHeight) {
    setFrame(frame);
    navigationHeight_ = navigationHeight;
}

void HXImageScrollView::setImageScrollViewDelegate(std::weak_ptr<HXImageScrollViewDelegate> delegate) {
    delegate_ = std::move(delegate);
}

ui::Rect HXImageScrollView::imageContentViewFrame() {
    return {0, 0, kPictureWidth, kPictureHeight};
}

// Page 2 starts at x 640, and with two items or more page 0 holds the copy of the last item.
ui::Rect HXImageScrollView::imageViewFrame(long page) {
    return {static_cast<double>(page) * kPictureWidth, 0, kPictureWidth, kPictureHeight};
}

// Each dot takes thirteen points, centred on x 160, so five items give a 65-point frame from x
// 127.5; the y is kept.
void HXImageScrollView::setPageControlFrame(long count) {
    if (!pageControl_) return;
    const double width = kDotWidthPerItem * static_cast<double>(count);
    pageControl_->setFrame({kDotsCentreX - width / 2, pageControl_->frame().origin.y, width, kDotsHeight});
}

// Runs once and later calls stop at the flag; setAbstracts builds pages only after this has run.
void HXImageScrollView::layout() {
    if (viewDidLoad_) return;
    viewDidLoad_ = true;
    viewPool_.reserve(1);

    imageContentView_ = std::make_shared<HXGestureScrollView>(kPagerFrame);
    imageContentView_->setPagingEnabled(true);
    imageContentView_->setShowsHorizontalScrollIndicator(false);
    imageContentView_->setShowsVerticalScrollIndicator(false);
    // Keeps the pager from claiming the status-bar tap.
    imageContentView_->setScrollsToTop(false);
    imageContentView_->setDelegate(self());
    addSubview(imageContentView_);

    textContentView_ = std::make_shared<ui::Label>(kTitleFrame);
    textContentView_->setUserInteractionEnabled(false);
    textContentView_->setBackgroundColor(ui::Color::clearColor());
    textContentView_->setTextColor(ui::Color::whiteColor());
    textContentView_->setShadowColor(ui::Color::blackColor());
    textContentView_->setShadowOffset({0, 1});
    addSubview(textContentView_);

    // The dots start screen-wide, and setAbstracts narrows them through setPageControlFrame.
    pageControl_ = std::make_shared<ui::ImageDotPageControl>(
        ui::Rect{0, kDotsY, ui::Screen::mainScreen().bounds().size.width, kDotsHeight});
    pageControl_->setStyle(ui::ImageDotPageControlStyleThumbImages);
    pageControl_->setIndicatorDiameter(2);
    pageControl_->setIndicatorSpace(5);
    pageControl_->setCurrentPage(0);
    pageControl_->setInactiveImage(ui::Image::imageNamed("recommand_pagecontrol_inactive"));
    pageControl_->setActiveImage(ui::Image::imageNamed("recommand_pagecontrol_active"));
    pageControl_->setHidden(false);
    addSubview(pageControl_);

    std::weak_ptr<HXImageScrollView> weak = self();
    auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
    // The target is bound through a weak pointer, so the recogniser does not keep the carousel
    // alive.
    recognizer->addTarget({}, "tap", ns::bindWeak(weak, &HXImageScrollView::tap));
    addGestureRecognizer(recognizer);
}

double HXImageScrollView::pageWidth() const {
    return imageContentView_ ? imageContentView_->bounds().size.width : kPictureWidth;
}

void HXImageScrollView::addPage(long page, const AbstractPtr& item) {
    auto view = std::make_shared<HXActivityImageView>(imageViewFrame(page));
    view->setDelegate(std::static_pointer_cast<HXActivityImageViewDelegate>(self()));
    // Tags run from 1000 for page 0 up to 1000 + count + 1.
    view->setTag(kPageTagBase + page);
    imageContentView_->addSubview(view);
    viewPool_.push_back(view);
    const auto& url = item ? item->imageUrl() : std::nullopt;
    // An item without a picture address keeps its page's spinner running.
    if (url && !url->empty()) view->setImageWithUrl(url, placeholderImage());
}

void HXImageScrollView::setAbstracts(const std::vector<AbstractPtr>& abstracts) {
    if (abstracts.empty()) return;
    abstracts_ = abstracts;
    // The earlier pages are read by nothing any more; they leave the pager with their pending loads.
    for (const auto& view : viewPool_) view->removeFromSuperview();
    viewPool_.clear();
    currentIndex_ = 0;
    // Before layout, the items are kept and the pool emptied, but no pages, title or dots are set.
    if (!imageContentView_) return;

    const long count = itemCount();
    // Three items make five pages: at width 320 the content is 1600 wide and starts at 320, which
    // is page 1 and item 0. One item makes a single page at 0.
    const long pages = count >= 2 ? count + 2 : 1;
    const double width = pageWidth();
    imageContentView_->setContentSize(
        {width * static_cast<double>(pages), imageContentView_->bounds().size.height});
    imageContentView_->setContentOffset({count >= 2 ? width : 0, 0});
    // With three items the pool holds pages 4 (item 0), 1, 2, 0 (item 2) and 3, in that order.
    for (long i = 0; i < count; ++i) {
        if (count >= 2 && i == 0) addPage(count + 1, abstracts_[0]);
        if (count >= 2 && i == count - 1) addPage(0, abstracts_[count - 1]);
        addPage(count >= 2 ? i + 1 : 0, abstracts_[i]);
    }

    textContentView_->setText(abstracts_[0] ? abstracts_[0]->title().value_or("") : "");
    pageControl_->setNumberOfPages(count);
    pageControl_->setCurrentPage(0);
    setPageControlFrame(count);

    // The old timer is dropped before a new one starts, and a single item gets neither a timer nor
    // an interval to resume.
    scrollTimer_.reset();
    autoScrollInterval_.reset();
    if (count >= 2) startScrollTimer(kAutoScrollInterval);
}

void HXImageScrollView::resetView() {
    if (imageContentView_) {
        for (const auto& subview : imageContentView_->subviews())
            if (auto page = std::dynamic_pointer_cast<ui::ImageView>(subview)) page->setImage(nullptr);
    }
    currentIndex_ = 0;
}

void HXImageScrollView::moveToPage(long page, bool animated) {
    imageContentView_->setContentOffset({static_cast<double>(page) * pageWidth(), 0}, animated);
}

// Page p inside the row shows item p - 1, and callers pass 1 to count.
void HXImageScrollView::showItem(long page) {
    currentIndex_ = page - 1;
    moveToPage(page, true);
    const AbstractPtr& item = abstracts_[currentIndex_];
    textContentView_->setText(item ? item->title().value_or("") : "");
    pageControl_->setCurrentPage(currentIndex_);
}

void HXImageScrollView::autoScroll() {
    const long count = itemCount();
    if (!imageContentView_ || count < 2) return;
    // No step is taken while the finger is on the pager or while it is still gliding.
    if (imageContentView_->isDragging() || imageContentView_->isDecelerating()) return;
    // From the last item the first shows at once, without a slide.
    showItemOnPage(static_cast<long>(std::floor(imageContentView_->contentOffset().x / pageWidth())) + 1);
}

// With three items, page 4 snaps to offset 320 and shows item 0, and page 0 snaps to 960 and shows
// item 2. Pages beyond 0 to 4 change nothing.
void HXImageScrollView::showItemOnPage(long page) {
    const long count = itemCount();
    // A copy's page stands for its item's: go there without animation. The copies look like the items
    // they stand for, so the jump back into the row does not show.
    if (page == count + 1) {
        moveToPage(1, false);
        page = 1;
    } else if (page == 0) {
        moveToPage(count, false);
        page = count;
    }
    if (page >= 1 && page <= count) showItem(page);
}

void HXImageScrollView::scrollViewWillBeginDragging(ui::ScrollView& /*scrollView*/) {
    stopScrollTimer();
}

void HXImageScrollView::scrollViewDidEndDecelerating(ui::ScrollView& /*scrollView*/) {
    const long count = itemCount();
    if (!imageContentView_ || count < 2) return;
    // Takes the page under the offset itself: at 1280 with width 320 that is page 4, the copy of
    // item 0.
    showItemOnPage(static_cast<long>(std::floor(imageContentView_->contentOffset().x / pageWidth())));
    scrollTimer_.reset();
    // After a swipe the timer restarts at the shorter interval.
    startScrollTimer(kAutoScrollIntervalAfterSwipe);
}

void HXImageScrollView::tap() {
    didSelectImageViewAtIndex(currentIndex_);
}

void HXImageScrollView::didSelectImageViewAtIndex(long index) {
    if (index < 0 || index >= itemCount()) return;
    if (auto delegate = delegate_.lock()) delegate->imageScrollView(*this, abstracts_[index]);
}

// The interval is kept before the window test so that didMoveToWindow can start the timer later,
// and the repeating timer replaces any earlier one.
void HXImageScrollView::startScrollTimer(double interval) {
    autoScrollInterval_ = interval;
    if (!window()) return;  // it starts when the carousel comes on screen
    std::weak_ptr<HXImageScrollView> weak = self();
    scrollTimer_ = ns::ScheduledWork(
        ns::Timer::scheduledTimer(interval, true, ns::bindWeak(weak, &HXImageScrollView::autoScroll)));
}

void HXImageScrollView::stopScrollTimer() {
    scrollTimer_.reset();
    autoScrollInterval_.reset();
}

// Leaving a window drops the timer but keeps the interval. Coming back restarts the timer only
// when none runs, an interval is kept and there are two items or more.
void HXImageScrollView::didMoveToWindow() {
    if (!window()) {
        scrollTimer_.reset();
        return;
    }
    if (!scrollTimer_ && autoScrollInterval_ && itemCount() >= 2) startScrollTimer(*autoScrollInterval_);
}
