/*
 * Sets up the shared image cache and downloader at launch and gates downloads on the platform's
 * download rule. install points the disk cache at the cache service's folder, sets the size limit
 * from the bundle settings, and gives the downloader a miss handler that falls back to the cache
 * service's pictures. downloadWithUrl lets a request through when downloads are allowed or the
 * picture is already on disk; otherwise it reports a failure without fetching anything.
 */
#include "Widgets/RemoteImageLoader.h"

#include "Core/CoreDunMar.h"
#include "Core/PlatformManager.h"
#include "Foundation/Bundle.h"
#include "Foundation/Thread.h"
#include "Model/CacheManager.h"
#include "UIKit/ImageCache.h"
#include "Widgets/RemoteImageCache.h"

namespace RemoteImageLoader {

namespace {

std::shared_ptr<CacheManager> coreCacheManager() {
    return cacheManagerOf(*CoreDunMar::sharedCore());
}

}  // namespace

ui::Size maximumPixelSizeFromSettings() {
    const ns::Value images = ns::Bundle::main().settings()["images"];
    auto side = [&](const char* key) {
        const double value = images[key].doubleValue();
        // Each side falls back on its own when its value is below one: a width of 0.5 and a height
        // of 2048 give 4096 by 2048.
        return value >= 1 ? value : kDefaultMaximumPixelSide;
    };
    return {side("maximumPixelWidth"), side("maximumPixelHeight")};
}

void install(std::shared_ptr<CacheManager> cacheManager) {
    NS_ASSERT_MAIN_THREAD();
    // If no service is given and the core has none, the disk path stays as the cache had it.
    if (!cacheManager) cacheManager = coreCacheManager();
    ui::ImageCache& cache = ui::ImageCache::sharedImageCache();
    if (cacheManager) cache.setDiskCachePath(cacheManager->imageDiskCachePath());

    ui::ImageDownloader& downloader = ui::ImageDownloader::sharedDownloader();
    downloader.setMaximumPixelSize(maximumPixelSizeFromSettings());
    // A picture the image cache lacks may be among the channel pictures; found there, it goes to memory only.
    // A channel file that holds no picture counts as absent, and the picture is downloaded.
    std::weak_ptr<CacheManager> weak = cacheManager;
    downloader.setCacheMissHandler([weak](const std::string& key) -> ui::ImagePtr {
        auto channels = weak.lock();
        if (!channels || !channels->isImageExistOnDiskForNameKey(key)) return nullptr;
        auto data = channels->imageForKey(key);
        return data ? ui::Image::imageWithData(*data, ui::imageScaleForKey(key)) : nullptr;
    });
}

bool canDownloadImages() {
    auto platform = CoreDunMar::sharedCore()->platformManager();
    return platform && platform->canDownloadImages();
}

void downloadWithUrl(const std::string& url, std::weak_ptr<ui::ImageDownloaderDelegate> delegate,
                     unsigned long options, ns::Dictionary userInfo, ui::ImageDownloadSuccess success,
                     ui::ImageDownloadFailure failure) {
    NS_ASSERT_MAIN_THREAD();
    ui::ImageDownloader& downloader = ui::ImageDownloader::sharedDownloader();
    // The disk check lets a cached picture load even while downloads are forbidden.
    if (canDownloadImages() || RemoteImageCache::isImageExistOnDiskForNameKey(url)) {
        downloader.downloadWithURL(url, std::move(delegate), options, std::move(userInfo), std::move(success),
                                   std::move(failure));
        return;
    }
    if (auto listener = delegate.lock())
        listener->imageDownloaderDidFailWithError(downloader, std::nullopt, url, {});
    if (failure) failure(std::nullopt);
}

}  // namespace RemoteImageLoader
