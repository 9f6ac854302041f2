#pragma once
// NewsBaseViewController: the list screen of one channel. Its table is fed by a data source: the screen asks
// the data manager for the channel's first page (from the store when it has the page, else from the server),
// hands every page that comes back to the data source, and reloads the table in the data source's completion,
// on the main thread. Pulling the list down asks for the first page again from the server; the load-more
// footer under the rows asks for the next page. A tapped row opens its item. A loading cover shows until the
// first page is in, and offers a retry when it failed. Main thread.

#include <memory>
#include <optional>

#include "Content/HXTableView.h"
#include "Foundation/NotificationCenter.h"
#include "Model/Channel.h"
#include "Model/DataSource.h"
#include "Shell/HXViewController.h"
#include "UIKit/TableView.h"

class HXActivityIndicatorCoverView;
class HXLoadMoreControl;
class HXRefreshControl;

class NewsBaseViewController : public HXViewController,
                               public ui::TableViewDelegate,
                               public ui::TableViewRowHeightDelegate {
public:
    NewsBaseViewController();
    // initWithChannel:
    explicit NewsBaseViewController(ChannelPtr channel);
    ~NewsBaseViewController() override;
    std::string className() const override { return "NewsBaseViewController"; }

    // The screen's channel, and the bar shown for it.
    void initWithChannel(ChannelPtr channel);
    const ChannelPtr& currentChannel() const { return currentChannel_; }

    const std::shared_ptr<HXTableView>& tableView() const { return tableView_; }
    const DataSourcePtr& dataSource() const { return dataSource_; }
    const std::shared_ptr<HXActivityIndicatorCoverView>& coverView() const { return coverView_; }
    const std::shared_ptr<HXRefreshControl>& refreshControl() const { return refreshControl_; }
    const std::shared_ptr<HXLoadMoreControl>& loadMoreControl() const { return loadMoreControl_; }
    // The number of the last page applied; 0 before the first.
    int loadedPage() const { return loadedPage_; }
    bool isLoading() const { return loading_; }

    // The first page again: from the store unless `refresh`, then from the server.
    void loadFirstPage(bool refresh);
    // The page after the last one shown, from the server, unless one is on its way or the last was short.
    void loadNextPage();
    // Shows another channel: the list is emptied and its first page asked for.
    void showChannel(ChannelPtr channel, bool refresh);
    // The pull-to-refresh band's action: the first page from the server, unless a page is on its way.
    void triggerRefresh();
    // The load-more footer's action.
    void triggerLoadMore();

    // --- View life
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // --- The table
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The page notification of the data manager.
    void receiveAbstractsList(const ns::Notification& notification);

protected:
    // The data source the screen makes for its table; a news data source here.
    virtual DataSourcePtr makeDataSource();

private:
    void observePages();
    void initRefreshControls();
    // The band closes with the channel's last refresh time under it; the footer stops its spinner.
    void stopLoadingIndicators();

    ChannelPtr currentChannel_;
    std::shared_ptr<HXTableView> tableView_;
    DataSourcePtr dataSource_;
    std::shared_ptr<HXActivityIndicatorCoverView> coverView_;
    std::shared_ptr<HXRefreshControl> refreshControl_;
    std::shared_ptr<HXLoadMoreControl> loadMoreControl_;
    ns::NotificationCenter::ObserverToken pageObserver_;
    int loadedPage_ = 0;
    int requestedPage_ = 0;
    bool loading_ = false;
    bool lastPageFull_ = true;
};

using NewsBaseViewControllerPtr = std::shared_ptr<NewsBaseViewController>;
