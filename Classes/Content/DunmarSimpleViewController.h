#pragma once
// DunmarSimpleViewController: the list of one study category, its study texts in full under the bar. The time
// spent on the category is reported when the screen goes. Main thread.

#include <optional>

#include "Content/NewsBaseViewController.h"
#include "Foundation/Date.h"

class DunmarSimpleViewController : public NewsBaseViewController {
public:
    using NewsBaseViewController::NewsBaseViewController;
    ~DunmarSimpleViewController() override;
    std::string className() const override { return "DunmarSimpleViewController"; }

    const std::optional<ns::Date>& mobDate() const { return mobDate_; }
    void viewDidLoad() override;

protected:
    void initDataSource() override;
    // Under the bar, without insets.
    void initTableView() override;

private:
    std::optional<ns::Date> mobDate_;
};
