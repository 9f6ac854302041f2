#pragma once
// HXActivityIndicatorCoverView: the loading cover over a list. While started it shows a grey spinner on
// white; on failure it shows "点击加载" and, when the screen gave a retry action, a tap anywhere on it
// restarts the spinner and runs the action. Hidden until started. Main thread.

#include <functional>
#include <memory>

#include "Shell/ShellWidgets.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/Button.h"
#include "UIKit/Label.h"
#include "UIKit/View.h"

inline constexpr const char* kHXActivityIndicatorCoverRetryText = "点击加载";

class HXActivityIndicatorCoverView : public ui::View, public HXActivityIndicatorCovering {
public:
    HXActivityIndicatorCoverView();
    explicit HXActivityIndicatorCoverView(const ui::Rect& frame);
    std::string className() const override { return "HXActivityIndicatorCoverView"; }

    // Shows the cover with the spinner running.
    void startAnimating();
    // Stops the spinner and hides the cover.
    void stopAnimating() override;
    // The retry state; the cover takes touches only when both an action and a live target are given.
    void stopAnimationWithRetryAction(std::function<void()> action,
                                      std::weak_ptr<const void> target) override;
    bool isAnimating() const { return spinner_->isAnimating(); }

    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
    const std::shared_ptr<ui::Button>& retryButton() const { return retryButton_; }
    const std::shared_ptr<ui::Label>& retryLabel() const { return retryLabel_; }

    void layoutSubviews() override;

private:
    void setUp();
    void retry();

    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<ui::Button> retryButton_;
    std::shared_ptr<ui::Label> retryLabel_;
    std::function<void()> retryAction_;
    std::weak_ptr<const void> retryTarget_;
};
