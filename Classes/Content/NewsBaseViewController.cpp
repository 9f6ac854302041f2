/*
 * Drives one channel's list screen. viewDidLoad builds the table, the cover, the refresh control
 * and the load-more control, subscribes to the page notification and then resets to the current
 * channel. A reset empties the list, queues a read of the stored page on the data manager's queue
 * and asks the data manager for page 1. Server answers come back through
 * getAbstractsList_Notification, which drops other channels, sorts failures by status, result and
 * page, and passes good pages to getNewsChannelDataSuccess. isLoading_ is the one flag shared by
 * pull-to-refresh and load-more, and delayed performs use performTarget_ as their target so they
 * can be cancelled together.
 */
#include "Content/NewsBaseViewController.h"

#include "Content/NewsBaseCell.h"
#include "Content/NewsPageParts.h"
#include "Core/CoreDunMar.h"
#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Date.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/RunLoop.h"
#include "Model/AbstractSelectAction.h"
#include "Model/ClassicAbstract.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsChannel.h"
#include "Model/NewsDataSource.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/UIViewControllerNews.h"
#include "Net/Reachability.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/Application.h"
#include "UIKit/NavigationController.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "Widgets/HXImageScrollView.h"
#include "Widgets/HXLoadMoreControl.h"
#include "Widgets/HXRefreshControl.h"
#include "Widgets/TipHandler.h"
#include "Widgets/UIScrollViewScrollsTopManage.h"

namespace {

const ui::Rect kLoadMoreFrame{0, 66, 320, 55};

// Set at start; the first list screen of the process to appear clears it and says the main view is up.
bool& firstListAppearancePending() {
    // A process-wide value whose initializer yields true, so every screen instance reads and
    // clears the same flag.
    static ns::ProcessWide<bool> pending("NewsBaseViewController firstListAppearancePending",
                                         [] { return true; });
    return pending.get();
}

// A missing reachability object counts as reachable; only an explicit NotReachable status means
// offline.
bool networkReachable() {
    auto reachability = CoreDunMar::sharedCore()->networkReachability();
    return !reachability || reachability->currentReachabilityStatus() != net::NotReachable;
}

// A value that is not an array gives an empty vector, and elements that are not Abstract objects
// are skipped, so the result can be shorter than the list.
std::vector<AbstractPtr> itemsOf(const ns::Value& list) {
    std::vector<AbstractPtr> items;
    if (const ns::Array* array = list.array())
        for (const ns::Value& value : *array)
            if (auto item = value.objectAs<Abstract>()) items.push_back(std::move(item));
    return items;
}

}  // namespace

NewsBaseViewController::NewsBaseViewController() {
    // Registers the row kinds before this screen's data source can be fed.
    NewsBaseCell::registerCellClasses();
    setHidesBottomBarWhenPushed(true);
    setHasNavigationBar(true);
}

NewsBaseViewController::NewsBaseViewController(ChannelPtr channel) : NewsBaseViewController() {
    // Delegating constructor, so the channel is set after the registration and the bar settings.
    currentChannel_ = std::move(channel);
}

NewsBaseViewController::~NewsBaseViewController() {
    // No selector is named, so every delayed perform queued with performTarget_ as its target is
    // cancelled before the views are released.
    ns::cancelPreviousPerformRequests(performTarget_.get());
    p_RemoveAllObject();
}

void NewsBaseViewController::p_RemoveAllObject() {
    pageObserver_.reset();
    // The controls stop following the table before it goes; the table forgets its data source and delegate.
    if (refreshControl_) refreshControl_->removeObserver();
    if (loadMoreControl_) loadMoreControl_->removeObserver();
    refreshControl_.reset();
    loadMoreControl_.reset();
    // The table may outlive this call if others hold it, so it is cut loose from the data source
    // and the screen first.
    if (contentTableView_) {
        contentTableView_->setDataSource({});
        contentTableView_->setDelegate({});
    }
    contentTableView_.reset();
    coverView_.reset();
}

void NewsBaseViewController::viewDidUnload() {
    HXViewController::viewDidUnload();
    // The data source survives the unload, so it must stop pointing at the table that is about to
    // go.
    if (dataSource_) dataSource_->setTableView(nullptr);
    // A refresh guard or prompt still pending finds no band.
    isLoading_ = false;
    p_RemoveAllObject();
}

