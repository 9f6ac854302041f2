#pragma once
// HXHUD: a text-only heads-up box over a view: one shared box, shown at once and faded out 2.0 s later. It
// takes no touches. Main thread.

#include <memory>
#include <string>

#include "UIKit/Label.h"
#include "UIKit/View.h"

class HXHUD : public ui::View {
public:
    HXHUD();
    std::string className() const override { return "HXHUD"; }

    // The shared box, moved onto the view with the text; a box still up from an earlier call stays up
    // 2.0 s from this one.
    static std::shared_ptr<HXHUD> hudWithSuperView(const ui::ViewPtr& superView, const std::string& andText);

    const std::shared_ptr<ui::Label>& label() const { return label_; }

    static constexpr double kShowTime = 2.0;
    static constexpr double kFadeDuration = 0.3;

private:
    void show(const ui::ViewPtr& superView, const std::string& text);
    void hideAnimated();

    std::shared_ptr<ui::Label> label_;
};
