#pragma once
// A translucent bar background: the stand-in for a blur component the phone app bundled. Nothing behind it is
// blurred; its tint is drawn as a translucent fill over whatever lies below. Main thread.

#include <optional>

#include "UIKit/View.h"

namespace ui {

class BlurView : public View {
public:
    BlurView();
    explicit BlurView(const Rect& frame);
    std::string className() const override { return "BlurView"; }

    // None: a light grey-white.
    std::optional<Color> blurTintColor() const { return tint_; }
    void setBlurTintColor(std::optional<Color> color);

    // The tint at this share of its own alpha: enough to read as a bar, thin enough to show what is behind.
    static constexpr double kTintOpacity = 0.85;

    void drawRect(const Rect& rect) override;

private:
    std::optional<Color> tint_;
};

}  // namespace ui
