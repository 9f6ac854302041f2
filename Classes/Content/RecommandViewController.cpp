/*
 * Runs the recommended list's tab. It adds a bar button that pushes the category grid, with this
 * screen as the grid's delegate. It switches the list and title when a category is chosen or the
 * tab is tapped again, and it times each channel. startViewing sends the start event and stamps
 * mobDate_; leaving a channel sends a duration event measured from that stamp. The tab-change
 * notification picks between the two, depending on whether this screen is the selected tab.
 */
#include "Content/RecommandViewController.h"

#include "Content/ChannelAnalytics.h"
#include "Foundation/BindWeak.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/NavigationItem.h"
#include "Utility/UIColorHelper.h"

RecommandViewController::RecommandViewController(ChannelPtr channel)
    : NewsViewController(std::move(channel)) {
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        HXTabViewControllerDidChangeNotification, nullptr,
        [this](const ns::Notification& notification) { tabDidChange(notification); }));
}

RecommandViewController::~RecommandViewController() = default;

void RecommandViewController::viewDidLoad() {
    NewsViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    initNavigationItem();
}

void RecommandViewController::initNavigationItem() {
    // The bar button holds the screen weakly, so it does not keep it alive.
    std::weak_ptr<RecommandViewController> weak =
        std::static_pointer_cast<RecommandViewController>(sharedSelf());
    navigationItem()->setRightBarButtonItem(UIBarButtonItemHelpers::rightBarButtonItemWithImageName(
        "nav_recommand_category", {weak, "showRecommandCategory",
                                   ns::bindWeak(weak, &RecommandViewController::showRecommandCategory)}));
}

void RecommandViewController::showRecommandCategory() {
    auto grid = std::make_shared<RecommandCategoryController>();
    grid->setDelegate(std::static_pointer_cast<RecommandViewController>(sharedSelf()));
    UIViewControllerPushPop::pushViewController(*this, grid, true);
}

void RecommandViewController::startViewing() {
    ChannelAnalytics::event("1", currentChannel());
    mobDate_ = ns::Date::now();
}

void RecommandViewController::didSelectCategoryChannel(const ChannelPtr& channel) {
    // The old channel's time is reported before the list changes; timing then starts for the new
    // channel.
    ChannelAnalytics::durationEvent("3", currentChannel(), mobDate_);
    // A null channel clears the title.
    HXSetNavigationTitle(channel ? channel->name().value_or("") : "", *this);
    resetViewsWithChannel(channel);
    startViewing();
}

void RecommandViewController::tabViewControllerSingleTap(HXTabViewController& /*tabViewController*/) {
    // On the music channel, timing starts afresh with no duration event; on any other channel,
    // that channel's time is reported. Either way the list then goes back to the recommended
    // channel.
    if (currentChannel() && currentChannel()->isMusicChannel())
        startViewing();
    else
        ChannelAnalytics::durationEvent("3", currentChannel(), mobDate_);
    auto channel = Channel::recommandChannel();
    HXSetNavigationTitle(channel->name().value_or(""), *this);
    resetViewsWithChannel(channel);
}

void RecommandViewController::tabDidChange(const ns::Notification& notification) {
    auto container = notification.object.objectAs<HXTabViewController>();
    if (!container) return;
    const auto screens = container->viewControllers();
    const unsigned long index = container->selectedIndex();
    // An index past the end of the list counts as no selection, so the time is reported.
    ui::ViewControllerPtr selected = index < screens.size() ? screens[index] : nullptr;
    if (selected.get() == this)
        startViewing();
    else
        ChannelAnalytics::durationEvent("3", currentChannel(), mobDate_);
}

void RecommandViewController::cleanTableViewHeaderView() {
    if (!contentTableView()) return;
    if (currentChannel() && currentChannel()->isRecommandChannel()) {
        auto header = ui::View::create({0, 0, 320, 15});
        header->setBackgroundColor(ui::Color::clearColor());
        contentTableView()->setTableHeaderView(header);
        view()->setBackgroundColor(UIColorHelper::colorWithHex(0xe5e5e5));
    } else {
        contentTableView()->setTableHeaderView(nullptr);
        view()->setBackgroundColor(ui::Color::whiteColor());
    }
    // The footer is removed for every channel.
    contentTableView()->setTableFooterView(nullptr);
}
