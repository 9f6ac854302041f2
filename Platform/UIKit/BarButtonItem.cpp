/*
 * Implements bar button items: a title, image, system item or custom view that a bar shows through
 * `barView()`. `barView()` builds a custom button once and wires its tap to `performAction`.
 * Appearance setters restyle that button with `updateButton()`; the ones that can change its size
 * also call `changed()`, which asks each live hosting bar to lay out again. Hosts are held weakly
 * and registered with `addHost`.
 */
#include "UIKit/BarButtonItem.h"

#include <algorithm>

#include "Foundation/BindWeak.h"
#include "UIKit/Button.h"

namespace ui {

namespace {
// Room either side of a title or picture on a bar's button.
constexpr double kButtonPadding = 8;
// The minimum height of the built button; taller content keeps its own height.
constexpr double kBarButtonHeight = 30;
}  // namespace

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, std::weak_ptr<const void> target,
                             std::string selector, Action action)
    : title_(std::move(title)), style_(style) {
    action_ = TargetAction<BarButtonItem&>{std::move(target), std::move(selector), std::move(action)};
}

BarButtonItem::BarButtonItem(ImagePtr image, BarButtonItemStyle style, std::weak_ptr<const void> target,
                             std::string selector, Action action)
    : image_(std::move(image)), style_(style) {
    action_ = TargetAction<BarButtonItem&>{std::move(target), std::move(selector), std::move(action)};
}

BarButtonItem::BarButtonItem(BarButtonSystemItem systemItem, std::weak_ptr<const void> target,
                             std::string selector, Action action)
    : systemItem_(systemItem) {
    // Flexible and fixed spaces keep an empty title. System items not listed in
    // `titleForSystemItem` also get an empty title.
    if (!isFlexibleSpace() && !isFixedSpace()) title_ = titleForSystemItem(systemItem);
    if (systemItem == UIBarButtonSystemItemDone) style_ = UIBarButtonItemStyleDone;
    action_ = TargetAction<BarButtonItem&>{std::move(target), std::move(selector), std::move(action)};
}

std::string BarButtonItem::titleForSystemItem(BarButtonSystemItem item) {
    switch (item) {
        case UIBarButtonSystemItemDone:
            return "完成";
        case UIBarButtonSystemItemCancel:
            return "取消";
        case UIBarButtonSystemItemEdit:
            return "编辑";
        case UIBarButtonSystemItemSave:
            return "存储";
        case UIBarButtonSystemItemAdd:
            return "+";
        default:
            return {};
    }
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    updateButton();
    changed();
}

void BarButtonItem::setImage(ImagePtr image) {
    image_ = std::move(image);
    updateButton();
    changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    updateButton();
    changed();
}

void BarButtonItem::setWidth(double width) {
    // A negative width is clamped to 0, and 0 means "fit the content" in `updateButton`.
    width_ = std::max(0.0, width);
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    // Enabling only restyles the button; bars are not asked to lay out again.
    enabled_ = enabled;
    updateButton();
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
    tintColor_ = std::move(color);
    updateButton();
}

void BarButtonItem::setAction(std::weak_ptr<const void> target, std::string selector, Action action) {
    action_ = TargetAction<BarButtonItem&>{std::move(target), std::move(selector), std::move(action)};
}

void BarButtonItem::performAction() {
    // Does nothing while disabled, once the target has gone, or without an action. `keep` holds
    // the item alive during the call, and copying the action lets `setAction` run inside the
    // handler without destroying the function that is running.
    if (!enabled_ || action_.targetGone() || !action_.action) return;
    auto keep = shared_from_this();
    auto action = action_.action;
    action(*this);
}

std::shared_ptr<View> BarButtonItem::barView() {
    // A custom view takes precedence over everything else, and spaces have no view.
    if (customView_) return customView_;
    if (isFlexibleSpace() || isFixedSpace()) return nullptr;
    if (!button_) {
        button_ = Button::buttonWithType(UIButtonTypeCustom);
        // The tap is bound weakly because the item owns the button; a strong binding would keep
        // both alive. This needs the item to be owned by a `shared_ptr`.
        std::weak_ptr<BarButtonItem> weak = std::static_pointer_cast<BarButtonItem>(shared_from_this());
        button_->addTarget(std::weak_ptr<const void>(), "barButtonItemTapped",
                           ns::bindWeak(weak, &BarButtonItem::performAction), UIControlEventTouchUpInside);
        updateButton();
    }
    return button_;
}

void BarButtonItem::updateButton() {
    if (!button_) return;
    // An empty title is passed as no title at all.
    button_->setTitle(title_.empty() ? std::nullopt : std::optional<std::string>(title_),
                      UIControlStateNormal);
    button_->setImage(image_, UIControlStateNormal);
    button_->titleLabel()->setFont(style_ == UIBarButtonItemStyleDone ? Font::boldSystemFontOfSize(17)
                                                                      : Font::systemFontOfSize(17));
    Color tint = tintColor_ ? *tintColor_ : Color(0, 122.0 / 255, 1, 1);
    button_->setTitleColor(tint, UIControlStateNormal);
    // The highlighted colour is the tint with 0.2 of its alpha; the disabled colour is fixed.
    button_->setTitleColor(tint.colorWithAlphaComponent(tint.alpha() * 0.2), UIControlStateHighlighted);
    button_->setTitleColor(Color(0, 0, 0, 0.3), UIControlStateDisabled);
    button_->setEnabled(enabled_);
    Size content = button_->sizeThatFits(Size{});
    // Uses the explicit width, or the content width plus 8 on each side: content of 40×20 gives a
    // 56×30 frame. The origin is kept.
    double width = width_ > 0 ? width_ : content.width + 2 * kButtonPadding;
    button_->setFrame(Rect(button_->frame().origin, Size{width, std::max(kBarButtonHeight, content.height)}));
}

void BarButtonItem::addHost(const std::shared_ptr<View>& bar) {
    // Expired hosts are pruned first, then a bar already listed is not added twice.
    hosts_.erase(
        std::remove_if(hosts_.begin(), hosts_.end(), [](const auto& weak) { return weak.expired(); }),
        hosts_.end());
    for (const auto& weak : hosts_)
        if (weak.lock() == bar) return;
    hosts_.push_back(bar);
}

void BarButtonItem::changed() {
    // Each host is locked on its own; hosts that have gone are skipped.
    for (const auto& weak : hosts_)
        if (auto bar = weak.lock()) bar->setNeedsLayout();
}

}  // namespace ui
