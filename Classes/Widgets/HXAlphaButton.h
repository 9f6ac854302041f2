#pragma once
// HXAlphaButton: a button that shows its pressed state by turning translucent instead of darkening its
// picture. The targets a caller adds come on top of its own. Main thread.

#include <memory>

#include "UIKit/Button.h"

class HXAlphaButton : public ui::Button {
public:
    HXAlphaButton();
    explicit HXAlphaButton(const ui::Rect& frame);
    std::string className() const override { return "HXAlphaButton"; }

    // buttonWithType: — the bar buttons ask for the custom type.
    static std::shared_ptr<HXAlphaButton> buttonWithType(ui::ButtonType type);
    // initWithFrame: — exclusive touch on.
    static std::shared_ptr<HXAlphaButton> initWithFrame(const ui::Rect& frame);

    // Alpha while a finger is down on it, and after it leaves.
    static constexpr double kPressedAlpha = 0.3;
    static constexpr double kFadeDelay = 0.1;

private:
    void setUp();
};
