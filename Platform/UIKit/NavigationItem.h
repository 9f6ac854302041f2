#pragma once
// What a screen shows in a navigation bar: its title, a title view and the bar button items. Plain data here;
// the navigation bar reads it when it lays out.

#include <memory>
#include <string>

#include "Foundation/Object.h"

namespace ui {

class BarButtonItem;
class View;
using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

class NavigationItem : public ns::Object {
public:
    NavigationItem() = default;
    explicit NavigationItem(std::string title) : title_(std::move(title)) {}
    std::string className() const override { return "UINavigationItem"; }

    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title) {
        title_ = std::move(title);
        changed();
    }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    virtual void setTitleView(std::shared_ptr<View> view) {
        titleView_ = std::move(view);
        changed();
    }
    const BarButtonItemPtr& leftBarButtonItem() const { return leftItem_; }
    virtual void setLeftBarButtonItem(BarButtonItemPtr item, bool animated = false);
    const BarButtonItemPtr& rightBarButtonItem() const { return rightItem_; }
    virtual void setRightBarButtonItem(BarButtonItemPtr item, bool animated = false);
    const BarButtonItemPtr& backBarButtonItem() const { return backItem_; }
    void setBackBarButtonItem(BarButtonItemPtr item) { backItem_ = std::move(item); }
    bool hidesBackButton() const { return hidesBackButton_; }
    virtual void setHidesBackButton(bool hides, bool animated = false);

protected:
    // A bar showing the item lays out again.
    void changed();

private:
    std::string title_;
    std::string prompt_;
    std::shared_ptr<View> titleView_;
    BarButtonItemPtr leftItem_;
    BarButtonItemPtr rightItem_;
    BarButtonItemPtr backItem_;
    bool hidesBackButton_ = false;
};

using NavigationItemPtr = std::shared_ptr<NavigationItem>;

}  // namespace ui
