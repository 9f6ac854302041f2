/*
 * Runs the notice list, fed by its notice data source. It marks a selected notice read, and it
 * reloads the table whenever it appears, so the cells redraw with their current read state.
 */
#include "Content/NoticeVIewController.h"

#include "Core/CoreDunMar.h"
#include "Model/NewsManager.h"
#include "Model/NoticeDataSource.h"

void NoticeVIewController::initDataSource() {
    setDataSource(std::make_shared<NoticeDataSource>());
}

void NoticeVIewController::viewDidLoad() {
    NewsBaseViewController::viewDidLoad();
    addBackButton();
}

void NoticeVIewController::viewWillAppear(bool animated) {
    NewsBaseViewController::viewWillAppear(animated);
    if (contentTableView()) contentTableView()->reloadData();
}

void NoticeVIewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                            const ui::IndexPath& indexPath) {
    NewsBaseViewController::tableViewDidSelectRowAtIndexPath(tableView, indexPath);
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    const auto& items = dataSource()->abstractArray();
    // The base class handles the selection first. The row is then checked against the list before
    // its notice is marked read.
    if (manager && indexPath.row >= 0 && indexPath.row < static_cast<long>(items.size()))
        manager->readNotice(items[indexPath.row]->abstractId());
}
