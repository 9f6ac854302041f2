/*
 * The study-material tab screen. On load it paints the grey background and puts a category button
 * at the right of the bar, which pushes SubjectChannelsController. Each appearance sends event "2"
 * and restarts mobDate_, and each disappearance sends the elapsed time under the same id, so the
 * pair brackets one showing. Tapping the tab again forces a channel refresh, and the table gets a
 * clear header and no footer.
 */
#include "Content/DunmarViewController.h"

#include "Content/ChannelAnalytics.h"
#include "Content/SubjectChannelsController.h"
#include "Foundation/BindWeak.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/NavigationItem.h"
#include "Utility/UIColorHelper.h"

void DunmarViewController::viewDidLoad() {
    NewsBaseViewController::viewDidLoad();
    // The cards stand on grey.
    view()->setBackgroundColor(UIColorHelper::colorWithHexString("0xe5e5e5"));
    initNavigationItem();
}

void DunmarViewController::didReceiveMemoryWarning() {
    NewsBaseViewController::didReceiveMemoryWarning();
    // Guarded by isViewLoaded, so the background is only repainted on a view that already exists.
    if (isViewLoaded()) view()->setBackgroundColor(UIColorHelper::colorWithHexString("0xe5e5e5"));
}

void DunmarViewController::initNavigationItem() {
    // The button's action is bound to a weak pointer, so the bar item does not keep the controller
    // alive; after the controller is gone the tap does nothing.
    std::weak_ptr<DunmarViewController> weak = std::static_pointer_cast<DunmarViewController>(sharedSelf());
    navigationItem()->setRightBarButtonItem(UIBarButtonItemHelpers::rightBarButtonItemWithImageName(
        "nav_mavelotte_category",
        {weak, "showRecommandCategory", ns::bindWeak(weak, &DunmarViewController::showRecommandCategory)}));
}

void DunmarViewController::showRecommandCategory() {
    UIViewControllerPushPop::pushViewController(*this, std::make_shared<SubjectChannelsController>(), true);
}

void DunmarViewController::viewWillAppear(bool animated) {
    NewsBaseViewController::viewWillAppear(animated);
    ChannelAnalytics::event("2", currentChannel());
    mobDate_ = ns::Date::now();
}

void DunmarViewController::viewWillDisappear(bool animated) {
    NewsBaseViewController::viewWillDisappear(animated);
    // Uses the stamp from the last viewWillAppear. A disappearance before any appearance sends
    // nothing, because mobDate_ is still empty then.
    ChannelAnalytics::durationEvent("2", currentChannel(), mobDate_);
}

void DunmarViewController::tabViewControllerSingleTap(HXTabViewController& /*tabViewController*/) {
    // A repeat tap on the already-selected tab reloads the channel from the server, whatever is
    // cached.
    refreshChannelForce();
}

void DunmarViewController::cleanTableViewHeaderView() {
    if (!contentTableView()) return;
    // The 15-point clear header spaces the first card from the top; its width is fixed at 320
    // whatever the table's width.
    auto header = ui::View::create({0, 0, 320, 15});
    header->setBackgroundColor(ui::Color::clearColor());
    contentTableView()->setTableHeaderView(header);
    contentTableView()->setTableFooterView(nullptr);
}
