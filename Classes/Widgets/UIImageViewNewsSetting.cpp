/*
 * Loads remote pictures into image views. Each setImageWithUrl passes through beginLoad, which
 * reads the download rule, cancels the view's pending load and checks the image cache. A cached
 * picture shows at once; otherwise the placeholder shows and a download starts, tagged with the
 * fade effect. setImageWithURL ignores the rule, also consults the channel-picture cache with an
 * "_HL" highlighted variant, and can ask for the arrival to be saved there. Every download
 * callback holds the view weakly and runs imageDidArrive before the caller's success callback.
 */
#include "Widgets/UIImageViewNewsSetting.h"

#include "Core/CoreDunMar.h"
#include "Foundation/Thread.h"
#include "Model/CacheManager.h"
#include "UIKit/ImageCache.h"
#include "UIKit/Layer.h"
#include "Widgets/RemoteImageCache.h"
#include "Widgets/RemoteImageLoader.h"
#include "Widgets/UIImageViewAnimation.h"

namespace UIImageViewNewsSetting {

namespace {

ui::ImageDownloader& downloader() {
    return ui::ImageDownloader::sharedDownloader();
}

std::optional<std::string> keyOf(const std::optional<std::string>& url) {
    return url ? ui::ImageDownloader::keyForURL(*url) : std::nullopt;
}

// Memory, then the disk folder, on this thread.
ui::ImagePtr cachedImage(const std::optional<std::string>& key) {
    return key ? downloader().imageCache().imageFromKey(*key) : nullptr;
}

ns::Dictionary fadeInfo() {
    return ns::Dictionary{{kUIImageViewDisplayEffectKey, ns::Value(kUIImageViewLoadWithAnimation)}};
}

// The download with the view as the requester: the arrival is shown first, then the caller hears of it.
void download(const ImageViewPtr& view, const std::string& key, unsigned long options,
              ns::Dictionary userInfo, ui::ImageDownloadSuccess success, ui::ImageDownloadFailure failure) {
    std::weak_ptr<ui::ImageView> weak = view;
    downloader().loadImage(
        key, weak, options, userInfo,
        [weak, key, userInfo, success = std::move(success)](const ui::ImagePtr& image, bool cached) {
            auto shown = weak.lock();
            if (!shown) return;
            imageDidArrive(*shown, image, key, userInfo);
            if (success) success(image, cached);
        },
        std::move(failure));
}

struct LoadStart {
    bool allowed;
    std::optional<std::string> key;
    ui::ImagePtr cached;
};

// Every load: the rule asked now, the view's pending load dropped, the key looked up in the cache.
LoadStart beginLoad(ui::ImageView& view, const std::optional<std::string>& url) {
    NS_ASSERT_MAIN_THREAD();
    // Braced members are initialised left to right, so the rule is read before the key is made and
    // before the cancel below.
    LoadStart start{RemoteImageLoader::canDownloadImages(), keyOf(url), nullptr};
    cancelCurrentImageLoad(view);
    // An absent key gives no cached picture.
    start.cached = cachedImage(start.key);
    return start;
}

std::shared_ptr<CacheManager> channelPictures() {
    return cacheManagerOf(*CoreDunMar::sharedCore());
}

ui::ImagePtr channelPicture(const std::shared_ptr<CacheManager>& channels, const std::string& key) {
    if (!channels || !channels->isImageExistOnDiskForNameKey(key)) return nullptr;
    auto data = channels->imageForKey(key);
    return data ? ui::Image::imageWithData(*data, ui::imageScaleForKey(key)) : nullptr;
}

}  // namespace

void cancelCurrentImageLoad(const ui::ImageView& view) {
    downloader().cancelForDelegate(&view);
}

void imageDidArrive(ui::ImageView& view, const ui::ImagePtr& image, const std::string& url,
                    const ns::Dictionary& userInfo) {
    view.setImage(image);
    if (userInfo[kUIImageViewDisplayEffectKey].text() ==
        std::optional<std::string>(kUIImageViewLoadWithAnimation)) {
        // The layer's own opacity is set to 1 so the view stays visible once the animation,
        // removed on completion, is gone.
        view.layer()->setOpacity(1.0);
        view.layer()->addAnimation(UIImageViewAnimation::fadeInOutAnimation(), "opacity");
    }
    // url here is the download key passed in by download; nothing is saved for an empty key or a
    // missing picture.
    if (userInfo[kUIImageViewSaveToChannelImagePathKey].boolValue() && !url.empty() && image) {
        auto channels = channelPictures();
        if (channels && !channels->isImageExistOnDiskForNameKey(url))
            if (auto png = image->PNGRepresentation()) channels->saveImageToDisk(*png, url);
    }
}

void setImageWithUrl(const ImageViewPtr& view, const std::optional<std::string>& url,
                     const ui::ImagePtr& placeholderImage, unsigned long options) {
    if (!view) return;
    const auto [allowed, key, cached] = beginLoad(*view, url);
    // A cached picture shows without the fade; only downloads carry fadeInfo.
    if (cached) {
        view->setImage(cached);
        return;
    }
    view->setImage(placeholderImage);
    // With downloads not allowed the placeholder stays, and there is no callback to hear of it.
    if (allowed && key) download(view, *key, options, fadeInfo(), {}, {});
}

void setImageWithUrl(const ImageViewPtr& view, const std::optional<std::string>& url,
                     const ui::ImagePtr& placeholderImage, unsigned long options,
                     ui::ImageDownloadSuccess success, ui::ImageDownloadFailure failure) {
    if (!view) return;
    const auto [allowed, key, cached] = beginLoad(*view, url);
    // Not allowed: a cached picture goes to success only, leaving the view's image untouched;
    // otherwise the placeholder shows and failure gets no error.
    if (!allowed) {
        if (cached) {
            if (success) success(cached, true);
            return;
        }
        view->setImage(placeholderImage);
        if (failure) failure(std::nullopt);
        return;
    }
    if (cached) {
        view->setImage(cached);
        if (success) success(cached, true);
        return;
    }
    view->setImage(placeholderImage);
    // Without a key neither callback runs.
    if (key) download(view, *key, options, fadeInfo(), std::move(success), std::move(failure));
}

void setImageWithUrl(const ImageViewPtr& view, const std::optional<std::string>& url,
                     const ui::ImagePtr& placeholderImage, ui::ImageDownloadSuccess success,
                     ui::ImageDownloadFailure failure) {
    setImageWithUrl(view, url, placeholderImage, 0, std::move(success), std::move(failure));
}

void setImageWithUrl(const ImageViewPtr& view, const std::optional<std::string>& url,
                     ui::ImageDownloadSuccess success, ui::ImageDownloadFailure failure) {
    setImageWithUrl(view, url, nullptr, 0, std::move(success), std::move(failure));
}

void setImageWithURL(const ImageViewPtr& view, const std::optional<std::string>& url,
                     const ui::ImagePtr& placeholderImage, bool saveToChannelImagePath) {
    NS_ASSERT_MAIN_THREAD();
    if (!view) return;
    cancelCurrentImageLoad(*view);
    const auto key = keyOf(url);
    auto channels = channelPictures();
    auto showWithHighlight = [&](const ui::ImagePtr& image) {
        view->setImage(image);
        // The highlighted key is the main key with "_HL" appended ("abc" gives "abc_HL"), looked
        // up only among the channel pictures; the lambda dereferences key, so it runs only after
        // key was checked.
        if (auto highlighted = channelPicture(channels, *key + "_HL")) view->setHighlightedImage(highlighted);
    };
    // The image cache is consulted only when its disk folder holds the key's file.
    if (key && RemoteImageCache::isImageExistOnDiskForNameKey(*key)) {
        if (auto image = cachedImage(key)) {
            showWithHighlight(image);
            return;
        }
    }
    if (key) {
        if (auto image = channelPicture(channels, *key)) {
            showWithHighlight(image);
            return;
        }
    }
    view->setImage(placeholderImage);
    if (!key) return;
    ns::Dictionary info = fadeInfo();
    // The save flag rides in the request's userInfo beside the fade, for imageDidArrive to read.
    info.set(kUIImageViewSaveToChannelImagePathKey, ns::Value(saveToChannelImagePath));
    download(view, *key, 0, std::move(info), {}, {});
}

}  // namespace UIImageViewNewsSetting
