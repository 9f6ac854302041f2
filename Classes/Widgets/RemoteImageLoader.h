#pragma once
// The app's side of the shared image downloader (ui::ImageDownloader::sharedDownloader):
// - install, once at launch: the image cache's folder Caches/DQ/DQ_Image, the channel-picture cache looked
//   at when the image cache misses, the pixel limit of downloaded pictures ("images" in the settings) and the
//   cache service's hook for emptying the memory;
// - the image-download rule, asked afresh for every load;
// - downloads that refuse to reach the network while the rule forbids it.
// Main thread (debug builds check it).

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Value.h"
#include "UIKit/ImageDownloader.h"

class CacheManager;

namespace RemoteImageLoader {

// Downloaded pictures larger than this, across or down, are refused before decoding unless the settings
// name another limit ("images": {"maximumPixelWidth", "maximumPixelHeight"}).
inline constexpr double kDefaultMaximumPixelSide = 4096;

// Points the shared cache and downloader at the app's folders and rules. The cache service is asked for
// the channel pictures; none: the core's.
void install(std::shared_ptr<CacheManager> cacheManager = nullptr);
// The limit the settings give now.
ui::Size maximumPixelSizeFromSettings();

// The image-download rule as it stands now (Wi-Fi only when the user switched it so).
bool canDownloadImages();

// The download with the delegate, as the downloader's own, when downloads are allowed or the picture is in
// the disk folder. Otherwise nothing is fetched: the delegate hears a failure with no error, then the
// failure callback runs with no error.
void downloadWithUrl(const std::string& url, std::weak_ptr<ui::ImageDownloaderDelegate> delegate,
                     unsigned long options = 0, ns::Dictionary userInfo = {},
                     ui::ImageDownloadSuccess success = {}, ui::ImageDownloadFailure failure = {});

}  // namespace RemoteImageLoader
