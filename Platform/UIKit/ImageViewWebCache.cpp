/*
 * Binds an image view to the shared image downloader. setImageWithURL cancels the view's earlier
 * load, shows a cache hit at once, and otherwise shows the placeholder and hands the downloader a
 * callback that holds the view only weakly. The view's address is the identity the downloader
 * cancels by, and cancelCurrentImageLoad uses the same identity.
 */
#include "UIKit/ImageViewWebCache.h"

#include "Foundation/Thread.h"
#include "UIKit/Animation.h"
#include "UIKit/ImageCache.h"
#include "UIKit/ImageView.h"

namespace ui::ImageViewWebCache {

namespace {

// The layer's opacity from transparent to opaque, as pictures that really came from the network appear.
void fadeIn(ImageView& imageView) {
    auto fade = BasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(ns::Value(0.0));
    fade->setToValue(ns::Value(1.0));
    fade->setDuration(kFadeDuration);
    // The layer's own opacity is set to its final value, so the view stays opaque once the fade
    // animation is over.
    imageView.layer()->setOpacity(1);
    imageView.layer()->addAnimation(fade, "opacity");
}

}  // namespace

void setImageWithURL(const std::shared_ptr<ImageView>& imageView, const std::string& url,
                     const ImagePtr& placeholder, unsigned long options, ImageDownloadSuccess success,
                     ImageDownloadFailure failure) {
    NS_ASSERT_MAIN_THREAD();
    if (!imageView) return;
    ImageDownloader& downloader = ImageDownloader::sharedDownloader();
    // Cancelling before the lookup stops an earlier, slower request from later replacing this
    // URL's picture.
    downloader.cancelForDelegate(imageView.get());
    auto key = ImageDownloader::keyForURL(url);
    if (key) {
        if (ImagePtr cached = downloader.imageCache().imageFromKey(*key)) {
            imageView->setImage(cached);
            if (success) success(cached, true);
            return;
        }
    }
    imageView->setImage(placeholder);
    if (!key) return;
    // Captured weakly so the downloader does not keep a discarded view alive; if the view is gone,
    // the callback returns without doing anything.
    std::weak_ptr<ImageView> weak = imageView;
    downloader.loadImage(
        *key, weak, options, {},
        [weak, success = std::move(success)](const ImagePtr& image, bool cached) {
            auto view = weak.lock();
            if (!view) return;
            view->setImage(image);
            if (!cached) fadeIn(*view);
            if (success) success(image, cached);
        },
        std::move(failure));
}

void cancelCurrentImageLoad(const ImageView& imageView) {
    ImageDownloader::sharedDownloader().cancelForDelegate(&imageView);
}

}  // namespace ui::ImageViewWebCache
