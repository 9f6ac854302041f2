/*
 * Gives a web view a selection menu made of its owner's items. Each title becomes a shared-menu
 * item whose action is the prefix plus the item's place. Choosing one parses that place back,
 * copies the selection to the general pasteboard and hands the item's operation name to the
 * delegate. The shared menu is refilled whenever menus are set and whenever the menu hides.
 * Construction also hides the image views inside the view's scroll-view subviews.
 */
#include "Content/NewsWebView.h"

#include <charconv>

#include "Foundation/NotificationCenter.h"
#include "UIKit/ImageView.h"
#include "UIKit/LongPressGestureRecognizer.h"
#include "UIKit/MenuController.h"
#include "UIKit/Pasteboard.h"

NewsWebView::NewsWebView(const ui::Rect& frame) : ui::WebView(frame) {
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        ui::UIMenuControllerDidHideMenuNotification, nullptr,
        [this](const ns::Notification&) { menuControllerDidHideMenuNotification(); }));
    // The page shadows: image views inside the scroll views among its subviews.
    for (const auto& subview : subviews()) {
        if (!dynamic_cast<ui::ScrollView*>(subview.get())) continue;
        for (const auto& inner : subview->subviews()) {
            if (dynamic_cast<ui::ImageView*>(inner.get())) inner->setHidden(true);
        }
    }
}

NewsWebView::~NewsWebView() = default;

void NewsWebView::setCustomMenus(const CustomMenus& menus) {
    if (menus != customMenus_) customMenus_ = menus;
    installMenuItems();
}

void NewsWebView::installMenuItems() {
    std::vector<ui::MenuItem> items;
    // Each item's action holds the view only weakly, so the shared menu never keeps it alive; once
    // the view has gone, its items do nothing.
    std::weak_ptr<ns::Object> weak = weak_from_this();
    for (std::size_t i = 0; i < customMenus_.size(); ++i) {
        // The item's place becomes its action name, so the third item is "custom_2".
        const std::string action = kCustomActionPrefix + std::to_string(i);
        items.push_back({customMenus_[i].first, action, [weak, action] {
                             if (auto view = std::dynamic_pointer_cast<NewsWebView>(weak.lock())) {
                                 view->performAction(action);
                             }
                         }});
    }
    ui::MenuController::sharedMenuController().setMenuItems(std::move(items));
}

bool NewsWebView::canPerformAction(const std::string& action) const {
    // Any name that contains the prefix anywhere counts, not only a name that starts with it.
    return action.find(kCustomActionPrefix) != std::string::npos || action == kCopyAction;
}

bool NewsWebView::performAction(const std::string& action) {
    const std::string prefix = kCustomActionPrefix;
    // Only names starting with the prefix go on, and from_chars must use up all the rest:
    // "custom_2" gives 2, while "custom_" and "custom_2x" return NO. "custom_-1" parses to -1 and
    // returns YES, and tappedMenuItem then does nothing.
    if (action.rfind(prefix, 0) != 0) return false;
    long index = 0;
    const char* first = action.data() + prefix.size();
    const char* last = action.data() + action.size();
    const auto [end, error] = std::from_chars(first, last, index);
    if (error != std::errc() || end != last) return false;
    tappedMenuItem(index);
    return true;
}

void NewsWebView::tappedMenuItem(long index) {
    auto delegate = newsWebViewdelegate();
    if (!delegate || index < 0 || static_cast<std::size_t>(index) >= customMenus_.size()) return;
    ui::Pasteboard& pasteboard = ui::Pasteboard::generalPasteboard();
    // With no selection the pasteboard keeps what it already had, and that older text is what
    // reaches the delegate.
    if (selectedText_) pasteboard.setString(*selectedText_);
    delegate->newsWebViewWillRunSelector(customMenus_[static_cast<std::size_t>(index)].second,
                                         pasteboard.string());
}

void NewsWebView::menuControllerDidHideMenuNotification() {
    installMenuItems();
}

void NewsWebView::disableLongPressGesture() {
    for (const auto& subview : subviews()) {
        // Only two levels down are searched; recognisers deeper in the hierarchy stay on.
        for (const auto& inner : subview->subviews()) {
            for (const auto& recognizer : inner->gestureRecognizers()) {
                if (dynamic_cast<ui::LongPressGestureRecognizer*>(recognizer.get()))
                    recognizer->setEnabled(false);
            }
        }
    }
}
