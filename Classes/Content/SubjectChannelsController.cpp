/*
 * Shows the study categories as a plain table under the navigation bar, with an activity cover on
 * top while they load. viewDidLoad subscribes to the categories notification, builds the table and
 * the cover, then asks the news manager for the list. handleSubjectChannels receives the answer
 * through that notification and either offers a retry on the cover or appends the categories to
 * subjectChannels_ and reloads. The table reads that same vector for its row count, its cells and
 * its selection, and a selected row pushes a screen for its category.
 */
#include "Content/SubjectChannelsController.h"

#include "Content/DunmarSimpleViewController.h"
#include "Content/NewsPageParts.h"
#include "Content/SubjectChannelView.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/Screen.h"
#include "UIKit/TableViewCell.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "Widgets/TipHandler.h"
#include "Widgets/UIScrollViewScrollsTopManage.h"

SubjectChannelsController::SubjectChannelsController() {
    setHasNavigationBar(true);
}

SubjectChannelsController::~SubjectChannelsController() {
    // Cleared before the controller goes, so the table no longer points back at it as data source
    // or delegate.
    if (contentTableView_) {
        contentTableView_->setDataSource({});
        contentTableView_->setDelegate({});
    }
}

void SubjectChannelsController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle("学习材料", *this);
    // The observer is in place before loadData asks, so an answer posted at once is not missed.
    // The cover is added after the table, so it lies above it.
    addNotifications();
    initNavigationBar();
    initTableView();
    initCoverView();
    coverView_->startAnimating();
    loadData();
}

void SubjectChannelsController::addNotifications() {
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        kGetSubjectChannels_Notification, nullptr,
        [this](const ns::Notification& notification) { handleSubjectChannels(notification); }));
}

void SubjectChannelsController::initNavigationBar() {
    NewsPageParts::addBackButton(*this);
}

void SubjectChannelsController::initTableView() {
    // shared_from_this needs the controller to be owned by a shared pointer by the time its view
    // loads.
    auto self = std::static_pointer_cast<SubjectChannelsController>(shared_from_this());
    const ui::Rect bounds = view()->bounds();
    // The table starts under the navigation bar and fills the rest of the view. With a 64-point
    // bar in a 667-point view, it sits at y 64 and is 603 points high.
    contentTableView_ = std::make_shared<HXTableView>(
        ui::Rect{0, navigationBarHeight(), bounds.size.width, bounds.size.height - navigationBarHeight()},
        ui::UITableViewStylePlain);
    contentTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    contentTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    contentTableView_->setSeparatorStyle(0);
    contentTableView_->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(contentTableView_);
}

void SubjectChannelsController::initCoverView() {
    coverView_ = std::make_shared<HXActivityIndicatorCoverView>(view()->bounds());
    coverView_->setAutoresizingMask(18);  // flexible width and height
    view()->addSubview(coverView_);
}

void SubjectChannelsController::loadData() {
    // When no news manager is available, nothing is asked and the cover keeps animating.
    if (auto manager = newsManagerOf(*CoreDunMar::sharedCore())) manager->getSubjectChannels();
}

void SubjectChannelsController::retryCover() {
    std::weak_ptr<SubjectChannelsController> weak =
        std::static_pointer_cast<SubjectChannelsController>(shared_from_this());
    // The cover holds only a weak pointer to the controller, both for the retry action and as its
    // owner, so it does not keep the controller alive.
    coverView_->stopAnimationWithRetryAction(ns::bindWeak(weak, &SubjectChannelsController::loadData), weak);
}

void SubjectChannelsController::handleSubjectChannels(const ns::Notification& notification) {
    const ns::Dictionary& info = notification.userInfo;
    // A status other than 200 offers the retry without the data-error text.
    if (info[http_responsecode].intValue() != 200) return retryCover();
    // A reply that carries no result could not be read: the same as an unreadable one.
    const auto result = info[receive_result].text();
    if (result == data_error || !result) {
        retryCover();
        TipHandler::showDataErrorTextOnly();
        return;
    }
    // From here on the reply was read. The cover stops even when the list below turns out to be
    // missing or empty, and in that case the table stays as it was.
    coverView_->stopAnimating();
    const ns::Array* list = info[futherKey_ChannelList].array();
    if (!list || list->empty()) return;
    // Elements that are not SubjectChannel objects are skipped. The rest are appended after any
    // categories already held, so a later answer adds its rows to the earlier ones.
    for (const ns::Value& value : *list)
        if (auto channel = value.objectAs<SubjectChannel>()) subjectChannels_.push_back(std::move(channel));
    contentTableView_->reloadData();
}

void SubjectChannelsController::backToPre() {
    UIViewControllerPushPop::popViewControllerAnimated(*this, true);
}

void SubjectChannelsController::viewWillAppear(bool animated) {
    HXViewController::viewWillAppear(animated);
    // The table takes the scroll-to-top only while this screen is showing. viewWillDisappear turns
    // it off again, so a hidden screen's table does not claim it.
    if (contentTableView_) UIScrollViewScrollsTopManage::setHx_scrollsToTop(*contentTableView_, true);
}

void SubjectChannelsController::viewWillDisappear(bool animated) {
    HXViewController::viewWillDisappear(animated);
    if (contentTableView_) UIScrollViewScrollsTopManage::setHx_scrollsToTop(*contentTableView_, false);
}

long SubjectChannelsController::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/,
                                                               long /*section*/) {
    return static_cast<long>(subjectChannels_.size());
}

ui::TableViewCellPtr SubjectChannelsController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // A reused cell already has its SubjectChannelView, so only a new cell gets one. It is as wide
    // as the main screen and one row high, and the tag 999 finds it again below.
    ui::TableViewCellPtr cell = tableView.dequeueReusableCellWithIdentifier("SubjectChannelCell");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::UITableViewCellStyleDefault, "SubjectChannelCell");
        cell->setSelectionStyle(ui::UITableViewCellSelectionStyleNone);
        auto channelView = std::make_shared<SubjectChannelView>(
            ui::Rect{0, 0, ui::Screen::mainScreen().bounds().size.width, SubjectChannelView::cellHeight()});
        channelView->setTag(kChannelViewTag);
        cell->contentView()->addSubview(channelView);
    }
    if (auto channelView = std::dynamic_pointer_cast<SubjectChannelView>(
            cell->contentView()->viewWithTag(kChannelViewTag))) {
        // A row outside the vector gives the view a null channel instead of indexing past the end.
        // update runs for every row the table asks for, reused cells included.
        const bool inRange = indexPath.row >= 0 && indexPath.row < static_cast<long>(subjectChannels_.size());
        channelView->setChannel(inRange ? subjectChannels_[indexPath.row] : nullptr);
        channelView->update();
    }
    return cell;
}

double SubjectChannelsController::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                   const ui::IndexPath& /*indexPath*/) {
    // Every row has the same height as the category view's frame, 103 points.
    return SubjectChannelView::cellHeight();
}

void SubjectChannelsController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The row is deselected first, with animation. An index outside the vector then opens nothing.
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(subjectChannels_.size())) return;
    // The new screen gets the row's category and is pushed, with animation, onto this controller's
    // navigation.
    UIViewControllerPushPop::pushViewController(
        *this, std::make_shared<DunmarSimpleViewController>(subjectChannels_[indexPath.row]), true);
}
