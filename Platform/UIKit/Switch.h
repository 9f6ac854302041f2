#pragma once
// ui::Switch: on or off; a tap flips it and sends value changed. Always 51 x 31 points. Main thread.

#include <optional>

#include "UIKit/Control.h"

namespace ui {

class Switch : public Control {
public:
    Switch();
    explicit Switch(const Rect& frame);
    std::string className() const override { return "UISwitch"; }

    bool isOn() const { return on_; }
    // No action is sent.
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> color);
    std::optional<Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> color);

    void setFrame(const Rect& frame) override;
    void endTrackingWithTouch(Touch* touch, Event* event) override;
    void drawRect(const Rect& rect) override;
    Size sizeThatFits(const Size& size) const override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
    std::optional<Color> thumbTint_;
};

}  // namespace ui
