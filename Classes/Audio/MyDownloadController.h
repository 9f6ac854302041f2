#pragma once
// MyDownloadController: "我的音频", the dialogue lines the user downloaded, newest first, studied as on the
// dialogue screen but played from their downloaded files, with no "more" button, and each line deleted with a
// swipe (its download row and file go). The list is read once from the local store when the screen opens;
// with no downloads the cover says "没有下载记录". A store that cannot be read shows the same empty look and
// no network or server tip: nothing was asked of the network. Main thread.

#include "Audio/DialogueViewController.h"
#include "UIKit/TableView.h"

inline constexpr const char* kMyDownloadEmptyText = "没有下载记录";

class MyDownloadController : public DialogueViewController, public ui::TableViewEditingDataSource {
public:
    MyDownloadController();
    std::string className() const override { return "MyDownloadController"; }

    void viewDidLoad() override;
    void addNotifications() override;
    void loadData() override;
    // No share, download or favourite of lines here.
    void initRightBarButtonImage() override {}
    // The downloaded lines, or nothing (none stored, or the store could not be read).
    void getAbstractsList_Notification(const ns::Notification& notification) override;

    long tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
    // Stops what plays or records for the selected row before it goes; the selection keeps its row number.
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& tableView, long editingStyle,
                                                      const ui::IndexPath& indexPath) override;

private:
    void showEmptyCover();
};
