#pragma once
// ui::MenuController: the edit menu, kept minimal — custom items, a target rectangle and visibility, with the
// phone's show and hide notices. Nothing is drawn. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Render/Geometry.h"

namespace ui {

class View;

inline constexpr const char* UIMenuControllerWillShowMenuNotification =
    "UIMenuControllerWillShowMenuNotification";
inline constexpr const char* UIMenuControllerDidShowMenuNotification =
    "UIMenuControllerDidShowMenuNotification";
inline constexpr const char* UIMenuControllerWillHideMenuNotification =
    "UIMenuControllerWillHideMenuNotification";
inline constexpr const char* UIMenuControllerDidHideMenuNotification =
    "UIMenuControllerDidHideMenuNotification";

struct MenuItem {
    std::string title;
    std::string action;             // the selector's name
    std::function<void()> perform;  // what choosing it does
};

class MenuController {
public:
    static MenuController& sharedMenuController();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
    Rect menuFrame() const { return target_; }
    bool isMenuVisible() const { return visible_; }
    void setMenuVisible(bool visible, bool animated = false);
    void update() {}
    // Chooses an item, as a tap on it would: it runs and the menu hides.
    void performItemAtIndex(std::size_t index);

private:
    MenuController() = default;

    std::vector<MenuItem> items_;
    Rect target_;
    std::weak_ptr<View> targetView_;
    bool visible_ = false;
    std::weak_ptr<const void> application_;
};

}  // namespace ui
