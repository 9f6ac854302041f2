#include "Content/NewsBaseViewController.h"

#include "Content/NewsBaseCell.h"
#include "Content/ProjectAppDelegateMainViewAppearing.h"
#include "Content/UIViewControllerNewsRoute.h"
#include "Core/CoreDunMar.h"
#include "Model/AbstractSelectAction.h"
#include "Model/ClassicAbstract.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsDataSource.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/UIViewControllerNews.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXTabViewController.h"
#include "UIKit/Application.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "Widgets/HXLoadMoreControl.h"
#include "Widgets/HXRefreshControl.h"
#include "Widgets/TipHandler.h"

namespace {

// The tab bar lies over the lowest 49 points of a tab screen.
constexpr double kTabBarHeight = 49;
// The load-more footer under the rows.
const ui::Rect kLoadMoreFrame{0, 66, 320, 55};

bool& listScreenShown() {
    static bool shown = false;
    return shown;
}

std::vector<AbstractPtr> itemsOf(const ns::Value& list) {
    std::vector<AbstractPtr> items;
    if (const ns::Array* array = list.array()) {
        for (const ns::Value& value : *array)
            if (auto item = value.objectAs<Abstract>()) items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

NewsBaseViewController::NewsBaseViewController() {
    NewsBaseCell::registerCellClasses();
    UIViewControllerNewsRoute::install();
    setHasNavigationBar(true);
}

NewsBaseViewController::NewsBaseViewController(ChannelPtr channel) : NewsBaseViewController() {
    initWithChannel(std::move(channel));
}

NewsBaseViewController::~NewsBaseViewController() {
    if (pageObserver_) ns::NotificationCenter::defaultCenter().removeObserver(pageObserver_);
    // The controls stop following the table before it goes.
    if (refreshControl_) refreshControl_->removeObserver();
    if (loadMoreControl_) loadMoreControl_->removeObserver();
}

void NewsBaseViewController::initWithChannel(ChannelPtr channel) {
    currentChannel_ = std::move(channel);
    setHasNavigationBar(true);
}

DataSourcePtr NewsBaseViewController::makeDataSource() {
    return std::make_shared<NewsDataSource>();
}

void NewsBaseViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    auto self = std::static_pointer_cast<NewsBaseViewController>(shared_from_this());
    view()->setBackgroundColor(ui::Color::whiteColor());
    if (currentChannel_) HXSetNavigationTitle(currentChannel_->name().value_or(""), *this);

    const ui::Rect frame = subviewFrame();
    tableView_ = std::make_shared<HXTableView>(frame, ui::UITableViewStylePlain);
    tableView_->setAutoresizingMask(18);  // flexible width and height
    tableView_->setSeparatorStyle(0);     // the rows draw their own hairline
    if (std::dynamic_pointer_cast<HXTabViewController>(parentViewController()))
        tableView_->setContentInset({0, 0, kTabBarHeight, 0});
    dataSource_ = makeDataSource();
    dataSource_->setViewController(self);
    dataSource_->setTableView(tableView_);
    dataSource_->setCurrentChannel(currentChannel_);
    tableView_->setDataSource(dataSource_);
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);

    initRefreshControls();

    coverView_ = std::make_shared<HXActivityIndicatorCoverView>(frame);
    coverView_->setAutoresizingMask(18);
    view()->addSubview(coverView_);

    observePages();
    loadFirstPage(false);
}

void NewsBaseViewController::viewDidAppear(bool animated) {
    HXViewController::viewDidAppear(animated);
    // The first list screen on screen in the process tells the app delegate, which checks for updates then.
    if (listScreenShown()) return;
    listScreenShown() = true;
    auto delegate = std::dynamic_pointer_cast<ProjectAppDelegateMainViewAppearing>(
        ui::Application::sharedApplication().delegate());
    if (delegate) delegate->actionAfterMainViewAppear();
}

void NewsBaseViewController::initRefreshControls() {
    std::weak_ptr<NewsBaseViewController> weak =
        std::static_pointer_cast<NewsBaseViewController>(shared_from_this());
    refreshControl_ =
        HXRefreshControl::refreshControlWithAttachedView(tableView_, HXRefreshControlStyleArrow);
    refreshControl_->addTarget(
        weak, "triggerRefresh",
        [weak](ui::Control&, ui::Event*) {
            if (auto self = weak.lock()) self->triggerRefresh();
        },
        ui::UIControlEventValueChanged);
    // Shown as the table's footer once a page is in.
    loadMoreControl_ = HXLoadMoreControl::initWithFrame(kLoadMoreFrame, tableView_);
    loadMoreControl_->addTarget(
        weak, "triggerLoadMore",
        [weak](ui::Control&, ui::Event*) {
            if (auto self = weak.lock()) self->triggerLoadMore();
        },
        ui::UIControlEventValueChanged);
}

void NewsBaseViewController::triggerRefresh() {
    if (loading_) return;
    loadFirstPage(true);
}

void NewsBaseViewController::triggerLoadMore() {
    if (loading_) return;
    loadMoreControl_->beginLoading();
    loadNextPage();
    if (!loading_) loadMoreControl_->endLoading();
}

void NewsBaseViewController::stopLoadingIndicators() {
    if (refreshControl_) {
        refreshControl_->endRefreshing();
        refreshControl_->refreshLastUpdatedTime(currentChannel_ ? currentChannel_->lastRefreshDate()
                                                                : std::nullopt);
    }
    if (loadMoreControl_) loadMoreControl_->endLoading();
}

void NewsBaseViewController::observePages() {
    if (pageObserver_) return;
    std::weak_ptr<NewsBaseViewController> weak =
        std::static_pointer_cast<NewsBaseViewController>(shared_from_this());
    pageObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        kGetAbstractsList_Notification, nullptr, nullptr, [weak](const ns::Notification& notification) {
            if (auto self = weak.lock()) self->receiveAbstractsList(notification);
        });
}

