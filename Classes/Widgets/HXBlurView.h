#pragma once
// HXBlurView: a translucent bar background. From system 7.0 it carries a blur over a clear background; before
// that it is a plain view of white at alpha 0.98. The tab bar puts one under its buttons. Main thread.

#include <memory>
#include <optional>

#include "Render/Color.h"
#include "Shell/ShellWidgets.h"
#include "UIKit/BlurView.h"
#include "UIKit/View.h"

class HXBlurView : public ui::View, public HXBlurTinting {
public:
    HXBlurView();
    explicit HXBlurView(const ui::Rect& frame);
    std::string className() const override { return "HXBlurView"; }

    // From 7.0 the blur's tint, before it the view's own background colour.
    void setBlurTintColor(std::optional<ui::Color> color) override;
    // The blur, from 7.0; none before.
    const std::shared_ptr<ui::BlurView>& blurView() const { return blurView_; }

    void layoutSubviews() override;

private:
    void setUp();
    std::shared_ptr<ui::BlurView> blurView_;
};
