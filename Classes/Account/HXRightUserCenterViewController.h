#pragma once
// HXRightUserCenterViewController: the "me" tab, the personal centre. Its bar says "我的"; under it a menu of
// six rows, 60 points each, names the user's recordings, audio, music, favourites, the feedback form and the
// about page. The head with the user's photo and the screens the rows open come with the full tab; a touched
// row only shows it was touched. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Shell/HXViewController.h"
#include "UIKit/TableView.h"

class HXTableView;

class HXRightUserCenterViewController : public HXViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::TableViewRowHeightDelegate {
public:
    // init: the six menu texts.
    HXRightUserCenterViewController();
    std::string className() const override { return "HXRightUserCenterViewController"; }

    const std::vector<std::string>& cellTextArray() const { return cellTextArray_; }
    const std::shared_ptr<HXTableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;

    long tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    static constexpr double kRowHeight = 60;

private:
    std::vector<std::string> cellTextArray_;
    std::shared_ptr<HXTableView> tableView_;
};
