#include "Widgets/HXAlphaButton.h"

#include "Foundation/Object.h"
#include "Foundation/RunLoop.h"

HXAlphaButton::HXAlphaButton() : ui::Button(ui::Rect{}, ui::UIButtonTypeCustom) {
    addTargets();
}

HXAlphaButton::HXAlphaButton(const ui::Rect& frame) : ui::Button(frame, ui::UIButtonTypeCustom) {
    setExclusiveTouch(true);
    addTargets();
}

std::shared_ptr<HXAlphaButton> HXAlphaButton::buttonWithType(ui::ButtonType /*type*/) {
    // The platform's factory for this class: every alpha button is of the custom kind.
    return std::make_shared<HXAlphaButton>();
}

std::shared_ptr<HXAlphaButton> HXAlphaButton::initWithFrame(const ui::Rect& frame) {
    return std::make_shared<HXAlphaButton>(frame);
}

void HXAlphaButton::addTargets() {
    setAdjustsImageWhenHighlighted(false);
    // Registered without a target, so they run whoever else listens; the sender is this button.
    addTarget(
        {}, "highlight:",
        [](ui::Control& sender, ui::Event*) { static_cast<HXAlphaButton&>(sender).highlight(sender); },
        ui::UIControlEventTouchDown);
    addTarget(
        {}, "normal:",
        [](ui::Control& sender, ui::Event*) { static_cast<HXAlphaButton&>(sender).normal(sender); },
        ui::UIControlEventTouchUpInside | ui::UIControlEventTouchUpOutside | ui::UIControlEventTouchCancel);
}

void HXAlphaButton::highlight(ui::Control& sender) {
    sender.setAlpha(kPressedAlpha);
    // Once more a moment later, over whatever the platform's own highlight did meanwhile.
    changeAlphaLater(kPressedAlpha);
    if (auto listener = delegate_.lock()) listener->highlightAlphaButton(*this);
}

void HXAlphaButton::normal(ui::Control& /*sender*/) {
    // Only after the delay, so even a quick tap shows.
    changeAlphaLater(1.0);
}

void HXAlphaButton::changeAlpha(const ns::Value& alpha) {
    setAlpha(alpha.doubleValue());
    if (alpha.doubleValue() >= 1.0)
        if (auto listener = delegate_.lock()) listener->normalAlphaButton(*this);
}

void HXAlphaButton::changeAlphaLater(double alpha) {
    std::weak_ptr<ns::Object> weak = weak_from_this();
    ns::performAfter(nullptr, "changeAlpha:", ns::Value(alpha), kFadeDelay, [weak, alpha] {
        if (auto button = std::dynamic_pointer_cast<HXAlphaButton>(weak.lock()))
            button->changeAlpha(ns::Value(alpha));
    });
}
