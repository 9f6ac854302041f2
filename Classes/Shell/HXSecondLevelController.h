#pragma once
// HXSecondLevelController: the base of a simple list pushed from another screen. White, its title in its own
// bar with a back arrow that pops it, a plain table under the bar, a loading cover over the table, and a
// handler for the data manager's list notification that fills the table or shows the cover's retry state.
// Subclasses register their observer in addNotifications() and supply the row cells. Main thread.

#include <memory>

#include "Foundation/NotificationCenter.h"
#include "Foundation/Value.h"
#include "Shell/HXViewController.h"
#include "UIKit/TableView.h"

class HXSecondLevelController : public HXViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    HXSecondLevelController() = default;
    std::string className() const override { return "HXSecondLevelController"; }

    const std::shared_ptr<ui::TableView>& contentTableView() const { return contentTableView_; }
    // The loading cover; none where the cover's class is not linked in.
    const ui::ViewPtr& coverView() const { return coverView_; }
    // The rows' objects, replaced whole by each good list.
    const ns::Array& dataArray() const { return dataArray_; }
    void setDataArray(ns::Array dataArray) { dataArray_ = std::move(dataArray); }

    // White, the title, then the hooks in this order (the cover goes above the table).
    void viewDidLoad() override;
    virtual void addNotifications() {}
    // The back arrow.
    virtual void initNavigationBar();
    void backToPre();
    // A plain table under the bar, without separators, on a clear background.
    virtual void initTableView();
    // The cover over the whole view.
    virtual void initCoverView();

    // The list handler: a status other than 200, a "data_error" result or no rows shows the retry state (with
    // no retry action) and keeps the rows already shown; otherwise the rows replace the list and the cover
    // goes.
    void getMyAbstractsList_Notification(const ns::Notification& notification);

    long tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) override;

    // Makes the table's content 50 points taller.
    void appendTable();

private:
    void showRetryState();

    std::shared_ptr<ui::TableView> contentTableView_;
    ui::ViewPtr coverView_;
    ns::Array dataArray_;
};
