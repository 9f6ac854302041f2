#pragma once
// ui::BarButtonItem: what a navigation bar or toolbar shows in one place — a custom view (kept as given, tag
// and all), a title or picture the bar turns into a button, or a flexible or fixed space. Tapping the bar's
// button runs the item's action. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Object.h"
#include "Render/Color.h"
#include "Render/Image.h"
#include "UIKit/TargetAction.h"

namespace ui {

class BarButtonItem;
class Button;
class View;
using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

enum BarStyle : long {
    UIBarStyleDefault = 0,
    UIBarStyleBlack = 1,
    UIBarStyleBlackOpaque = 1,
    UIBarStyleBlackTranslucent = 2,
};

enum BarMetrics : long {
    UIBarMetricsDefault = 0,
    UIBarMetricsLandscapePhone = 1,
};

enum ToolbarPosition : long {
    UIToolbarPositionAny = 0,
    UIToolbarPositionBottom = 1,
    UIToolbarPositionTop = 2,
};

enum BarButtonItemStyle : long {
    UIBarButtonItemStylePlain = 0,
    UIBarButtonItemStyleBordered = 1,
    UIBarButtonItemStyleDone = 2,
};

enum BarButtonSystemItem : long {
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel = 1,
    UIBarButtonSystemItemEdit = 2,
    UIBarButtonSystemItemSave = 3,
    UIBarButtonSystemItemAdd = 4,
    UIBarButtonSystemItemFlexibleSpace = 5,
    UIBarButtonSystemItemFixedSpace = 6,
    UIBarButtonSystemItemCompose = 7,
    UIBarButtonSystemItemReply = 8,
    UIBarButtonSystemItemAction = 9,
    UIBarButtonSystemItemOrganize = 10,
    UIBarButtonSystemItemBookmarks = 11,
    UIBarButtonSystemItemSearch = 12,
    UIBarButtonSystemItemRefresh = 13,
    UIBarButtonSystemItemStop = 14,
    UIBarButtonSystemItemCamera = 15,
    UIBarButtonSystemItemTrash = 16,
    UIBarButtonSystemItemPlay = 17,
    UIBarButtonSystemItemPause = 18,
    UIBarButtonSystemItemRewind = 19,
    UIBarButtonSystemItemFastForward = 20,
};

class BarButtonItem : public ns::Object {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem() = default;
    // initWithCustomView:
    explicit BarButtonItem(std::shared_ptr<View> customView);
    // initWithTitle:style:target:action:
    BarButtonItem(std::string title, BarButtonItemStyle style, std::weak_ptr<const void> target = {},
                  std::string selector = {}, Action action = {});
    // initWithImage:style:target:action:
    BarButtonItem(ImagePtr image, BarButtonItemStyle style, std::weak_ptr<const void> target = {},
                  std::string selector = {}, Action action = {});
    // initWithBarButtonSystemItem:target:action:
    BarButtonItem(BarButtonSystemItem systemItem, std::weak_ptr<const void> target = {},
                  std::string selector = {}, Action action = {});
    std::string className() const override { return "UIBarButtonItem"; }

    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isFlexibleSpace() const { return systemItem_ == UIBarButtonSystemItemFlexibleSpace; }
    bool isFixedSpace() const { return systemItem_ == UIBarButtonSystemItemFixedSpace; }
    // A fixed space's width, or the width the bar gives the item (0: its own).
    double width() const { return width_; }
    void setWidth(double width);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);

    void setAction(std::weak_ptr<const void> target, std::string selector, Action action);
    template <class T, class Method, class = std::enable_if_t<std::is_member_function_pointer_v<Method>>>
    void setAction(const std::shared_ptr<T>& target, std::string selector, Method method) {
        setAction(std::weak_ptr<const void>(target), std::move(selector),
                  detail::memberAction<BarButtonItem&>(target, method));
    }
    const std::string& action() const { return action_.selector; }
    std::shared_ptr<const void> target() const { return action_.target.lock(); }
    // What a tap on the item does: the action, unless disabled or its target has gone.
    void performAction();

    // --- The bars' side. The view a bar shows for the item: its custom view, else a button made once for its
    // title or picture; none for spaces.
    std::shared_ptr<View> barView();
    // Bars showing the item hear when it changes, so they lay out again.
    void addHost(const std::shared_ptr<View>& bar);

    // The title a system item shows.
    static std::string titleForSystemItem(BarButtonSystemItem item);

private:
    void changed();
    void updateButton();

    std::shared_ptr<View> customView_;
    std::string title_;
    ImagePtr image_;
    BarButtonItemStyle style_ = UIBarButtonItemStylePlain;
    std::optional<BarButtonSystemItem> systemItem_;
    double width_ = 0;
    bool enabled_ = true;
    long tag_ = 0;
    std::optional<Color> tintColor_;
    TargetAction<BarButtonItem&> action_;
    std::shared_ptr<Button> button_;
    std::vector<std::weak_ptr<View>> hosts_;
};

}  // namespace ui
