/*
 * Runs the "我的" tab: a head view showing the signed-in user or a login prompt, with settings and
 * notice buttons, above a table of six menu rows. viewDidLoad builds the head, then the table that
 * shows it, then subscribes to the UserManager notifications; viewWillAppear refreshes the head
 * and checks for notices each time. The head follows UserManager's state. A tap on the photo opens
 * login when signed out and otherwise asks whether to log out. The notice button's selected state
 * marks an unread notice: it is set by the local check or, failing that, the server check, and
 * cleared on entering the notice list. Rows map by index to the screens they push.
 */
#include "Account/HXRightUserCenterViewController.h"

#include "Account/EditUserInfoController.h"
#include "Account/HXFeedbackViewController.h"
#include "Account/LoginViewController.h"
#include "Account/MyCollectViewController.h"
#include "Account/NewsAboutController.h"
#include "Account/UserManager.h"
#include "Audio/MyDownloadController.h"
#include "Audio/MyMusicViewController.h"
#include "Audio/MyRecordController.h"
#include "Content/HXTableView.h"
#include "Content/NoticeVIewController.h"
#include "Core/CoreDunMar.h"
#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/NotificationCenter.h"
#include "Model/NewsManager.h"
#include "Render/Font.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/Device.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"

namespace {

// The tab bar lies over the lowest 49 points of a tab screen.
constexpr double kTabBarHeight = 49;
// On a 320-point screen the settings button spans 275–305 and the notice button 237.5–267.5.
constexpr double kTopButtonY = 10;
constexpr double kTopButtonWidth = 30;
constexpr double kTopButtonHeight = 22;

}  // namespace

// handleSelction maps row i to a screen by the same index, so the order here must match its cases.
HXRightUserCenterViewController::HXRightUserCenterViewController()
    : cellTextArray_{"我的录音", "我的音频", "我的音乐", "我的收藏", "提提意见", "关于zaze"} {}

HXRightUserCenterViewController::~HXRightUserCenterViewController() = default;

std::shared_ptr<HXRightUserCenterViewController> HXRightUserCenterViewController::sharedSelf() {
    // shared_from_this needs the controller to be owned by a shared_ptr, which holds once it is on
    // screen.
    return std::static_pointer_cast<HXRightUserCenterViewController>(shared_from_this());
}

void HXRightUserCenterViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    HXSetNavigationTitle("我的", *this);
    // The head must exist before initTable, which installs it as the table header.
    loadHeadViewForTable();
    initTable();
    addNotifications();
}

void HXRightUserCenterViewController::viewWillAppear(bool animated) {
    HXViewController::viewWillAppear(animated);
    viewShowed_ = true;
    reloadDataForUserCenter();
    checkNewestNotice();
}

void HXRightUserCenterViewController::viewWillDisappear(bool animated) {
    viewShowed_ = false;
    HXViewController::viewWillDisappear(animated);
}

void HXRightUserCenterViewController::viewDidUnload() {
    // Clearing the flag lets a later addNotifications subscribe again.
    removeNotifications();
    HXViewController::viewDidUnload();
}

void HXRightUserCenterViewController::loadHeadViewForTable() {
    if (!headView_) {
        // The head and its buttons are built only once; later calls only refresh the user content
        // below.
        headView_ =
            std::make_shared<HXUserCenterHeadView>(ui::Rect{0, 0, view()->bounds().size.width, kHeadHeight});
        headView_->setDelegate(std::static_pointer_cast<HXUserCenterHeadViewDelegate>(sharedSelf()));
        const double screenWidth = ui::Screen::mainScreen().bounds().size.width;

        settingBtn_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
        settingBtn_->setFrame({screenWidth - 45, kTopButtonY, kTopButtonWidth, kTopButtonHeight});
        settingBtn_->setImage(ui::Image::imageNamed("my_setting"), ui::UIControlStateNormal);
        settingBtn_->addTarget(sharedSelf(), "enterSetting", &HXRightUserCenterViewController::enterSetting,
                               ui::UIControlEventTouchUpInside);
        headView_->addSubview(settingBtn_);

        // 7.5 points to the left of the settings button.
        noticeBtn_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
        noticeBtn_->setFrame({screenWidth - 82.5, kTopButtonY, kTopButtonWidth, kTopButtonHeight});
        noticeBtn_->setAdjustsImageWhenHighlighted(false);
        noticeBtn_->setImage(ui::Image::imageNamed("my_notice"), ui::UIControlStateNormal);
        // The selected picture marks an unread notice.
        noticeBtn_->setImage(ui::Image::imageNamed("my_notice_hl"), ui::UIControlStateSelected);
        noticeBtn_->addTarget(sharedSelf(), "enterNotice", &HXRightUserCenterViewController::enterNotice,
                              ui::UIControlEventTouchUpInside);
        headView_->addSubview(noticeBtn_);
    }
    setUserCenterContent();
}

