/*
 * Keeps one scroll view with scroll-to-top on among those switched here. It remembers the last one
 * switched on through a weak pointer and turns that one off when another claims the switch.
 */
#include "Widgets/HXGlobalUIStateManager.h"

#include "Foundation/ProcessWide.h"
#include "Foundation/Thread.h"

HXGlobalUIStateManager& HXGlobalUIStateManager::sharedInstance() {
    static ns::ProcessWide<HXGlobalUIStateManager> instance("HXGlobalUIStateManager::sharedInstance",
                                                            [] { return HXGlobalUIStateManager(); });
    return instance.get();
}

void HXGlobalUIStateManager::scrollView(ui::ScrollView& scrollView, bool scrollsToTop) {
    NS_ASSERT_MAIN_THREAD();
    // Turning A on and then B turns A off and remembers B, and turning A off after that leaves B
    // remembered.
    auto current = currentScrollsToTopView_.lock();
    if (scrollsToTop) {
        if (current.get() != &scrollView) {
            if (current) current->setScrollsToTop(false);
            currentScrollsToTopView_ =
                std::static_pointer_cast<ui::ScrollView>(scrollView.weak_from_this().lock());
        }
    } else if (current.get() == &scrollView) {
        currentScrollsToTopView_.reset();
    }
    scrollView.setScrollsToTop(scrollsToTop);
}
