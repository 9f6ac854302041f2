#pragma once
// NoticeVIewController: the notice list "消息中心". Notices not opened yet stand on pale yellow; opening one
// marks it, and the list is drawn again when it shows, so the notice comes back on white. Main thread.

#include "Content/NewsBaseViewController.h"

class NoticeVIewController : public NewsBaseViewController {
public:
    using NewsBaseViewController::NewsBaseViewController;
    std::string className() const override { return "NoticeVIewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    void initDataSource() override;
};