void HXRightUserCenterViewController::initTable() {
    const double top = navigationBarHeight();
    const ui::Rect area = view()->bounds();
    tableView_ = std::make_shared<HXTableView>(
        ui::Rect{0, top, area.size.width, area.size.height - kTabBarHeight - top}, ui::UITableViewStylePlain);
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(sharedSelf()));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(sharedSelf()));
    tableView_->setBackgroundView(nullptr);
    tableView_->setBackgroundColor(ui::Color(239 / 255.0, 239 / 255.0, 239 / 255.0, 1.0));
    tableView_->setSeparatorStyle(ui::UITableViewCellSeparatorStyleSingleLine);
    tableView_->setSeparatorColor(UIColorHelper::colorWithHex(0xE5E5E5));
    view()->addSubview(tableView_);
    // The zero separator inset is applied only from 7.0 on.
    if (ui::systemVersionAtLeast("7.0")) tableView_->setSeparatorInset({0, 0, 0, 0});
    tableView_->setTableHeaderView(headView_);
}

void HXRightUserCenterViewController::addNotifications() {
    // The flag stops a second call from subscribing every handler twice.
    if (isNotificationAdded_) return;
    isNotificationAdded_ = true;
    auto& center = ns::NotificationCenter::defaultCenter();
    std::weak_ptr<HXRightUserCenterViewController> weak = sharedSelf();
    // Each observation holds the controller weakly and calls the member only while it lives. The
    // lambda captures center and this by reference, which is used only during this call.
    auto on = [&](const char* name, void (HXRightUserCenterViewController::*handler)()) {
        observations_.push_back(center.observe(name, nullptr, [weak, handler](const ns::Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        }));
    };
    on(UserManagerDidLoginNotification, &HXRightUserCenterViewController::reloadDataForUserCenter);
    on(UserManagerDidGetLoginOutNotification, &HXRightUserCenterViewController::userInfoBoardNotLoginStatus);
    on(UserManagerDidGetUserInfoSuccess,
       &HXRightUserCenterViewController::userInfoBoardLoginedWithNicknameStatus);
    observations_.push_back(
        center.observe(UserManagerDidGetUserIconImage, nullptr, [weak](const ns::Notification&) {
            auto self = weak.lock();
            if (!self || !self->headView_) return;
            if (auto picture = UserManager::shareManager()->iconImage())
                self->headView_->setUserImage(picture);
        }));
}

void HXRightUserCenterViewController::removeNotifications() {
    observations_.clear();
    isNotificationAdded_ = false;
}

// --- Head

void HXRightUserCenterViewController::setUserCenterContent() {
    // The login state alone picks between the two head layouts.
    if (UserManager::shareManager()->isUserLogin())
        userInfoBoardLoginedWithNicknameStatus();
    else
        userInfoBoardNotLoginStatus();
}

void HXRightUserCenterViewController::userInfoBoardNotLoginStatus() {
    if (!headView_) return;
    headView_->setUserName(std::string("登录帐号"));
    // nullopt clears the description line.
    headView_->setUserDesc(std::nullopt);
    headView_->setUserImage(nullptr);
}

