#pragma once
// HXAlphaButton: a button that shows its pressed state by turning translucent instead of darkening its
// picture: alpha 0.3 on touch down (set once more 0.1 s later), back to 1.0 0.1 s after the touch ends or
// is cancelled. Its delegate hears both changes. The targets a caller adds come on top of its own. Main
// thread.

#include <memory>

#include "Foundation/Value.h"
#include "UIKit/Button.h"

class HXAlphaButton;

// Both optional.
class HXAlphaButtonDelegate {
public:
    virtual ~HXAlphaButtonDelegate() = default;
    virtual void highlightAlphaButton(HXAlphaButton& /*button*/) {}
    virtual void normalAlphaButton(HXAlphaButton& /*button*/) {}
};

class HXAlphaButton : public ui::Button {
public:
    // init: the targets.
    HXAlphaButton();
    // initWithFrame: exclusive touch on, then the targets.
    explicit HXAlphaButton(const ui::Rect& frame);
    std::string className() const override { return "HXAlphaButton"; }

    static std::shared_ptr<HXAlphaButton> buttonWithType(ui::ButtonType type);
    static std::shared_ptr<HXAlphaButton> initWithFrame(const ui::Rect& frame);

    // The sender at 0.3 now, the button at 0.3 again 0.1 s later.
    void highlight(ui::Control& sender);
    // The button back at 1.0 in 0.1 s.
    void normal(ui::Control& sender);
    void changeAlpha(const ns::Value& alpha);

    std::shared_ptr<HXAlphaButtonDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXAlphaButtonDelegate> delegate) { delegate_ = std::move(delegate); }

    static constexpr double kPressedAlpha = 0.3;
    static constexpr double kFadeDelay = 0.1;

private:
    void addTargets();
    void changeAlphaLater(double alpha);

    std::weak_ptr<HXAlphaButtonDelegate> delegate_;
};
