#pragma once
// HXGlobalUIStateManager: keeps the phone's rule that a status-bar tap scrolls a view to its top only when
// exactly one scroll view on screen has scroll-to-top on. It remembers the one scroll view that claimed the
// switch last (without keeping it alive) and turns the switch off there when another one claims it. Screens
// go through UIScrollViewScrollsTopManage. Main thread.

#include <memory>

#include "UIKit/ScrollView.h"

class HXGlobalUIStateManager {
public:
    static HXGlobalUIStateManager& sharedInstance();

    // on: the remembered view (another one) loses its switch and scrollView is remembered. Off: forgotten
    // when it is the remembered one. Then scrollView's own switch is set to on.
    void scrollView(ui::ScrollView& scrollView, bool scrollsToTop);
    std::shared_ptr<ui::ScrollView> currentScrollsToTopView() const {
        return currentScrollsToTopView_.lock();
    }

private:
    std::weak_ptr<ui::ScrollView> currentScrollsToTopView_;
};
