/*
 * Shows one study category with a simple-subject data source and a table below the navigation bar.
 * Loading sends event "2" and stamps mobDate_; destruction reports the time since then under "4".
 */
#include "Content/DunmarSimpleViewController.h"

#include "Content/ChannelAnalytics.h"
#include "Model/SimpleSubjectDataSource.h"

DunmarSimpleViewController::~DunmarSimpleViewController() {
    // If the view never loaded, mobDate_ is still empty and no duration is sent.
    ChannelAnalytics::durationEvent("4", currentChannel(), mobDate_);
}

void DunmarSimpleViewController::initDataSource() {
    setDataSource(std::make_shared<SimpleSubjectDataSource>());
}

void DunmarSimpleViewController::initTableView() {
    const ui::Rect bounds = view()->bounds();
    // For example, a 480-point view with a 64-point bar gets a table at y 64 that is 416 points
    // tall.
    makeTableView({0, navigationBarHeight(), bounds.size.width, bounds.size.height - navigationBarHeight()});
}

void DunmarSimpleViewController::viewDidLoad() {
    NewsBaseViewController::viewDidLoad();
    addBackButton();
    ChannelAnalytics::event("2", currentChannel());
    mobDate_ = ns::Date::now();
}