ns::Hook<void(const std::shared_ptr<HXSlideController>&, bool, bool)>& NewsBaseViewController::drawerSlide() {
    // A function-local static, so one hook is shared by every screen in the process.
    static ns::Hook<void(const std::shared_ptr<HXSlideController>&, bool, bool)> hook(
        "NewsBaseViewController::drawerSlide");
    return hook;
}

ns::Hook<void()>& NewsBaseViewController::mainViewAppeared() {
    static ns::Hook<void()> hook("NewsBaseViewController::mainViewAppeared");
    return hook;
}

void NewsBaseViewController::goToChannel() {
    // Without a slide controller nothing happens; the arguments are the drawer, true for sliding
    // to the right, and animated.
    if (auto drawer = slideController()) drawerSlide()(drawer, true, true);
}

void NewsBaseViewController::goToUser() {
    if (auto drawer = slideController()) drawerSlide()(drawer, false, true);
}

std::shared_ptr<NewsBaseViewController> NewsBaseViewController::sharedSelf() {
    // Needs the screen to be owned by a shared_ptr; shared_from_this throws before that, so
    // nothing that calls sharedSelf can run from the constructor.
    return std::static_pointer_cast<NewsBaseViewController>(shared_from_this());
}

void NewsBaseViewController::setCurrentChannel(const ChannelPtr& channel) {
    // Returns early only when both channels exist and are equal; a null channel always replaces
    // the current one and is passed on to the data source.
    if (channel && currentChannel_ && channel->isEqual(currentChannel_.get())) return;
    currentChannel_ = channel;
    if (dataSource_) dataSource_->setCurrentChannel(channel);
}

// --- Building the screen

void NewsBaseViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    ui::Application::sharedApplication().setStatusBarHidden(false);
    currentPage_ = 1;
    view()->setBackgroundColor(ui::Color::whiteColor());
    initSubviews();
    addNotifications();
    initNavigation();
    // Runs last because the reset uses the cover, the table and the refresh control built above.
    resetViewsWithChannel(currentChannel_);
}

void NewsBaseViewController::initSubviews() {
    // The table comes first because the refresh and load-more controls attach to
    // contentTableView_, and the cover is added after it so it lies above the table.
    initTableView();
    initCoverView();
    initRefreshControl();
    initLoadMoreControl();
}

void NewsBaseViewController::makeTableView(const ui::Rect& frame) {
    // A data source already set, for example through setDataSource, is kept; one is made only when
    // none exists.
    if (!dataSource_) initDataSource();
    contentTableView_ = std::make_shared<HXTableView>(frame, ui::UITableViewStylePlain);
    contentTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(sharedSelf()));
    contentTableView_->setSeparatorStyle(0);
    contentTableView_->setBackgroundColor(ui::Color::clearColor());
    contentTableView_->setDataSource(dataSource_);
    contentTableView_->setAutoresizingMask(16);  // flexible height
    view()->addSubview(contentTableView_);
    // The data source learns of the table only after the table is in the view and wired to it.
    dataSource_->setTableView(contentTableView_);
}

void NewsBaseViewController::initTableView() {
    makeTableView({0, 0, view()->bounds().size.width, view()->bounds().size.height});
    // 64: the bar reaches under the status bar from system 7; 49: the tab bar.
    UIScrollViewScrollsTopManage::hx_setInitialInsetsOfTop(
        *contentTableView_, static_cast<double>(DataSource::navigationBarHeight()), 49);
}

void NewsBaseViewController::setDataSource(DataSourcePtr dataSource) {
    // The data source must not be null: it is used at once to receive the channel and the screen.
    dataSource_ = std::move(dataSource);
    dataSource_->setCurrentChannel(currentChannel_);
    dataSource_->setViewController(sharedSelf());
}

void NewsBaseViewController::initDataSource() {
    setDataSource(std::make_shared<NewsDataSource>());
}

void NewsBaseViewController::initCoverView() {
    coverView_ = std::make_shared<HXActivityIndicatorCoverView>(view()->bounds());
    coverView_->setAutoresizingMask(18);  // flexible width and height
    view()->addSubview(coverView_);
}

void NewsBaseViewController::initRefreshControl() {
    std::weak_ptr<NewsBaseViewController> weak = sharedSelf();
    // The target is bound weakly, so the control does not keep the screen alive; a value change
    // leads to refreshData.
    refreshControl_ =
        HXRefreshControl::refreshControlWithAttachedView(contentTableView_, HXRefreshControlStyleArrow);
    refreshControl_->addTarget(weak, "triggerRefresh",
                               ns::bindWeak(weak, &NewsBaseViewController::triggerRefresh),
                               ui::UIControlEventValueChanged);
}

