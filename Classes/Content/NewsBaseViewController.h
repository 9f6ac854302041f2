#pragma once
// NewsBaseViewController: the list screen of one channel. A channel's first page shows from the local store
// at once and is then replaced by page 1 from the server; pulling the list up adds the next page by cursor;
// pulling it down asks for page 1 again. The screen never talks to the server itself: it asks the data
// manager for pages and decides on the result notification by status, result and page. Its rows are laid out
// in advance by its data source. The recommendation and study tabs, the list of one study category and the
// notice list replace a few hook operations. Main thread.

#include <memory>
#include <optional>

#include "Content/HXTableView.h"
#include "Foundation/Hook.h"
#include "Foundation/NotificationCenter.h"
#include "Model/Channel.h"
#include "Model/DataSource.h"
#include "Shell/HXViewController.h"
#include "UIKit/TableView.h"

class HXActivityIndicatorCoverView;
class HXImageScrollView;
class HXSlideController;
class HXLoadMoreControl;
class HXRefreshControl;

class NewsBaseViewController : public HXViewController,
                               public ui::TableViewDelegate,
                               public ui::TableViewRowHeightDelegate {
public:
    static constexpr int kPageSize = 20;
    static constexpr double kRefreshGuard = 3.0;
    static constexpr double kNotReachablePromptDelay = 0.1;

    NewsBaseViewController();
    // initWithChannel: — hides the tab bar when pushed, and keeps its own navigation bar.
    explicit NewsBaseViewController(ChannelPtr channel);
    ~NewsBaseViewController() override;
    std::string className() const override { return "NewsBaseViewController"; }

    const ChannelPtr& currentChannel() const { return currentChannel_; }
    // Another channel (not isEqual) is kept and handed to the data source; an equal one changes nothing.
    void setCurrentChannel(const ChannelPtr& channel);
    const std::shared_ptr<HXTableView>& contentTableView() const { return contentTableView_; }
    const DataSourcePtr& dataSource() const { return dataSource_; }
    const std::shared_ptr<HXActivityIndicatorCoverView>& coverView() const { return coverView_; }
    const std::shared_ptr<HXRefreshControl>& refreshControl() const { return refreshControl_; }
    const std::shared_ptr<HXLoadMoreControl>& loadMoreControl() const { return loadMoreControl_; }
    const std::shared_ptr<HXImageScrollView>& headerView() const { return headerView_; }
    int currentPage() const { return currentPage_; }
    bool isLoading() const { return isLoading_; }
    ui::ScrollViewPtr getContentScrollView() const { return contentTableView_; }

    // --- Pages
    // Shows a channel from scratch: cover, channel, page 1, emptied list, the stored page, then page 1 from
    // the server.
    void resetViewsWithChannel(const ChannelPtr& channel);
    void resetViewsIfNeed() { resetViewsWithChannel(currentChannel_); }
    void requestCurrentPageData(bool refresh);
    void requestNextPageData(bool refresh);
    // The retry of the cover: page 1 from the server.
    void requestFirstPageFromNet();
    void reloadAbstractListFromDBWhenChangeChannel();
    void cleanTableView();

    // --- Refresh and load-more
    // Nothing while a page loads; without network the band opens and closes 0.1 s later with the network
    // text; otherwise page 1 from the server, the band closing after 3.0 s at the latest.
    void refreshData();
    void refreshChannelForce() { refreshData(); }
    void triggerRefresh() { refreshData(); }
    void doneLoadingTableViewData() { stopRefresh(); }
    void networkNotReachablePrompt();
    void triggerLoadMore();
    // A channel not refreshed for an hour is refreshed when the network is there.
    void refreshDataFromNetIfNeeded();
    void handleEnterForeground() { refreshDataFromNetIfNeeded(); }
    void refreshChannelIfNeeded() { refreshDataFromNetIfNeeded(); }
    virtual void startRefresh();
    void stopRefresh();
    void startLoadMore();
    void stopLoadMore();
    void removeAllLoadingStatue();

    // --- Results
    void getAbstractsList_Notification(const ns::Notification& notification);
    void getNewsChannelDataSuccess(const ns::Dictionary& furtherInfo);

    // --- The drawer container the screen may sit in (none in the app): the channels lie to the left, the
    // user's screen to the right.
    // Slides the screen right, uncovering the left side.
    void goToChannel();
    // Slides the screen left, uncovering the right side.
    void goToUser();
    void autoSlideAnimated(bool /*animated*/) {}
    // The drawer lies in a library above this one, which installs the slide: (drawer, to the right,
    // animated).
    static ns::Hook<void(const std::shared_ptr<HXSlideController>&, bool, bool)>& drawerSlide();
    // What follows once the main view is up (the app delegate's actionAfterMainViewAppear, which the app
    // installs at launch): called by the first list screen of the process to appear, once.
    static ns::Hook<void()>& mainViewAppeared();

    // --- View life
    void viewDidLoad() override;
    // The views and controls go as at teardown; the data source stays and forgets its table. The next
    // viewDidLoad builds them again and shows the channel from scratch.
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- The table
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    // Hooks, in the order viewDidLoad reaches them.
    virtual void initSubviews();
    virtual void initTableView();
    virtual void initDataSource();
    virtual void addNotifications();
    virtual void initNavigation();
    // Further hooks.
    virtual void cleanTableViewHeaderView();
    virtual void reloadTableView();
    virtual void didselectCellWithAbstract(const AbstractPtr& abstract, ui::TableView& tableView,
                                           const ui::IndexPath& indexPath);

    // The table of the list: plain, no separators, clear, with the screen as delegate and the data source
    // behind it.
    void makeTableView(const ui::Rect& frame);
    void setDataSource(DataSourcePtr dataSource);
    void initCoverView();
    void initRefreshControl();
    void initLoadMoreControl();
    // A back arrow in the bar that pops the screen.
    void addBackButton();
    void backToPre();
    std::shared_ptr<NewsBaseViewController> sharedSelf();

private:
    // Whether a result for this channel belongs to the list shown now.
    bool isCurrentChannel(const ChannelPtr& channel) const;
    void p_NotificationForRihtOrLeft(const ns::Value& channel);
    // Stops observing, lets the controls stop following the table and the table forget its data source and
    // delegate, and lets the views go.
    void p_RemoveAllObject();
    void retryCover();

    ChannelPtr currentChannel_;
    std::shared_ptr<HXTableView> contentTableView_;
    DataSourcePtr dataSource_;
    int currentPage_ = 1;
    std::shared_ptr<HXLoadMoreControl> loadMoreControl_;
    std::shared_ptr<HXRefreshControl> refreshControl_;
    bool isLoading_ = false;
    std::shared_ptr<HXActivityIndicatorCoverView> coverView_;
    double totalCellHeight_ = 0;
    std::shared_ptr<HXImageScrollView> headerView_;
    ns::NotificationObservation pageObserver_;
    // The identity of the screen's delayed performs, which must not keep the screen alive.
    std::shared_ptr<int> performTarget_ = std::make_shared<int>(0);
};

using NewsBaseViewControllerPtr = std::shared_ptr<NewsBaseViewController>;
