#pragma once
// DunmarViewController: the second tab, the study-material list, selected at start. Touching its tab again
// while it shows refreshes the list from the server. Main thread.

#include "Content/NewsBaseViewController.h"
#include "Shell/HXTabViewController.h"

class DunmarViewController : public NewsBaseViewController, public HXTabViewControllerSingleTap {
public:
    using NewsBaseViewController::NewsBaseViewController;
    std::string className() const override { return "DunmarViewController"; }

    void tabViewControllerSingleTap(HXTabViewController& tabViewController) override;
};
