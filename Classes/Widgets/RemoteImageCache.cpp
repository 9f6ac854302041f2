/*
 * Wraps look-ups and clearing on the shared image cache, each a single call on
 * ui::ImageCache::sharedImageCache.
 */
#include "Widgets/RemoteImageCache.h"

#include "UIKit/ImageCache.h"
#include "UIKit/ImageDownloader.h"

namespace RemoteImageCache {

namespace {

// Only the existence check turns the text into the downloader's cache key; the path and image
// look-ups pass the text unchanged and treat an empty text as none.
std::optional<std::string> normalised(const std::optional<std::string>& key) {
    return key ? ui::ImageDownloader::keyForURL(*key) : std::nullopt;
}

}  // namespace

bool isImageExistOnDiskForNameKey(const std::optional<std::string>& key) {
    auto normalisedKey = normalised(key);
    return normalisedKey && ui::ImageCache::sharedImageCache().diskImageExistsWithKey(*normalisedKey);
}

std::optional<std::string> cachedPathForKey(const std::optional<std::string>& key) {
    if (!key || key->empty()) return std::nullopt;
    return ui::ImageCache::sharedImageCache().cachePathForKey(*key);
}

std::string getDiskCachePath() {
    return ui::ImageCache::sharedImageCache().diskCachePath();
}

ui::ImagePtr getImageForKey(const std::optional<std::string>& key) {
    if (!key || key->empty()) return nullptr;
    return ui::ImageCache::sharedImageCache().imageFromKey(*key);
}

void clearDiskSync() {
    ui::ImageCache::sharedImageCache().clearDisk();
}

}  // namespace RemoteImageCache
