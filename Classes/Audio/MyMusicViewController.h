#pragma once
// MyMusicViewController: "我的音乐", the songs downloaded to the phone, newest first, in the channel lists'
// music rows. A tap plays the list on the music page from the tapped song, each song from its file while the
// file is there and from the net otherwise, with the download button hidden. A swipe deletes the song (its
// row in the store and its file), stopping it first when it is the one playing. With no songs a cover says
// "没有音乐下载记录". The list is read afresh from the store each time the screen is made. Made with its
// plain constructor and pushed from the personal centre. Main thread.

#include <memory>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Model/AbstractScreens.h"
#include "Model/MyMusicDataSource.h"
#include "Shell/HXViewController.h"
#include "UIKit/TableView.h"
#include "Widgets/HXActivityIndicatorCoverView.h"

class HXTableView;

inline constexpr const char* kMyMusicEmptyText = "没有音乐下载记录";

class MyMusicViewController : public HXViewController,
                              public ui::TableViewDelegate,
                              public ui::TableViewEditingDataSource,
                              public ui::TableViewRowHeightDelegate {
public:
    MyMusicViewController();
    ~MyMusicViewController() override;
    std::string className() const override { return "MyMusicViewController"; }

    void viewDidLoad() override;
    // kGetAllMusicAbstractsFromDB: the downloaded songs, or the empty cover when there are none.
    void receviedData(const ns::Notification& notification);
    void backToPre();
    // Makes the table's content 50 points higher.
    void appendTable();

    // The song's track for the music page: the song's own fields and addresses, and as the audio its file
    // while that is on the phone. The song's address on the net stays its play URL either way.
    static TrackPtr trackForSong(const AbstractPtr& song);

    const std::shared_ptr<HXTableView>& contentTableView() const { return contentTableView_; }
    const std::shared_ptr<MyMusicDataSource>& dataSource() const { return dataSource_; }
    const std::shared_ptr<HXActivityIndicatorCoverView>& coverView() const { return coverView_; }

    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    long tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& tableView, long editingStyle,
                                                      const ui::IndexPath& indexPath) override;

private:
    void showEmptyCover();

    std::shared_ptr<HXTableView> contentTableView_;
    std::shared_ptr<MyMusicDataSource> dataSource_;
    std::shared_ptr<HXActivityIndicatorCoverView> coverView_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