void NewsBaseViewController::initLoadMoreControl() {
    std::weak_ptr<NewsBaseViewController> weak = sharedSelf();
    // Shown by becoming the table's footer, once a page is in.
    loadMoreControl_ = HXLoadMoreControl::initWithFrame(kLoadMoreFrame, contentTableView_);
    loadMoreControl_->addTarget(weak, "triggerLoadMore",
                                ns::bindWeak(weak, &NewsBaseViewController::triggerLoadMore),
                                ui::UIControlEventValueChanged);
}

void NewsBaseViewController::addNotifications() {
    // Guards against a second observation; p_RemoveAllObject clears pageObserver_, so a reload
    // after an unload subscribes again.
    if (pageObserver_) return;
    std::weak_ptr<NewsBaseViewController> weak = sharedSelf();
    // No sender filter: every page notification arrives here, and the handler picks out this
    // channel.
    pageObserver_ = ns::NotificationCenter::defaultCenter().observe(
        kGetAbstractsList_Notification, nullptr,
        ns::bindWeak(weak, &NewsBaseViewController::getAbstractsList_Notification));
}

void NewsBaseViewController::initNavigation() {
    // Without a channel no title is set; a channel without a name gets an empty title.
    if (currentChannel_) HXSetNavigationTitle(currentChannel_->name().value_or(""), *this);
}

void NewsBaseViewController::addBackButton() {
    NewsPageParts::addBackButton(*this);
}

void NewsBaseViewController::backToPre() {
    UIViewControllerPushPop::popViewControllerAnimated(*this, true);
}

// --- Pages

void NewsBaseViewController::resetViewsWithChannel(const ChannelPtr& channel) {
    // Cover first, then the channel, then page 1; cleanTableView clears both loading states before
    // startRefresh sets isLoading_ again, and the store read is queued before the server request.
    if (coverView_) coverView_->startAnimating();
    setCurrentChannel(channel);
    currentPage_ = 1;
    cleanTableView();
    startRefresh();
    reloadAbstractListFromDBWhenChangeChannel();
    requestCurrentPageData(true);
}

void NewsBaseViewController::reloadAbstractListFromDBWhenChangeChannel() {
    auto manager = sharedNewsManager();
    if (!manager || !currentChannel_) return;
    std::weak_ptr<NewsBaseViewController> weak = sharedSelf();
    ChannelPtr channel = currentChannel_;
    const int page = currentPage_;
    // Queued on the data manager's queue before the page request reaches it, so the stored page shows first.
    manager->news_queue()->async([weak, manager, channel, page] {
        auto items = manager->getAbstractsWithChannelFromDB(channel, page, kPageSize);
        // Nothing stored: nothing is posted and the list waits for the server.
        if (items.empty()) return;
        dispatch::Queue::main()->async([weak, channel, items = std::move(items)] {
            auto self = weak.lock();
            // A switch of channel while the store was read: these rows are no longer the list's.
            if (!self || !self->isCurrentChannel(channel)) return;
            ns::Array list;
            for (const AbstractPtr& item : items) list.push_back(ns::Value(item));
            ns::Dictionary info;
            info.set(futherKey_AbstractsList, ns::Value(std::move(list)));
            // Stored rows are handed over as page "1", so they take the page-1 path and are
            // replaced wholesale when the server's page 1 arrives.
            info.set(kFutherKeyPage, ns::Value(std::string("1")));
            self->getNewsChannelDataSuccess(info);
        });
    });
}

void NewsBaseViewController::requestCurrentPageData(bool refresh) {
    // Without a data manager or a channel no request is made.
    if (auto manager = sharedNewsManager(); manager && currentChannel_)
        manager->getAbstractsListWithChannel(currentChannel_, currentPage_, kPageSize, refresh);
}

void NewsBaseViewController::requestNextPageData(bool refresh) {
    auto manager = sharedNewsManager();
    if (!manager || !currentChannel_ || !dataSource_) return;
    std::optional<std::string> cursor;
    // The cursor is the last shown item's id; an empty list sends no cursor. Example: currentPage_
    // 2 with 40 rows asks page 3 after row 40's id, and currentPage_ only moves when that page
    // arrives.
    if (!dataSource_->abstractArray().empty()) cursor = dataSource_->abstractArray().back()->abstractId();
    manager->getAbstractsListWithChannel(currentChannel_, cursor, currentPage_ + 1, kPageSize, refresh);
}

