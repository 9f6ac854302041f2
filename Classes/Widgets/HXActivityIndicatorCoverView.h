#pragma once
// HXActivityIndicatorCoverView: the cover a screen lays over its content while its first load runs. Three
// looks: loading (a running spinner), retry (a picture with "点击加载" under it; a tap on the picture starts
// the spinner and runs the screen's reload) and empty (the same picture and the screen's own text, not
// touchable). Hidden at creation. Main thread.

#include <functional>
#include <memory>

#include "Shell/ShellWidgets.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/Button.h"
#include "UIKit/Label.h"
#include "UIKit/View.h"

inline constexpr const char* kHXActivityIndicatorCoverRetryText = "点击加载";

// The looks by creation style. Screens use the default; the photo style is offered.
enum HXActivityIndicatorCoverStyle : long {
    HXActivityIndicatorCoverStyleArticle = 0,
    HXActivityIndicatorCoverStylePhoto = 1,
    HXActivityIndicatorCoverStyleDefault = 2,
};

class HXActivityIndicatorCoverView : public ui::View, public HXActivityIndicatorCovering {
public:
    // initWithFrame: the default style.
    HXActivityIndicatorCoverView();
    explicit HXActivityIndicatorCoverView(const ui::Rect& frame);
    // initWithFrame:style: a style outside 0 to 2 has no background, no spinner and no pictures.
    HXActivityIndicatorCoverView(const ui::Rect& frame, long style);
    std::string className() const override { return "HXActivityIndicatorCoverView"; }

    // Loading: the retry picture (and its text) hidden, the spinner running, the cover shown.
    void startAnimating();
    // Loaded: the spinner stopped and the cover hidden.
    void stopAnimating() override;
    // Retry or empty: the cover shown, the spinner stopped, the picture and its text shown. The picture takes
    // taps only when both an action and a live target are given; the target is not kept alive.
    void stopAnimationWithRetryAction(std::function<void()> action,
                                      std::weak_ptr<const void> withActObject) override;
    // The retry picture's touch-up-inside: the loading look at once, then the action when its target lives.
    void tapped();
    // A hook that does nothing.
    void reloadUIElements() {}

    // None for a style outside 0 to 2.
    const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }
    // The text under the picture; screens put their empty-list texts into it.
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<ui::Button>& retryButton() const { return retryButton_; }
    bool isAnimating() const { return indicator_ && indicator_->isAnimating(); }

    void layoutSubviews() override;

    // The picture and the spinner sit this much above the middle.
    static constexpr double kRaise = 26;

private:
    void setUp(long style);

    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    std::shared_ptr<ui::Label> textLabel_;
    std::function<void()> retryAction_;
    std::weak_ptr<const void> actObject_;
    std::shared_ptr<ui::Button> retryButton_;
};
