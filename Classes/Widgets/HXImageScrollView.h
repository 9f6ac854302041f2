#pragma once
// HXImageScrollView: the focus-picture carousel above a list. One picture page per item, with the item's
// title along the bottom edge and page dots; the pager loops (a copy of the last page before the first and of
// the first after the last) and pages by itself every few seconds from two items on. A tap on a picture tells
// the delegate which item it shows. Until items are set it shows the placeholder picture. Main thread.
//
// Every page shows the placeholder picture: the carousel loads no pictures of its own.

#include <memory>
#include <vector>

#include "Foundation/Timer.h"
#include "Model/HXImageScrollViewDelegate.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/PageControl.h"
#include "UIKit/ScrollView.h"
#include "UIKit/View.h"

inline constexpr const char* kHXImageScrollViewPlaceholder = "feed_placeholder_large";

class HXImageScrollView : public ui::View, public HXImageScrolling, public ui::ScrollViewDelegate {
public:
    HXImageScrollView();
    ~HXImageScrollView() override;
    std::string className() const override { return "HXImageScrollView"; }

    // initWithFrame:navigationHeight: for a carousel made in code.
    static std::shared_ptr<HXImageScrollView> create(const ui::Rect& frame, long navigationHeight);

    // --- HXImageScrolling
    void initWithFrame(const ui::Rect& frame, long navigationHeight) override;
    void setImageScrollViewDelegate(std::weak_ptr<HXImageScrollViewDelegate> delegate) override;
    void layout() override;
    void setAbstracts(const std::vector<AbstractPtr>& abstracts) override;
    void resetView() override;

    const std::vector<AbstractPtr>& abstracts() const { return abstracts_; }
    // The item the shown page belongs to; -1 without items.
    long currentIndex() const;
    long navigationHeight() const { return navigationHeight_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& pages() const { return pages_; }
    bool isAutoPaging() const { return timer_ != nullptr; }
    // Shows the next page, as the automatic paging does.
    void showNextPage();
    // The picture tapped.
    void tap();

    // --- The pager
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    static constexpr double kAutoPagingInterval = 5.0;
    static constexpr double kTitleHeight = 30;

private:
    long pageIndex() const;
    // From a looping copy to the page it copies, without animation.
    void settle();
    void showTitle();
    void startAutoPaging();
    void stopAutoPaging();

    long navigationHeight_ = 0;
    std::weak_ptr<HXImageScrollViewDelegate> delegate_;
    std::shared_ptr<ui::ImageView> placeholder_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::vector<std::shared_ptr<ui::ImageView>> pages_;
    std::vector<AbstractPtr> abstracts_;
    std::shared_ptr<ns::Timer> timer_;
};