void NewsBaseViewController::requestFirstPageFromNet() {
    currentPage_ = 1;
    requestCurrentPageData(true);
}

void NewsBaseViewController::cleanTableView() {
    // Clears isLoading_ and closes both the band and the footer spinner before the data goes.
    removeAllLoadingStatue();
    if (dataSource_) dataSource_->clearData();
    if (contentTableView_) {
        contentTableView_->reloadData();
        if (refreshControl_) contentTableView_->bringSubviewToFront(refreshControl_);
    }
    cleanTableViewHeaderView();
}

void NewsBaseViewController::cleanTableViewHeaderView() {
    if (!contentTableView_) return;
    // Removing the footer also removes the load-more control until a page puts it back.
    contentTableView_->setTableHeaderView(nullptr);
    contentTableView_->setTableFooterView(nullptr);
}

void NewsBaseViewController::reloadTableView() {
    // Dereferences both the table and the cover without checks; the callers here test the table
    // first.
    contentTableView_->reloadData();
    coverView_->stopAnimating();
}

// --- Refresh and load-more

void NewsBaseViewController::refreshData() {
    // Refresh and load-more share isLoading_, so neither starts while the other is running.
    if (isLoading_) return;
    std::weak_ptr<NewsBaseViewController> weak = sharedSelf();
    if (!networkReachable()) {
        // startRefresh sets isLoading_; networkNotReachablePrompt clears it 0.1 s later through
        // removeAllLoadingStatue.
        startRefresh();
        ns::performAfter(performTarget_, "networkNotReachablePrompt", ns::Value(), kNotReachablePromptDelay,
                         ns::bindWeak(weak, &NewsBaseViewController::networkNotReachablePrompt));
        return;
    }
    startRefresh();
    // Only the newest guard stays queued; it closes the band after kRefreshGuard seconds even when
    // the server has not answered.
    ns::cancelPreviousPerformRequests(performTarget_.get(), "doneLoadingTableViewData", ns::Value());
    ns::performAfter(performTarget_, "doneLoadingTableViewData", ns::Value(), kRefreshGuard,
                     ns::bindWeak(weak, &NewsBaseViewController::doneLoadingTableViewData));
    requestFirstPageFromNet();
}

void NewsBaseViewController::networkNotReachablePrompt() {
    removeAllLoadingStatue();
    TipHandler::showNewWorkNotReachable();
}

void NewsBaseViewController::triggerLoadMore() {
    // The flag is set by startLoadMore before the request, so a second pull while the page loads
    // does nothing.
    if (isLoading_) return;
    startLoadMore();
    requestNextPageData(false);
}

void NewsBaseViewController::refreshDataFromNetIfNeeded() {
    if (!currentChannel_) return;
    const auto last = currentChannel_->lastRefreshDate();
    // abs makes a date more than an hour in the future stale too. Example: a refresh 3600 s ago
    // gives 3600 > 3599, so the channel is refreshed.
    const bool stale = !last || std::abs(ns::Date::now().timeIntervalSinceDate(*last)) > 3599;
    if (stale && networkReachable()) refreshData();
}

void NewsBaseViewController::startRefresh() {
    // The flag is set even when no refresh control exists.
    isLoading_ = true;
    if (refreshControl_) refreshControl_->beginRefreshing();
}

void NewsBaseViewController::stopRefresh() {
    if (refreshControl_) {
        refreshControl_->endRefreshing();
        // Without a channel the control is given no date.
        refreshControl_->refreshLastUpdatedTime(currentChannel_ ? currentChannel_->lastRefreshDate()
                                                                : std::nullopt);
    }
    isLoading_ = false;
}

void NewsBaseViewController::startLoadMore() {
    isLoading_ = true;
    if (loadMoreControl_) loadMoreControl_->beginLoading();
}

void NewsBaseViewController::stopLoadMore() {
    isLoading_ = false;
    if (loadMoreControl_) loadMoreControl_->endLoading();
}

void NewsBaseViewController::removeAllLoadingStatue() {
    // Clears isLoading_ whichever of the two was running.
    stopRefresh();
    stopLoadMore();
}

// --- Results

void NewsBaseViewController::retryCover() {
    std::weak_ptr<NewsBaseViewController> weak = sharedSelf();
    // The cover stops spinning and offers a retry that asks page 1 from the server; both the
    // action and its target are weak.
    coverView_->stopAnimationWithRetryAction(
        ns::bindWeak(weak, &NewsBaseViewController::requestFirstPageFromNet), weak);
}

