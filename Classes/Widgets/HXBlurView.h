#pragma once
// HXBlurView: a translucent background. Its content view is, from system version 7.0, a blur of the
// platform's kit the size of the screen (clipped to this view), and before that a plain view of white at
// alpha 0.98. Callers put their own subviews into the content view and set the tint. Main thread.

#include <memory>
#include <optional>

#include "Render/Color.h"
#include "Shell/ShellWidgets.h"
#include "UIKit/View.h"

class HXBlurView : public ui::View, public HXBlurTinting {
public:
    HXBlurView();
    explicit HXBlurView(const ui::Rect& frame);
    std::string className() const override { return "HXBlurView"; }

    // The blur's tint when the content view is the blur, else the content view's background.
    void setBlurTintColor(std::optional<ui::Color> color) override;

    const ui::ViewPtr& contentView() const { return contentView_; }
    void setContentView(ui::ViewPtr view) { contentView_ = std::move(view); }

private:
    void setUp();
    ui::ViewPtr contentView_;
};
