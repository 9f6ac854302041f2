#include "Widgets/UIScrollViewScrollsTopManage.h"

#include <map>
#include <memory>

#include "Foundation/ProcessWide.h"
#include "Foundation/Thread.h"
#include "Widgets/HXGlobalUIStateManager.h"

namespace UIScrollViewScrollsTopManage {

namespace {

// The insets attached to each scroll view. An entry names its view weakly, so a later view made at the
// same address never inherits a gone one's insets; gone views' entries are dropped as new ones come.
struct Attached {
    std::weak_ptr<const ui::ScrollView> view;
    ui::EdgeInsets insets;
};

std::map<const ui::ScrollView*, Attached>& attachedInsets() {
    static ns::ProcessWide<std::map<const ui::ScrollView*, Attached>> table(
        "UIScrollViewScrollsTopManage attachedInsets",
        [] { return std::map<const ui::ScrollView*, Attached>(); });
    return table.get();
}

}  // namespace

void setHx_scrollsToTop(ui::ScrollView& scrollView, bool scrollsToTop) {
    NS_ASSERT_MAIN_THREAD();
    HXGlobalUIStateManager::sharedInstance().scrollView(scrollView, scrollsToTop);
}

bool hx_scrollsToTop(const ui::ScrollView& scrollView) {
    return scrollView.scrollsToTop();
}

void hx_setInitialInsetsOfTop(ui::ScrollView& scrollView, double top, double bottom) {
    NS_ASSERT_MAIN_THREAD();
    const ui::EdgeInsets insets{top, 0, bottom, 0};
    scrollView.setContentInset(insets);
    scrollView.setScrollIndicatorInsets(insets);
    setHx_initialContentInsets(scrollView, insets);
}

ui::EdgeInsets hx_initialContentInsets(const ui::ScrollView& scrollView) {
    auto& table = attachedInsets();
    auto it = table.find(&scrollView);
    if (it == table.end() || it->second.view.lock().get() != &scrollView) return {};
    return it->second.insets;
}

void setHx_initialContentInsets(ui::ScrollView& scrollView, const ui::EdgeInsets& insets) {
    NS_ASSERT_MAIN_THREAD();
    auto& table = attachedInsets();
    std::erase_if(table, [](const auto& entry) { return entry.second.view.expired(); });
    auto self = std::static_pointer_cast<const ui::ScrollView>(scrollView.weak_from_this().lock());
    table[&scrollView] = Attached{self, insets};
}

}  // namespace UIScrollViewScrollsTopManage