void NewsBaseViewController::getAbstractsList_Notification(const ns::Notification& notification) {
    const ns::Dictionary& info = notification.userInfo;
    // Results for other channels, or without a channel, are ignored before any state changes.
    if (!isCurrentChannel(info[futherKey_Channel].objectAs<Channel>())) return;
    // Any answer for this channel closes the band and clears isLoading_.
    stopRefresh();
    const int page = info[kFutherKeyPage].intValue();
    const long status = info[http_responsecode].intValue();
    const std::optional<std::string> result = info[receive_result].text();
    // Taken before any change, so it says whether rows were on screen when the answer came.
    const bool itemsShown = dataSource_ && !dataSource_->abstractArray().empty();

    if (status != 200) {
        // An empty list on page 1 gets the retry cover; otherwise the rows stay and only a tip
        // with the status shows. Example: status 500 for page 3 with 40 rows shown gives a tip,
        // and the footer stops spinning.
        if (page == 1 && !itemsShown) {
            retryCover();
        } else {
            if (page == 1) coverView_->stopAnimating();
            TipHandler::showNetWorkFailedOnlyTextWithResponseStatus(status);
        }
        stopLoadMore();
        return;
    }
    // A reply of status 200 that carries no result could not be read at all (the request failed after the
    // status came): it is a data error, not an empty page, or an empty list would keep its spinner for ever.
    if (result == data_error || !result) {
        if (page == 1 && !itemsShown) {
            retryCover();
        } else {
            if (page == 1) coverView_->stopAnimating();
            TipHandler::showDataErrorTextOnly();
        }
        stopLoadMore();
        return;
    }
    // A later page's no_news falls through to getNewsChannelDataSuccess, which ends the footer.
    if (result == no_news && page == 1) {
        if (!itemsShown) {
            retryCover();
        } else {
            coverView_->stopAnimating();
            TipHandler::showDataErrorTextOnly();
        }
        return;
    }
    getNewsChannelDataSuccess(info);
}

bool NewsBaseViewController::isCurrentChannel(const ChannelPtr& channel) const {
    // The same class and the same id: the data manager answers with channel objects of its own.
    return channel && currentChannel_ && channel->className() == currentChannel_->className() &&
           channel->cId() == currentChannel_->cId();
}

void NewsBaseViewController::getNewsChannelDataSuccess(const ns::Dictionary& furtherInfo) {
    // A page that comes while the views are let go is dropped: the next load shows the channel afresh.
    if (!contentTableView_) return;
    // Reached only for later pages, since getAbstractsList_Notification handles page 1's no_news
    // itself.
    if (furtherInfo[receive_result].text() == no_news) {
        // A later page without items: the list has no more pages.
        stopLoadMore();
        contentTableView_->setTableFooterView(nullptr);
        return;
    }
    std::vector<AbstractPtr> items = itemsOf(furtherInfo[futherKey_AbstractsList]);
    const int page = furtherInfo[kFutherKeyPage].intValue();
    if (items.empty()) {
        stopLoadMore();
        // An empty page keeps the load-more footer only when rows are already shown.
        contentTableView_->setTableFooterView(dataSource_->abstractArray().empty() ? nullptr
                                                                                   : loadMoreControl_);
        return;
    }
    std::weak_ptr<NewsBaseViewController> weak = sharedSelf();
    // Page 1, from the store or the server, replaces the whole list.
    if (page <= 1) {
        currentPage_ = 1;
        dataSource_->updateDataArray(items, [weak] {
            auto self = weak.lock();
            // The table is checked again because the views may have been let go before the data
            // source calls back.
            if (!self || !self->contentTableView_) return;
            self->stopLoadMore();
            self->contentTableView_->setTableFooterView(self->loadMoreControl_);
            self->reloadTableView();
            self->contentTableView_->bringSubviewToFront(self->refreshControl_);
        });
        p_NotificationForRihtOrLeft(furtherInfo[futherKey_Channel]);
        return;
    }
    // Set before the append completes. Example: a page-3 reply sets currentPage_ to 3, so the next
    // load-more asks for page 4.
    currentPage_ = page;
    dataSource_->addMoreData(items, [weak] {
        auto self = weak.lock();
        if (!self || !self->contentTableView_) return;
        self->stopLoadMore();
        self->contentTableView_->setTableFooterView(self->loadMoreControl_);
        self->reloadTableView();
    });
}

