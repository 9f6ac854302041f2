#pragma once
// UIBarButtonItem(Helpers): the bar buttons every screen puts into its own navigation bar. Each item's view
// carries the tag by which the app's navigation bars place it (10001 left, 10002 right), and holds or is an
// alpha button that sends the caller's action on touch-up-inside only. Image items are as high as the bar
// (64 points from system 7.0, 44 before; tested at each call). Main thread.

#include <functional>
#include <memory>
#include <string>

#include "UIKit/BarButtonItem.h"
#include "UIKit/Button.h"
#include "UIKit/Control.h"

namespace UIBarButtonItemHelpers {

// The button inside a container item, found again by customButton.
inline constexpr long kHXBarButtonTag = 10;

// The target and action of a bar button: a member function of a screen, or any callable with a weakly held
// target (an action whose target has gone is skipped).
struct Target {
    std::weak_ptr<const void> target;
    std::string selector;
    ui::Control::Action action;

    Target() = default;
    Target(std::weak_ptr<const void> owner, std::string name, ui::Control::Action call)
        : target(std::move(owner)), selector(std::move(name)), action(std::move(call)) {}
    template <class T, class Method, class = std::enable_if_t<std::is_member_function_pointer_v<Method>>>
    Target(const std::shared_ptr<T>& owner, std::string name, Method method)
        : target(owner),
          selector(std::move(name)),
          action(ui::detail::memberAction<ui::Control&, ui::Event*>(owner, method)) {}
};

// A 54 × 44 container holding a button with the title in "HelveticaNeue" 16, colour 0xF84C4B.
ui::BarButtonItemPtr rightBarButtonItemWithTitle(const std::string& title, const Target& target);
ui::BarButtonItemPtr leftBarButtonItemWithTitle(const std::string& title, const Target& target);

// The back arrow ("navigationbar_back_icon") and the picture viewer's back arrow.
ui::BarButtonItemPtr backBarButtonItemWithTarget(const Target& target);
ui::BarButtonItemPtr pictureBackBarButtonItemWithTarget(const Target& target);
// A container as wide as the image but at least 44 points; a missing image gives 44 and a button that still
// acts. The right one's button carries no tag of its own.
ui::BarButtonItemPtr leftBarButtonItemWithImageName(const std::string& imageName, const Target& target);
ui::BarButtonItemPtr rightBarButtonItemWithImageName(const std::string& imageName, const Target& target);
// 44-point containers with fixed pictures.
ui::BarButtonItemPtr menuBarButtonItemWithTarget(const Target& target);
ui::BarButtonItemPtr userBarButtonItemWithTarget(const Target& target);

// Items that are a 46-point button themselves, tagged with their side (the share-picture one untagged).
ui::BarButtonItemPtr pictureShareBarButtonItemWithTarget(const Target& target);
ui::BarButtonItemPtr refreshBarButtonItemWithTarget(const Target& target);
ui::BarButtonItemPtr leftBarButtonItemWithImageName(const std::string& imageName,
                                                    const std::string& highlightedImageName,
                                                    const Target& target);
ui::BarButtonItemPtr rightBarButtonItemWithImageName(const std::string& imageName,
                                                     const std::string& highlightedImageName,
                                                     const Target& target);
// The skin flag makes no difference.
ui::BarButtonItemPtr leftBarButtonItemWithImageName(const std::string& imageName, const Target& target,
                                                    bool applySkin);
ui::BarButtonItemPtr rightBarButtonItemWithImageNameSelectedImageName(const std::string& imageName,
                                                                      const std::string& selectedImageName,
                                                                      const Target& target);

// The button of a container item (the view tagged 10 in its custom view); none for the button items.
ui::ButtonPtr customButton(const ui::BarButtonItem& item);

}  // namespace UIBarButtonItemHelpers