void HXRightUserCenterViewController::userInfoBoardLoginedWithNicknameStatus() {
    if (!headView_) return;
    auto manager = UserManager::shareManager();
    const UserPtr user = manager->user();
    // If the manager reports a login but has no user record, the signed-out head is shown instead.
    if (!user) return userInfoBoardNotLoginStatus();
    headView_->setUserImage(manager->iconImage());
    headView_->setUserName(user->displayName());
    const std::string gender = user->gender().value_or("");
    const std::string city = user->city().value_or("");
    // Gender and city are joined by two spaces, for example "男  北京"; if only one is set it stands
    // alone, and with neither the line is cleared.
    if (!gender.empty() && !city.empty())
        headView_->setUserDesc(gender + "  " + city);
    else if (!gender.empty())
        headView_->setUserDesc(gender);
    else if (!city.empty())
        headView_->setUserDesc(city);
    else
        headView_->setUserDesc(std::nullopt);
}

void HXRightUserCenterViewController::headViewUserPhotoClick(HXUserCenterHeadView& /*headView*/) {
    if (!UserManager::shareManager()->isUserLogin()) return loginWeiboAction();
    auto alert =
        std::make_shared<ui::AlertView>(std::nullopt, std::string("确定登出帐号？"),
                                        std::static_pointer_cast<ui::AlertViewDelegate>(sharedSelf()),
                                        std::string("取消"), std::vector<std::string>{"确定"});
    // The tag lets alertViewClickedButtonAtIndex recognise this alert among any others it is told
    // about.
    alert->setTag(kLogoutAlertTag);
    alert->show();
}

void HXRightUserCenterViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView,
                                                                    long buttonIndex) {
    // Index 0 is "取消" and index 1 is "确定", the first of the other buttons.
    if (alertView.tag() == kLogoutAlertTag && buttonIndex == 1) loginOutSinaWeibo();
}

void HXRightUserCenterViewController::loginOutSinaWeibo() {
    UserManager::shareManager()->loginOut();
    // This controller observes the posted notification too, so the head switches to the signed-out
    // state through userInfoBoardNotLoginStatus.
    ns::NotificationCenter::defaultCenter().post(UserManagerDidGetLoginOutNotification);
}

void HXRightUserCenterViewController::loginWeiboAction() {
    auto stack =
        HXSlideNavigationController::initWithRootViewController(std::make_shared<LoginViewController>());
    if (auto container = slideNavigationController()) container->presentViewController(stack, true, {});
}

// --- Notice

void HXRightUserCenterViewController::setNoticeSelected(bool selected) {
    // Does nothing before the head, and with it the button, is built.
    if (noticeBtn_) noticeBtn_->setSelected(selected);
}

void HXRightUserCenterViewController::checkNewestNotice() {
    // An unread mark stays until enterNotice clears it, so no check runs while it is set.
    if (!noticeBtn_ || noticeBtn_->isSelected()) return;
    auto news = newsManagerOf(*CoreDunMar::sharedCore());
    if (!news) return;
    std::weak_ptr<HXRightUserCenterViewController> weak = sharedSelf();
    // The server check answers a request that failed in the client on another thread: every answer is
    // moved to main before it touches the button.
    auto onServerAnswer = [weak](const NewsManager::Text& noticeId, const std::optional<ns::Error>& error) {
        // A notice id without an error selects the button; any other answer deselects it.
        const bool waiting = noticeId && !error;
        dispatch::Queue::main()->async(
            ns::bindWeak(weak, &HXRightUserCenterViewController::setNoticeSelected, waiting));
    };
    news->checkLocalNewestNoticeWithBlock(
        [weak, news, onServerAnswer](const NewsManager::Text& noticeId,
                                     const std::optional<ns::Error>& error) {
            auto self = weak.lock();
            if (!self) return;
            // A local hit marks the button at once and skips the server; otherwise the server is
            // asked.
            if (noticeId && !error) return self->setNoticeSelected(true);
            news->checkNewestNoticeWithBlock(onServerAnswer);
        });
}

void HXRightUserCenterViewController::enterNotice() {
    // The unread mark is cleared before the notice list opens.
    if (noticeBtn_ && noticeBtn_->isSelected()) noticeBtn_->setSelected(false);
    UIViewControllerPushPop::pushViewController(
        *this, std::make_shared<NoticeVIewController>(noticeChannel()), true);
}

ChannelPtr HXRightUserCenterViewController::noticeChannel() {
    auto channel = std::make_shared<Channel>();
    // A new Channel is built each time the list opens, with this name and id.
    channel->initWithName("消息中心", "13");
    return channel;
}

