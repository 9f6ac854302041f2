#pragma once
// RecommandViewController: the first tab, the recommended-music list, with room for a focus-picture carousel
// above it. Touching its tab again while it shows goes back to the recommended-music channel. Main thread.

#include "Content/NewsViewController.h"
#include "Shell/HXTabViewController.h"

class RecommandViewController : public NewsViewController, public HXTabViewControllerSingleTap {
public:
    using NewsViewController::NewsViewController;
    std::string className() const override { return "RecommandViewController"; }

    void tabViewControllerSingleTap(HXTabViewController& tabViewController) override;

protected:
    // The list with a picture header makes its data source with the header.
    DataSourcePtr makeDataSource() override;
};