void NewsBaseViewController::loadFirstPage(bool refresh) {
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    if (!currentChannel_ || !manager) return;
    loading_ = true;
    requestedPage_ = 1;
    if (coverView_ && dataSource_ && dataSource_->abstractArray().empty()) coverView_->startAnimating();
    manager->getAbstractsListWithChannel(currentChannel_, 1, currentChannel_->firstPageSize(), refresh);
}

void NewsBaseViewController::loadNextPage() {
    if (loading_ || loadedPage_ == 0 || !lastPageFull_ || !dataSource_ ||
        dataSource_->abstractArray().empty())
        return;
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    if (!currentChannel_ || !manager) return;
    loading_ = true;
    requestedPage_ = loadedPage_ + 1;
    manager->getAbstractsListWithChannel(currentChannel_, dataSource_->abstractArray().back()->abstractId(),
                                         requestedPage_, currentChannel_->morePageSize(), false);
}

void NewsBaseViewController::showChannel(ChannelPtr channel, bool refresh) {
    currentChannel_ = std::move(channel);
    loadedPage_ = 0;
    lastPageFull_ = true;
    if (dataSource_) {
        dataSource_->clearData();
        dataSource_->setCurrentChannel(currentChannel_);
    }
    stopLoadingIndicators();
    if (tableView_) {
        tableView_->setTableFooterView(nullptr);
        tableView_->reloadData();
    }
    if (currentChannel_ && isViewLoaded()) HXSetNavigationTitle(currentChannel_->name().value_or(""), *this);
    if (isViewLoaded()) loadFirstPage(refresh);
}

void NewsBaseViewController::receiveAbstractsList(const ns::Notification& notification) {
    const ns::Dictionary& info = notification.userInfo;
    auto channel = info[futherKey_Channel].objectAs<Channel>();
    if (!channel || !currentChannel_ || !channel->isEqual(currentChannel_.get())) return;
    const int page = info[kFutherKeyPage].intValue();
    // An answer to a page the screen no longer waits for (an older request, another screen's) is not ours.
    if (!loading_ || page != requestedPage_) return;
    loading_ = false;
    stopLoadingIndicators();

    const std::optional<std::string> result = info[receive_result].text();
    if (result == data_correct || result == no_news) {
        std::vector<AbstractPtr> items = itemsOf(info[futherKey_AbstractsList]);
        lastPageFull_ = static_cast<long>(items.size()) >= currentChannel_->morePageSize();
        loadedPage_ = page;
        std::weak_ptr<NewsBaseViewController> weak =
            std::static_pointer_cast<NewsBaseViewController>(shared_from_this());
        auto reload = [weak] {
            auto self = weak.lock();
            if (!self) return;
            // The footer shows under a list that may have more pages.
            self->tableView_->setTableFooterView(self->lastPageFull_ ? self->loadMoreControl_ : nullptr);
            self->tableView_->reloadData();
            self->coverView_->stopAnimating();
            self->tableView_->bringSubviewToFront(self->refreshControl_);
        };
        if (page == 1)
            dataSource_->updateDataArray(items, reload);
        else
            dataSource_->addMoreData(items, reload);
        return;
    }
    // A failed first page of an empty list offers a retry on the cover; any other failure is a toast.
    if (page == 1 && dataSource_->abstractArray().empty()) {
        std::weak_ptr<NewsBaseViewController> weak =
            std::static_pointer_cast<NewsBaseViewController>(shared_from_this());
        coverView_->stopAnimationWithRetryAction(
            [weak] {
                if (auto self = weak.lock()) self->loadFirstPage(true);
            },
            weak);
        return;
    }
    TipHandler::showDataErrorTextOnly();
}

double NewsBaseViewController::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    return dataSource_ ? dataSource_->heightForRowAtIndexPath(indexPath, tableView) : 0;
}

void NewsBaseViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    AbstractPtr item = dataSource_ ? dataSource_->abstractForCellIndexPath(indexPath) : nullptr;
    if (!item) return;
    ns::Dictionary furtherInfo;
    // Songs and essays play through the whole list they stand in.
    if (std::dynamic_pointer_cast<MusicAbstract>(item) || std::dynamic_pointer_cast<ClassicAbstract>(item)) {
        ns::Array list;
        for (const AbstractPtr& row : dataSource_->cellDataArray()) list.push_back(ns::Value(row));
        furtherInfo.set(AbstractSelectAction::kFurtherInfoMusicList, ns::Value(std::move(list)));
        furtherInfo.set(AbstractSelectAction::kFurtherInfoCurrentIndex, ns::Value(indexPath.row));
    }
    UIViewControllerNews::pushViewControllerWithAbstract(*this, item, furtherInfo);
}
