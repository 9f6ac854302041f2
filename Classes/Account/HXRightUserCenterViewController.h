#pragma once
// HXRightUserCenterViewController: the "me" tab. Under its bar ("我的") a head shows the user's photo, name
// and a description line, with a settings button (profile editing, logged in only) and a notice button
// (selected while a new notice waits); under the head a menu of six rows, 60 points each: recordings, audio,
// music, favourites, the feedback form and the about page. A tap on the photo or the name opens the login
// screen in a modal stack of its own, or offers to log out. The head is refreshed every time the tab is about
// to appear and on the account notifications. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Account/HXUserCenterHeadView.h"
#include "Foundation/NotificationCenter.h"
#include "Model/Channel.h"
#include "Shell/HXViewController.h"
#include "UIKit/AlertView.h"
#include "UIKit/TableView.h"

class HXTableView;

inline constexpr const char* MyTableViewCell = "MyTableViewCell";

class HXRightUserCenterViewController : public HXViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::TableViewRowHeightDelegate,
                                        public HXUserCenterHeadViewDelegate,
                                        public ui::AlertViewDelegate {
public:
    // init: the six menu texts.
    HXRightUserCenterViewController();
    ~HXRightUserCenterViewController() override;
    std::string className() const override { return "HXRightUserCenterViewController"; }

    const std::vector<std::string>& cellTextArray() const { return cellTextArray_; }
    const std::shared_ptr<HXTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<HXUserCenterHeadView>& headView() const { return headView_; }
    const std::shared_ptr<ui::Button>& noticeBtn() const { return noticeBtn_; }
    const std::shared_ptr<ui::Button>& settingBtn() const { return settingBtn_; }
    bool viewShowed() const { return viewShowed_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    long tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Row 0 recordings … 5 about; any other row does nothing.
    void handleSelction(long row);
    void enterNotice();
    void enterSetting();
    // The personal audio lists: own recordings, downloaded dialogue lines, downloaded music.
    void enterMyRecord();
    void enterMyDownload();
    void enterMyMusic();
    void enterCollect();
    void enterFeedback();
    void enterAboutUs();
    // The notice channel: id "13", "消息中心".
    static ChannelPtr noticeChannel();

    // The head for the current account state.
    void reloadDataForUserCenter() { setUserCenterContent(); }
    void setUserCenterContent();
    void headViewUserPhotoClick(HXUserCenterHeadView& headView) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;
    // Selects the notice button when a notice waits (the stored list first, then the server).
    void checkNewestNotice();

    static constexpr double kRowHeight = 60;
    static constexpr double kHeadHeight = 170;
    static constexpr long kLogoutAlertTag = 2000;
    static constexpr long kMenuLabelTag = 344;

private:
    void loadHeadViewForTable();
    void initTable();
    void addNotifications();
    void removeNotifications();
    void userInfoBoardNotLoginStatus();
    void userInfoBoardLoginedWithNicknameStatus();
    void loginWeiboAction();
    void loginOutSinaWeibo();
    void setNoticeSelected(bool selected);
    std::shared_ptr<HXRightUserCenterViewController> sharedSelf();

    std::shared_ptr<HXUserCenterHeadView> headView_;
    std::shared_ptr<HXTableView> tableView_;
    bool viewShowed_ = false;
    bool isNotificationAdded_ = false;
    std::vector<std::string> cellTextArray_;
    std::shared_ptr<ui::Button> noticeBtn_;
    std::shared_ptr<ui::Button> settingBtn_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