void NewsBaseViewController::p_NotificationForRihtOrLeft(const ns::Value& channel) {
    // Posts only for a NewsChannel; the post is queued on the main queue, so it runs after this
    // handler returns.
    if (!channel.objectAs<NewsChannel>()) return;
    dispatch::Queue::main()->async(
        [] { ns::NotificationCenter::defaultCenter().post("rihgtorLeft_MoreChannel"); });
}

// --- Appearing and leaving

void NewsBaseViewController::viewWillAppear(bool animated) {
    HXViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setToolbarHidden(true, false);
    // Paired with viewWillDisappear, which turns scrolls-to-top off for this table again.
    if (contentTableView_) UIScrollViewScrollsTopManage::setHx_scrollsToTop(*contentTableView_, true);
}

void NewsBaseViewController::viewDidAppear(bool animated) {
    HXViewController::viewDidAppear(animated);
    // Deselecting the row picked before a push lets its cell mark it read.
    if (contentTableView_)
        if (auto selected = contentTableView_->indexPathForSelectedRow())
            contentTableView_->deselectRowAtIndexPath(*selected, true);
    if (!firstListAppearancePending()) return;
    // The flag is cleared before the hook runs, so a hook that shows another list does not fire it
    // again.
    firstListAppearancePending() = false;
    mainViewAppeared()();
}

void NewsBaseViewController::viewWillDisappear(bool animated) {
    HXViewController::viewWillDisappear(animated);
    // Leaving the screen closes the band and the footer spinner and clears isLoading_.
    removeAllLoadingStatue();
    if (contentTableView_) UIScrollViewScrollsTopManage::setHx_scrollsToTop(*contentTableView_, false);
}

// --- The table

double NewsBaseViewController::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    const double height = dataSource_ ? dataSource_->heightForRowAtIndexPath(indexPath, tableView) : 0;
    // The footer rule: a list that does not fill the table shows no load-more footer. The sum starts again
    // with every pass from row 0 and counts that row too.
    if (indexPath.row == 0) totalCellHeight_ = 0;
    totalCellHeight_ += height;
    const long count = dataSource_ ? static_cast<long>(dataSource_->cellDataArray().size()) : 0;
    // Example: three rows of 80 in a 500-tall table give 240 at the last row, which is less than
    // 500, so the footer is removed.
    if (indexPath.row == count - 1 && totalCellHeight_ < tableView.frame().size.height &&
        tableView.tableFooterView())
        tableView.setTableFooterView(nullptr);
    return height;
}

void NewsBaseViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
    // A row whose index equals the item count, one past the last item, is ignored.
    if (!dataSource_ || indexPath.row == static_cast<long>(dataSource_->abstractArray().size())) return;
    auto cell = std::dynamic_pointer_cast<NewsBaseCell>(tableView.cellForRowAtIndexPath(indexPath));
    if (!cell || !cell->abstract()) return;
    const DataSource::AbstractList& list = dataSource_->abstractArray();
    AbstractPtr item;
    // The item is found by the cell's id, not by row position, so the selection follows the record
    // the cell shows.
    for (const AbstractPtr& candidate : list)
        if (candidate && candidate->abstractId() == cell->abstract()->abstractId()) {
            item = candidate;
            break;
        }
    if (!item) return;
    // Music and classic items are pushed with the whole list and the selected row index.
    if (std::dynamic_pointer_cast<MusicAbstract>(item) || std::dynamic_pointer_cast<ClassicAbstract>(item)) {
        ns::Array all;
        for (const AbstractPtr& row : list) all.push_back(ns::Value(row));
        ns::Dictionary furtherInfo;
        furtherInfo.set(AbstractSelectAction::kFurtherInfoMusicList, ns::Value(std::move(all)));
        furtherInfo.set(AbstractSelectAction::kFurtherInfoCurrentIndex,
                        ns::Value(static_cast<long>(indexPath.row)));
        UIViewControllerNews::pushViewControllerWithAbstract(*this, item, furtherInfo);
        return;
    }
    didselectCellWithAbstract(item, tableView, indexPath);
}

void NewsBaseViewController::didselectCellWithAbstract(const AbstractPtr& abstract,
                                                       ui::TableView& /*tableView*/,
                                                       const ui::IndexPath& /*indexPath*/) {
    // The base ignores the table and the index path and pushes the item alone.
    UIViewControllerNews::pushViewControllerWithAbstract(*this, abstract);
}
