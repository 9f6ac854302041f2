#include "Widgets/HXAlphaButton.h"

#include "Foundation/Object.h"
#include "Foundation/RunLoop.h"

namespace {

// Sets the alpha after the delay, unless the button has gone by then.
void setAlphaLater(ui::Control& button, double alpha) {
    std::weak_ptr<ns::Object> weak = button.shared_from_this();
    ns::performAfter(nullptr, "setAlpha", ns::Value(alpha), HXAlphaButton::kFadeDelay, [weak, alpha] {
        if (auto view = std::dynamic_pointer_cast<ui::View>(weak.lock())) view->setAlpha(alpha);
    });
}

}  // namespace

HXAlphaButton::HXAlphaButton() : ui::Button(ui::Rect{}, ui::UIButtonTypeCustom) {
    setUp();
}

HXAlphaButton::HXAlphaButton(const ui::Rect& frame) : ui::Button(frame, ui::UIButtonTypeCustom) {
    setUp();
}

void HXAlphaButton::setUp() {
    setAdjustsImageWhenHighlighted(false);
    // Registered without a target, so they always run, whoever else listens. The pressed alpha is set once
    // more a moment later, over whatever the platform's own highlight did meanwhile; the full alpha comes
    // back only after the delay, so even a quick tap shows.
    addTarget(
        {}, "touchDown",
        [](ui::Control& sender, ui::Event*) {
            sender.setAlpha(kPressedAlpha);
            setAlphaLater(sender, kPressedAlpha);
        },
        ui::UIControlEventTouchDown);
    addTarget(
        {}, "touchUp", [](ui::Control& sender, ui::Event*) { setAlphaLater(sender, 1.0); },
        ui::UIControlEventTouchDragExit | ui::UIControlEventTouchUpInside | ui::UIControlEventTouchUpOutside);
}

std::shared_ptr<HXAlphaButton> HXAlphaButton::buttonWithType(ui::ButtonType /*type*/) {
    return std::make_shared<HXAlphaButton>();
}

std::shared_ptr<HXAlphaButton> HXAlphaButton::initWithFrame(const ui::Rect& frame) {
    auto button = std::make_shared<HXAlphaButton>(frame);
    button->setExclusiveTouch(true);
    return button;
}