// --- Menu

void HXRightUserCenterViewController::enterSetting() {
    // Editing the profile needs a signed-in user; otherwise the tap does nothing.
    if (!UserManager::shareManager()->isUserLogin()) return;
    UIViewControllerPushPop::pushViewController(*this, std::make_shared<EditUserInfoController>(), true);
}

void HXRightUserCenterViewController::enterMyRecord() {
    UIViewControllerPushPop::pushViewController(*this, std::make_shared<MyRecordController>(), true);
}

void HXRightUserCenterViewController::enterMyDownload() {
    UIViewControllerPushPop::pushViewController(*this, std::make_shared<MyDownloadController>(), true);
}

void HXRightUserCenterViewController::enterMyMusic() {
    UIViewControllerPushPop::pushViewController(*this, std::make_shared<MyMusicViewController>(), true);
}

void HXRightUserCenterViewController::enterCollect() {
    UIViewControllerPushPop::pushViewController(*this, std::make_shared<MyCollectViewController>(), true);
}

void HXRightUserCenterViewController::enterFeedback() {
    UIViewControllerPushPop::pushViewController(*this, std::make_shared<HXFeedbackViewController>(), true);
}

void HXRightUserCenterViewController::enterAboutUs() {
    UIViewControllerPushPop::pushViewController(*this, std::make_shared<NewsAboutController>(), true);
}

void HXRightUserCenterViewController::handleSelction(long row) {
    // Rows outside 0–5 open nothing.
    switch (row) {
        case 0:
            return enterMyRecord();
        case 1:
            return enterMyDownload();
        case 2:
            return enterMyMusic();
        case 3:
            return enterCollect();
        case 4:
            return enterFeedback();
        case 5:
            return enterAboutUs();
        default:
            return;
    }
}

long HXRightUserCenterViewController::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/,
                                                                     long /*section*/) {
    // One section whose row count is the size of cellTextArray_, so six rows.
    return static_cast<long>(cellTextArray_.size());
}

ui::TableViewCellPtr HXRightUserCenterViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // The label and arrow are built only for a new cell; a reused cell keeps them, and only the
    // text below is set again.
    auto cell = tableView.dequeueReusableCellWithIdentifier(MyTableViewCell);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::UITableViewCellStyleDefault, MyTableViewCell);
        auto background = ui::View::create(cell->bounds());
        background->setBackgroundColor(ui::Color::whiteColor());
        cell->setBackgroundView(background);
        cell->setSelectionStyle(ui::UITableViewCellSelectionStyleGray);
        auto label = std::make_shared<ui::Label>(ui::Rect{25, 23, 200, 14});
        label->setTag(kMenuLabelTag);
        label->setFont(ui::Font::systemFontOfSize(14));
        label->setTextColor(ui::Color(85 / 255.0, 85 / 255.0, 85 / 255.0, 1.0));
        label->setBackgroundColor(ui::Color::clearColor());
        cell->contentView()->addSubview(label);
        // A 22-point arrow 25 points from the cell's right edge.
        auto arrow =
            std::make_shared<ui::ImageView>(ui::Image::imageNamed("setting_tableview_accessory.png"));
        // On a 320-point cell the arrow spans x 273–295.
        arrow->setFrame({cell->bounds().size.width - 47, 19, 22, 22});
        cell->contentView()->addSubview(arrow);
    }
    // The label is found by kMenuLabelTag, and the cast skips the update if that tag belongs to a
    // view that is not a label.
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kMenuLabelTag))) {
        // A row index outside the menu gets an empty text.
        const bool inMenu = indexPath.row >= 0 && indexPath.row < static_cast<long>(cellTextArray_.size());
        label->setText(inMenu ? cellTextArray_[indexPath.row] : "");
    }
    return cell;
}

double HXRightUserCenterViewController::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                         const ui::IndexPath& /*indexPath*/) {
    // Every row has the same height, kRowHeight.
    return kRowHeight;
}

void HXRightUserCenterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    // The animated deselect lets the gray highlight fade before the next screen is pushed.
    tableView.deselectRowAtIndexPath(indexPath, true);
    handleSelction(indexPath.row);
}
