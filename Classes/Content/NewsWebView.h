#pragma once
// NewsWebView: a web view with its own text-selection menu. The owner names menu titles and, for each, the
// operation its delegate runs with the selected text; only those items and copy are offered. The page
// shadows are hidden. Main thread.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "UIKit/WebView.h"

// Told which of the owner's operations a menu item stands for, with the selection's text.
class NewsWebViewDelegate {
public:
    virtual ~NewsWebViewDelegate() = default;
    virtual void newsWebViewWillRunSelector(const std::string& selector,
                                            const std::optional<std::string>& selectedText) = 0;
};

class NewsWebView : public ui::WebView {
public:
    // Menu title → the delegate's operation name, in menu order.
    using CustomMenus = std::vector<std::pair<std::string, std::string>>;
    // The items' action names: this prefix and the item's place.
    static constexpr const char* kCustomActionPrefix = "custom_";
    static constexpr const char* kCopyAction = "copy:";

    explicit NewsWebView(const ui::Rect& frame = {});
    ~NewsWebView() override;
    std::string className() const override { return "NewsWebView"; }

    std::shared_ptr<NewsWebViewDelegate> newsWebViewdelegate() const { return newsWebViewdelegate_.lock(); }
    void setNewsWebViewdelegate(std::weak_ptr<NewsWebViewDelegate> delegate) {
        newsWebViewdelegate_ = std::move(delegate);
    }

    const CustomMenus& customMenus() const { return customMenus_; }
    // Keeps menus that differ from the kept ones and installs one item per title in the shared menu.
    void setCustomMenus(const CustomMenus& menus);
    // Only the custom items and copy are offered in the selection menu.
    bool canPerformAction(const std::string& action) const;
    // Runs an action by name: "custom_N" goes to tappedMenuItem(N). NO for an action the view does not
    // take (it goes the normal way up the responder chain).
    bool performAction(const std::string& action);
    // The index-th item was chosen: the selection is copied to the general pasteboard and the delegate runs
    // the item's operation with the pasteboard's text.
    void tappedMenuItem(long index);
    // The system menu drops custom items when it hides: they go back in.
    void menuControllerDidHideMenuNotification();
    // Turns off every long-press recogniser on the subviews of its subviews.
    void disableLongPressGesture();

    // The text the user has selected in the page (the stand-in page keeps it here).
    const std::optional<std::string>& selectedText() const { return selectedText_; }
    void setSelectedText(std::optional<std::string> text) { selectedText_ = std::move(text); }

private:
    void installMenuItems();

    std::weak_ptr<NewsWebViewDelegate> newsWebViewdelegate_;
    CustomMenus customMenus_;
    std::optional<std::string> selectedText_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
