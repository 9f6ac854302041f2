#include "Widgets/HXActivityIndicatorCoverView.h"

#include "Foundation/Object.h"
#include "Render/Font.h"
#include "Utility/UIColorHelper.h"

namespace {

constexpr double kLabelHeight = 20;

}  // namespace

HXActivityIndicatorCoverView::HXActivityIndicatorCoverView() {
    setUp();
}

HXActivityIndicatorCoverView::HXActivityIndicatorCoverView(const ui::Rect& frame) : ui::View(frame) {
    setUp();
}

void HXActivityIndicatorCoverView::setUp() {
    setBackgroundColor(ui::Color::whiteColor());
    setHidden(true);
    spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::UIActivityIndicatorViewStyleGray);
    spinner_->setHidesWhenStopped(true);
    addSubview(spinner_);

    // The button covers the whole cover, so a tap anywhere retries.
    retryButton_ = std::make_shared<ui::Button>(bounds(), ui::UIButtonTypeCustom);
    retryButton_->setHidden(true);
    retryButton_->setUserInteractionEnabled(false);
    retryButton_->addTarget(
        {}, "retry", [this](ui::Control&, ui::Event*) { retry(); }, ui::UIControlEventTouchUpInside);
    addSubview(retryButton_);

    retryLabel_ = std::make_shared<ui::Label>();
    retryLabel_->setText(kHXActivityIndicatorCoverRetryText);
    retryLabel_->setFont(ui::Font::systemFontOfSize(15));
    retryLabel_->setTextColor(UIColorHelper::colorWithHex(0x999999));
    retryLabel_->setTextAlignment(ui::NSTextAlignmentCenter);
    retryLabel_->setBackgroundColor(ui::Color::clearColor());
    retryLabel_->setHidden(true);
    addSubview(retryLabel_);
    layoutSubviews();
}

void HXActivityIndicatorCoverView::layoutSubviews() {
    const ui::Rect b = bounds();
    spinner_->setCenter({b.size.width / 2, b.size.height / 2});
    retryButton_->setFrame(b);
    retryLabel_->setFrame({0, b.size.height / 2 - kLabelHeight / 2, b.size.width, kLabelHeight});
}

void HXActivityIndicatorCoverView::startAnimating() {
    retryButton_->setHidden(true);
    retryButton_->setUserInteractionEnabled(false);
    retryLabel_->setHidden(true);
    setHidden(false);
    spinner_->startAnimating();
}

void HXActivityIndicatorCoverView::stopAnimating() {
    spinner_->stopAnimating();
    setHidden(true);
}

void HXActivityIndicatorCoverView::stopAnimationWithRetryAction(std::function<void()> action,
                                                                std::weak_ptr<const void> target) {
    spinner_->stopAnimating();
    setHidden(false);
    retryAction_ = std::move(action);
    retryTarget_ = std::move(target);
    retryLabel_->setHidden(false);
    retryButton_->setHidden(false);
    retryButton_->setUserInteractionEnabled(retryAction_ && !retryTarget_.expired());
}

void HXActivityIndicatorCoverView::retry() {
    if (!retryAction_ || retryTarget_.expired()) return;
    auto action = retryAction_;
    startAnimating();
    action();
}
