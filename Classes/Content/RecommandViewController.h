#pragma once
// RecommandViewController: the first tab, the recommended list, with a focus-picture header. A bar button
// opens the category grid, whose choice switches the list to that category; tapping the tab again goes back
// to the recommended-music channel. Time spent on each channel is reported. Main thread.

#include <optional>
#include <vector>

#include "Content/NewsViewController.h"
#include "Content/RecommandCategoryController.h"
#include "Foundation/Date.h"
#include "Foundation/NotificationCenter.h"
#include "Shell/HXTabViewController.h"

class RecommandViewController : public NewsViewController,
                                public HXTabViewControllerSingleTap,
                                public RecommandCategoryDelegate {
public:
    explicit RecommandViewController(ChannelPtr channel);
    ~RecommandViewController() override;
    std::string className() const override { return "RecommandViewController"; }

    const std::optional<ns::Date>& mobDate() const { return mobDate_; }

    void viewDidLoad() override;
    void showRecommandCategory();
    void didSelectCategoryChannel(const ChannelPtr& channel) override;
    void tabViewControllerSingleTap(HXTabViewController& tabViewController) override;
    void tabDidChange(const ns::Notification& notification);

protected:
    // The daily picks stand on grey under a clear 15-point header; every other channel on white.
    void cleanTableViewHeaderView() override;

private:
    void initNavigationItem();
    void startViewing();

    std::optional<ns::Date> mobDate_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
