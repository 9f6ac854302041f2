#pragma once
// MyCollectViewController: "收藏", every favourite the user kept, newest first, each row with the item's
// title and the day it was kept. A tap opens the item; a swipe deletes the favourite from the store and the
// row at once. With no favourites a cover says "没有收藏记录". The list is read again every time the screen
// appears; the screen keeps its own copy of the rows it was sent. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Model/FavoriteAbstract.h"
#include "Shell/HXViewController.h"
#include "UIKit/TableView.h"
#include "Widgets/HXActivityIndicatorCoverView.h"

class HXTableView;

inline constexpr const char* kMyCollectEmptyText = "没有收藏记录";

class MyCollectViewController : public HXViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewEditingDataSource,
                                public ui::TableViewDelegate,
                                public ui::TableViewRowHeightDelegate {
public:
    using FavoriteList = std::vector<std::shared_ptr<FavoriteAbstract>>;

    ~MyCollectViewController() override;
    std::string className() const override { return "MyCollectViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void receiveFavoriteFromDB(const ns::Notification& notification);
    void backToPre();

    const FavoriteList& dataArray() const { return dataArray_; }
    void setDataArray(FavoriteList rows) { dataArray_ = std::move(rows); }
    const std::shared_ptr<HXTableView>& contentTableView() const { return contentTableView_; }
    const std::shared_ptr<HXActivityIndicatorCoverView>& coverView() const { return coverView_; }

    long tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    long tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& tableView, long editingStyle,
                                                      const ui::IndexPath& indexPath) override;

    static constexpr double kRowHeight = 70;

private:
    void showEmptyCover();

    std::shared_ptr<HXTableView> contentTableView_;
    std::shared_ptr<HXActivityIndicatorCoverView> coverView_;
    FavoriteList dataArray_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
