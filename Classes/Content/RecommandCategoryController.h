#pragma once
// RecommandCategoryController: the category grid "推荐分类". A focus-picture carousel fed by its own channel
// over nine fixed category buttons; a button hands its category to the delegate and pops the grid. A failed
// or empty carousel request leaves the placeholder picture, without a message. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Model/Channel.h"
#include "Model/HXImageScrollViewDelegate.h"
#include "Shell/HXViewController.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"
#include "UIKit/ScrollView.h"

class HXImageScrollView;

class RecommandCategoryDelegate {
public:
    virtual ~RecommandCategoryDelegate() = default;
    virtual void didSelectCategoryChannel(const ChannelPtr& channel) = 0;
};

class RecommandCategoryController : public HXViewController, public HXImageScrollViewDelegate {
public:
    static constexpr double kHeaderHeight = 184;

    // initCategoryData, initRecommandChannel, then the page notification is observed.
    RecommandCategoryController();
    ~RecommandCategoryController() override;
    std::string className() const override { return "RecommandCategoryController"; }

    void setDelegate(std::weak_ptr<RecommandCategoryDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<ChannelPtr>& categoryArray() const { return categoryArray_; }
    const ChannelPtr& recommandChannel() const { return recommandChannel_; }
    const std::shared_ptr<ui::ScrollView>& categoryView() const { return categoryView_; }
    const std::shared_ptr<HXImageScrollView>& headerView() const { return headerView_; }
    const std::shared_ptr<ui::ImageView>& loadingView() const { return loadingView_; }

    void viewDidLoad() override;
    void loadData();
    void btnPress(ui::Button& button);
    void backToPre();
    void imageScrollView(ui::View& imageScrollView, const AbstractPtr& didSelectAbstract) override;
    void getAbstractsList_Notification(const ns::Notification& notification);

private:
    void initCategoryData();
    void initRecommandChannel();
    void initNavigationBar();
    void initLoadingView();
    void initCategoryView();
    void initHeaderView(const std::vector<AbstractPtr>& items);

    std::shared_ptr<ui::ScrollView> categoryView_;
    std::vector<ChannelPtr> categoryArray_;
    std::vector<std::string> iconArray_;
    std::shared_ptr<HXImageScrollView> headerView_;
    ChannelPtr recommandChannel_;
    std::shared_ptr<ui::ImageView> loadingView_;
    std::weak_ptr<RecommandCategoryDelegate> delegate_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
