#include "Widgets/HXImageScrollView.h"

#include <cmath>

#include "Foundation/Object.h"
#include "Render/Font.h"
#include "UIKit/TapGestureRecognizer.h"
#include "Utility/UIImageCompatible.h"

namespace {

constexpr double kPageDotsWidth = 80;

ui::ImagePtr placeholderImage() {
    return UIImageCompatible::compatibleImageNamed(kHXImageScrollViewPlaceholder);
}

}  // namespace

HXImageScrollView::HXImageScrollView() {
    setClipsToBounds(true);
    placeholder_ = std::make_shared<ui::ImageView>(bounds());
    placeholder_->setImage(placeholderImage());
    placeholder_->setAutoresizingMask(18);  // flexible width and height
    addSubview(placeholder_);
}

HXImageScrollView::~HXImageScrollView() {
    stopAutoPaging();
}

std::shared_ptr<HXImageScrollView> HXImageScrollView::create(const ui::Rect& frame, long navigationHeight) {
    auto carousel = std::make_shared<HXImageScrollView>();
    carousel->initWithFrame(frame, navigationHeight);
    return carousel;
}

void HXImageScrollView::initWithFrame(const ui::Rect& frame, long navigationHeight) {
    setFrame(frame);
    placeholder_->setFrame(bounds());
    navigationHeight_ = navigationHeight;
}

void HXImageScrollView::setImageScrollViewDelegate(std::weak_ptr<HXImageScrollViewDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void HXImageScrollView::layout() {
    if (scrollView_) return;
    const ui::Rect b = bounds();
    scrollView_ = std::make_shared<ui::ScrollView>(b);
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    scrollView_->setScrollsToTop(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(std::static_pointer_cast<HXImageScrollView>(shared_from_this()));
    std::weak_ptr<HXImageScrollView> weak = std::static_pointer_cast<HXImageScrollView>(shared_from_this());
    auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
    recognizer->addTarget({}, "tap", [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->tap();
    });
    scrollView_->addGestureRecognizer(recognizer);
    addSubview(scrollView_);

    titleLabel_ =
        std::make_shared<ui::Label>(ui::Rect{0, b.size.height - kTitleHeight, b.size.width, kTitleHeight});
    titleLabel_->setBackgroundColor(ui::Color::colorWithWhite(0, 0.5));
    titleLabel_->setTextColor(ui::Color::whiteColor());
    titleLabel_->setFont(ui::Font::systemFontOfSize(15));
    addSubview(titleLabel_);

    pageControl_ = std::make_shared<ui::PageControl>();
    pageControl_->setFrame(
        {b.size.width - kPageDotsWidth, b.size.height - kTitleHeight, kPageDotsWidth, kTitleHeight});
    pageControl_->setHidesForSinglePage(true);
    pageControl_->setUserInteractionEnabled(false);
    addSubview(pageControl_);
}

void HXImageScrollView::setAbstracts(const std::vector<AbstractPtr>& abstracts) {
    layout();
    stopAutoPaging();
    for (const auto& page : pages_) page->removeFromSuperview();
    pages_.clear();
    abstracts_ = abstracts;

    const long count = static_cast<long>(abstracts_.size());
    // With two items or more the row loops: a copy of the last page first, a copy of the first page last.
    const long pageCount = count > 1 ? count + 2 : count;
    const ui::Size size = bounds().size;
    for (long page = 0; page < pageCount; ++page) {
        auto view = std::make_shared<ui::ImageView>(ui::Rect{page * size.width, 0, size.width, size.height});
        view->setImage(placeholderImage());
        scrollView_->addSubview(view);
        pages_.push_back(view);
    }
    scrollView_->setContentSize({pageCount * size.width, size.height});
    scrollView_->setContentOffset({count > 1 ? size.width : 0, 0});
    pageControl_->setNumberOfPages(count);
    pageControl_->setCurrentPage(0);
    showTitle();
    if (count >= 2) startAutoPaging();
}

void HXImageScrollView::resetView() {
    for (const auto& page : pages_) page->setImage(nullptr);
}

long HXImageScrollView::pageIndex() const {
    if (!scrollView_ || bounds().size.width <= 0) return 0;
    return std::lround(scrollView_->contentOffset().x / bounds().size.width);
}

long HXImageScrollView::currentIndex() const {
    const long count = static_cast<long>(abstracts_.size());
    if (count == 0) return -1;
    if (count == 1) return 0;
    return ((pageIndex() - 1) % count + count) % count;
}

void HXImageScrollView::showTitle() {
    const long index = currentIndex();
    titleLabel_->setText(index >= 0 ? abstracts_[index]->title().value_or("") : "");
    if (index >= 0) pageControl_->setCurrentPage(index);
}

void HXImageScrollView::settle() {
    const long count = static_cast<long>(abstracts_.size());
    if (count < 2) return;
    const long page = pageIndex();
    const double width = bounds().size.width;
    if (page == 0) scrollView_->setContentOffset({count * width, 0});
    if (page == count + 1) scrollView_->setContentOffset({width, 0});
}

void HXImageScrollView::showNextPage() {
    if (abstracts_.size() < 2 || !scrollView_) return;
    settle();
    scrollView_->setContentOffset({(pageIndex() + 1) * bounds().size.width, 0}, true);
}

void HXImageScrollView::tap() {
    const long index = currentIndex();
    if (index < 0) return;
    if (auto delegate = delegate_.lock()) delegate->imageScrollView(*this, abstracts_[index]);
}

void HXImageScrollView::startAutoPaging() {
    std::weak_ptr<HXImageScrollView> weak = std::static_pointer_cast<HXImageScrollView>(shared_from_this());
    timer_ = ns::Timer::scheduledTimer(kAutoPagingInterval, true, [weak](ns::Timer&) {
        if (auto self = weak.lock()) self->showNextPage();
    });
}

void HXImageScrollView::stopAutoPaging() {
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
}

void HXImageScrollView::scrollViewDidScroll(ui::ScrollView& /*scrollView*/) {
    showTitle();
}

void HXImageScrollView::scrollViewWillBeginDragging(ui::ScrollView& /*scrollView*/) {
    // The user's finger wins over the automatic paging until it lifts.
    stopAutoPaging();
}

void HXImageScrollView::scrollViewDidEndDragging(ui::ScrollView& /*scrollView*/, bool willDecelerate) {
    if (!willDecelerate) settle();
    if (abstracts_.size() >= 2) startAutoPaging();
}

void HXImageScrollView::scrollViewDidEndDecelerating(ui::ScrollView& /*scrollView*/) {
    settle();
}

void HXImageScrollView::scrollViewDidEndScrollingAnimation(ui::ScrollView& /*scrollView*/) {
    settle();
}
