#pragma once
// NewsViewController: the list screen that plays videos inline in its rows. It has no inline player of its
// own, so leaving for another screen only makes sure the status bar shows. Main thread.

#include "Content/NewsBaseViewController.h"

class NewsViewController : public NewsBaseViewController {
public:
    using NewsBaseViewController::NewsBaseViewController;
    std::string className() const override { return "NewsViewController"; }

    // Before another screen covers the list: the inline player goes and the status bar shows again.
    void handleForPushView();
    // The memory-warning hook: only the base screen's.
    void cleanupViews(bool release) override { NewsBaseViewController::cleanupViews(release); }
};
