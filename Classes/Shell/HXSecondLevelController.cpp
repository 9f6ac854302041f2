/*
 * A base screen for second-level lists. viewDidLoad builds, in order, a white view, the title, the
 * notifications, a back button, a table below the navigation bar and an activity cover on top. The
 * list notification either fills dataArray_ and reloads the table or turns the cover to its retry
 * state. The table's row count comes from dataArray_.
 */
#include "Shell/HXSecondLevelController.h"

#include "Model/NotificationVocabulary.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/ShellWidgets.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/NavigationItem.h"

void HXSecondLevelController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle(title(), *this);
    addNotifications();
    initNavigationBar();
    initTableView();
    // The cover is added last so it lies above the table.
    initCoverView();
}

void HXSecondLevelController::initNavigationBar() {
    auto self = sharedAs<HXSecondLevelController>();
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backToPre", &HXSecondLevelController::backToPre}));
}

void HXSecondLevelController::backToPre() {
    // A screen outside a slide stack ignores the back button.
    if (auto stack = slideNavigationController()) stack->popViewControllerAnimated(true);
}

void HXSecondLevelController::initTableView() {
    ui::Rect bounds = view()->bounds();
    // The table starts below the bar and is shortened to match: a 568-point view under a 64-point
    // bar gives a table 504 points high.
    double top = navigationBarHeight();
    contentTableView_ = ShellWidgets::tableViewWithFrame(
        ui::Rect{0, top, bounds.size.width, bounds.size.height - top}, ui::UITableViewStylePlain);
    auto self = sharedAs<HXSecondLevelController>();
    contentTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    contentTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    contentTableView_->setSeparatorStyle(ui::UITableViewCellSeparatorStyleNone);
    contentTableView_->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(contentTableView_);
}

void HXSecondLevelController::initCoverView() {
    coverView_ = ShellWidgets::activityIndicatorCoverViewWithFrame(view()->bounds());
    // The widget may give no cover; then the later cover casts find nothing and do nothing.
    if (!coverView_) return;
    coverView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth |
                                    ui::UIViewAutoresizingFlexibleHeight);
    view()->addSubview(coverView_);
}

void HXSecondLevelController::showRetryState() {
    // Nothing to retry from here: a subclass that wants a working retry sets its own.
    if (auto cover = std::dynamic_pointer_cast<HXActivityIndicatorCovering>(coverView_))
        cover->stopAnimationWithRetryAction({}, {});
}

void HXSecondLevelController::getMyAbstractsList_Notification(const ns::Notification& notification) {
    const ns::Dictionary& info = notification.userInfo;
    if (info[http_responsecode].intValue() != 200) {
        showRetryState();
        return;
    }
    // Only a text value equal to data_error matches; any other value goes on to the row check.
    if (info[receive_result].text() == std::optional<std::string>(data_error)) {
        showRetryState();
        ShellWidgets::showDataErrorTextOnly();
        return;
    }
    auto rows = info[futherKey_MyAbstracts].array();
    // A missing or empty array both go to the retry state and leave the earlier rows in place.
    if (!rows || rows->empty()) {
        showRetryState();
        return;
    }
    // The rows replace what was there; nothing is appended.
    dataArray_ = *rows;
    if (auto cover = std::dynamic_pointer_cast<HXActivityIndicatorCovering>(coverView_))
        cover->stopAnimating();
    if (contentTableView_) contentTableView_->reloadData();
}

long HXSecondLevelController::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, long /*section*/) {
    // The section is ignored, so every section reports all rows.
    return long(dataArray_.size());
}

void HXSecondLevelController::appendTable() {
    if (!contentTableView_) return;
    ui::Size size = contentTableView_->contentSize();
    // Each call adds 50 points of height with no rows behind them.
    contentTableView_->setContentSize(ui::Size{size.width, size.height + 50});
}
