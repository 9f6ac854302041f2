/*
 * An image view that runs its own grey spinner around a load. The two-argument setImageWithUrl
 * starts the spinner, cancels the view's pending load and hands the view to UIImageViewNewsSetting
 * with success and failure callbacks that tell the delegate and stop the spinner. The one-argument
 * form goes straight to ImageViewWebCache and does not touch the spinner. The destructor cancels
 * any pending load, and a touch ending on the view reaches didSelectImageView after the base
 * handling.
 */
#include "Widgets/HXActivityImageView.h"

#include "UIKit/ImageViewWebCache.h"
#include "Widgets/UIImageViewNewsSetting.h"

HXActivityImageView::HXActivityImageView(const ui::Rect& frame) : ui::ImageView(frame) {
    setUserInteractionEnabled(true);
    setContentMode(ui::UIViewContentModeScaleAspectFill);
    setClipsToBounds(true);
    indicatorView_ = std::make_shared<ui::ActivityIndicatorView>(ui::UIActivityIndicatorViewStyleGray);
    indicatorView_->setHidesWhenStopped(true);
    indicatorView_->startAnimating();
    addSubview(indicatorView_);
    // With a zero frame the spinner is centred at (0, 0) until the next layout pass.
    layoutSubviews();
}

HXActivityImageView::~HXActivityImageView() {
    UIImageViewNewsSetting::cancelCurrentImageLoad(*this);
}

std::shared_ptr<HXActivityImageView> HXActivityImageView::self() {
    // shared_from_this needs the view to be held by a shared_ptr already, so neither
    // setImageWithUrl may run from the constructor.
    return std::static_pointer_cast<HXActivityImageView>(shared_from_this());
}

void HXActivityImageView::setImageWithUrl(const std::optional<std::string>& url,
                                          const ui::ImagePtr& placeholderImage) {
    startAnimating();
    // Cancelling first drops the load still pending for this view before the new one is started.
    UIImageViewNewsSetting::cancelCurrentImageLoad(*this);
    // The callbacks capture only a weak reference, so a pending load does not keep the view alive,
    // and a load that ends after the view is gone does nothing.
    std::weak_ptr<HXActivityImageView> weak = self();
    UIImageViewNewsSetting::setImageWithUrl(
        self(), url, placeholderImage,
        [weak](const ui::ImagePtr& image, bool /*cached*/) {
            auto view = weak.lock();
            if (!view) return;
            // A success without an image keeps the placeholder and sends no finish message, but
            // the spinner still stops.
            if (image) {
                view->setImage(image);
                if (auto delegate = view->delegate()) delegate->imageViewDidFinishLoad(*view);
            }
            view->stopAnimating();
        },
        [weak](const std::optional<ns::Error>&) {
            auto view = weak.lock();
            if (!view) return;
            if (auto delegate = view->delegate()) delegate->imageViewDidFailLoad(*view);
            view->stopAnimating();
        });
}

void HXActivityImageView::setImageWithUrl(const std::optional<std::string>& url) {
    // An absent URL is passed on as an empty string.
    ui::ImageViewWebCache::setImageWithURL(self(), url.value_or(""));
}

void HXActivityImageView::startAnimating() {
    indicatorView_->startAnimating();
}

void HXActivityImageView::stopAnimating() {
    indicatorView_->stopAnimating();
}

void HXActivityImageView::setActivityCenter(const ui::Point& center) {
    indicatorView_->setCenter(center);
}

void HXActivityImageView::layoutSubviews() {
    ui::ImageView::layoutSubviews();
    indicatorView_->setCenter({bounds().size.width / 2, bounds().size.height / 2});
}

void HXActivityImageView::touchesEnded(const ui::TouchSet& touches, ui::Event* event) {
    ui::ImageView::touchesEnded(touches, event);
    if (auto delegate = delegate_.lock()) delegate->didSelectImageView(*this);
}
