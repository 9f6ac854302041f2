#pragma once
// SubjectChannelsController: the study categories "学习材料", one row each; a row opens the list of its
// category. A failed request offers a retry on the cover (with the data-error text for an unreadable reply);
// each answer appends its categories. Main thread.

#include <memory>
#include <vector>

#include "Content/HXTableView.h"
#include "Foundation/NotificationCenter.h"
#include "Model/SubjectChannel.h"
#include "Shell/HXViewController.h"
#include "UIKit/TableView.h"

class HXActivityIndicatorCoverView;

class SubjectChannelsController : public HXViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::TableViewRowHeightDelegate {
public:
    static constexpr long kChannelViewTag = 999;

    SubjectChannelsController();
    ~SubjectChannelsController() override;
    std::string className() const override { return "SubjectChannelsController"; }

    const std::vector<std::shared_ptr<SubjectChannel>>& subjectChannels() const { return subjectChannels_; }
    const std::shared_ptr<HXTableView>& contentTableView() const { return contentTableView_; }
    const std::shared_ptr<HXActivityIndicatorCoverView>& coverView() const { return coverView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadData();
    void handleSubjectChannels(const ns::Notification& notification);
    void backToPre();

    long tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void addNotifications();
    void initNavigationBar();
    void initTableView();
    void initCoverView();
    void retryCover();

    std::vector<std::shared_ptr<SubjectChannel>> subjectChannels_;
    std::shared_ptr<HXTableView> contentTableView_;
    std::shared_ptr<HXActivityIndicatorCoverView> coverView_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
