#pragma once
// DunmarViewController: the second tab, the study-material list (selected at start), its study items drawn as
// picture cards on grey. A bar button opens the study categories; tapping the tab again refreshes the list
// from the server. The time the list is shown is reported. Main thread.

#include <optional>

#include "Content/NewsBaseViewController.h"
#include "Foundation/Date.h"
#include "Shell/HXTabViewController.h"

class DunmarViewController : public NewsBaseViewController, public HXTabViewControllerSingleTap {
public:
    using NewsBaseViewController::NewsBaseViewController;
    std::string className() const override { return "DunmarViewController"; }

    const std::optional<ns::Date>& mobDate() const { return mobDate_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void showRecommandCategory();
    void tabViewControllerSingleTap(HXTabViewController& tabViewController) override;

protected:
    // A clear 15-point header over the cards; no footer.
    void cleanTableViewHeaderView() override;

private:
    void initNavigationItem();

    std::optional<ns::Date> mobDate_;
};
