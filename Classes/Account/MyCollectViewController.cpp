/*
 * Shows the user's favourites in a plain table that is filled by a notification round trip. Each
 * viewDidAppear asks the news manager for every favourite, and the reply comes back as
 * GetFavoriteData_Notification to receiveFavoriteFromDB, which replaces dataArray_ and reloads the
 * table. The data-source and delegate methods read only dataArray_, so the row count, the cells,
 * the taps and the deletions all index the same vector. A swipe deletion removes the favourite
 * through the news manager and removes the row locally, without waiting for a new reply.
 * viewDidLoad must run before any reply arrives, because it creates contentTableView_ and
 * coverView_, which the handlers use.
 */
#include "Account/MyCollectViewController.h"

#include "Content/HXTableView.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Foundation/DateFormatter.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/UIViewControllerNews.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/TableViewCell.h"

namespace {

// Cells are dequeued under this identifier, so all rows share one reuse pool of subtitle cells.
constexpr const char* kCellIdentifier = "MyRecordCell";

// One formatter for the process: the day only, in the device's locale and zone.
const ns::DateFormatter& dayFormatter() {
    // Built once on first use and kept for the life of the process, so every cell reuses it
    // instead of building a formatter per row.
    static const ns::DateFormatter formatter("yyyy-MM-dd");
    return formatter;
}

}  // namespace

MyCollectViewController::~MyCollectViewController() = default;

void MyCollectViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle("收藏", *this);
    auto self = std::static_pointer_cast<MyCollectViewController>(shared_from_this());
    std::weak_ptr<MyCollectViewController> weak = self;
    // The handler is bound through a weak pointer, so a reply that arrives after the screen is
    // gone reaches no object; the observation itself ends with observations_.
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        GetFavoriteData_Notification, nullptr,
        ns::bindWeak(weak, &MyCollectViewController::receiveFavoriteFromDB)));
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backToPre", &MyCollectViewController::backToPre}));

    const double n = navigationBarHeight();
    const ui::Rect area = view()->bounds();
    // The table starts below the navigation bar: with a bar 64 high and a view 568 high, its frame
    // is y 64 with height 504.
    contentTableView_ = std::make_shared<HXTableView>(ui::Rect{0, n, area.size.width, area.size.height - n},
                                                      ui::UITableViewStylePlain);
    contentTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    contentTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    contentTableView_->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(contentTableView_);
    // An empty footer: no blank rows are drawn under the last one.
    contentTableView_->setTableFooterView(ui::View::create());

    // The cover spans the whole view, bar area included, and is added after the table, so it lies
    // on top of it.
    coverView_ = std::make_shared<HXActivityIndicatorCoverView>(area);
    coverView_->setAutoresizingMask(18);  // flexible width and height
    coverView_->textLabel()->setText(kMyCollectEmptyText);
    view()->addSubview(coverView_);
}

void MyCollectViewController::viewDidAppear(bool animated) {
    HXViewController::viewDidAppear(animated);
    // This is only a request: the rows arrive later through the notification observed in
    // viewDidLoad, so they are fetched anew on every appearance. With no news manager nothing is
    // asked for, and the list stays as it was.
    if (auto news = newsManagerOf(*CoreDunMar::sharedCore()))
        news->getFavoriteAbstractsWithType(kFavoriteTypeAll);
}

void MyCollectViewController::receiveFavoriteFromDB(const ns::Notification& notification) {
    const ns::Value rows = notification.userInfo[futherKey_FavoriteAbstracts];
    const ns::Array* list = rows.array();
    // A reply whose rows are missing or are not an array is ignored and changes nothing.
    if (!list) return;
    if (list->empty()) {
        // The rows shown before stay in the list, under the cover.
        showEmptyCover();
        return;
    }
    // A list of its own: what others do with the array they were sent does not reach this screen.
    FavoriteList copy;
    copy.reserve(list->size());
    for (const ns::Value& row : *list)
        if (auto favorite = row.objectAs<FavoriteAbstract>()) copy.push_back(std::move(favorite));
    dataArray_ = std::move(copy);
    contentTableView_->reloadData();
}

void MyCollectViewController::showEmptyCover() {
    coverView_->stopAnimationWithRetryAction(nullptr, {});
}

void MyCollectViewController::backToPre() {
    if (auto stack = slideNavigationController()) stack->popViewControllerAnimated(true);
}

long MyCollectViewController::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, long /*section*/) {
    return static_cast<long>(dataArray_.size());
}

ui::TableViewCellPtr MyCollectViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // A new cell gets the no-selection style only when it is created; a reused cell already has
    // it.
    if (!cell) {
        cell = ui::TableViewCell::create(ui::UITableViewCellStyleSubtitle, kCellIdentifier);
        cell->setSelectionStyle(ui::UITableViewCellSelectionStyleNone);
    }
    // A row outside dataArray_ gets the cell as it was dequeued, with no new text set.
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(dataArray_.size())) return cell;
    const auto& favorite = dataArray_[indexPath.row];
    const auto& item = favorite->abstract();
    // A missing abstract or a missing title gives an empty title rather than a failure.
    cell->textLabel()->setText(item && item->title() ? *item->title() : "");
    cell->detailTextLabel()->setText(
        favorite->collectionTime() ? dayFormatter().stringFromDate(*favorite->collectionTime()) : "");
    return cell;
}

double MyCollectViewController::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                 const ui::IndexPath& /*indexPath*/) {
    return kRowHeight;
}

void MyCollectViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) {
    // Deselected at once, so the row does not stay marked when the user comes back to this list.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(dataArray_.size())) return;
    const auto& item = dataArray_[indexPath.row]->abstract();
    if (!item) return;
    // The flag tells the item screen that it was opened from this list.
    UIViewControllerNews::pushViewControllerWithAbstract(*this, item,
                                                         ns::Dictionary{{"isFromeMyCollect", "1"}});
}

long MyCollectViewController::tableViewEditingStyleForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                     const ui::IndexPath& /*indexPath*/) {
    // Every row offers the delete style, so a swipe works on any favourite.
    return ui::UITableViewCellEditingStyleDelete;
}

void MyCollectViewController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                           long /*editingStyle*/,
                                                                           const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(dataArray_.size())) return;
    // The store is asked to delete first, by the favourite's abstract; without a news manager only
    // the row is removed.
    if (auto news = newsManagerOf(*CoreDunMar::sharedCore()))
        news->deleteFavoriteWithAbstract(dataArray_[indexPath.row]->abstract());
    // dataArray_ must shrink before deleteRowsAtIndexPaths, because the table checks its new row
    // count against the data source. With 3 rows, deleting row 1 leaves 2, and the table expects
    // 2.
    dataArray_.erase(dataArray_.begin() + indexPath.row);
    tableView.deleteRowsAtIndexPaths({indexPath}, ui::UITableViewRowAnimationNone);
    // Deleting the last row brings up the empty cover at once, without waiting for another reply.
    if (dataArray_.empty()) showEmptyCover();
}
