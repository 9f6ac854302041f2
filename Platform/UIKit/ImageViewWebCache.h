#pragma once
// The image view's remote picture load over the image downloader: each load first cancels the view's pending
// one, looks the URL's key up in the cache (memory, then the folder, synchronously) and shows a hit at once;
// otherwise it shows the placeholder, downloads, and fades the arrived picture in over 0.5 s. Main thread.

#include <memory>
#include <string>

#include "Render/Image.h"
#include "UIKit/ImageDownloader.h"

namespace ui {

class ImageView;

namespace ImageViewWebCache {

inline constexpr double kFadeDuration = 0.5;

// success(image, cached) runs after the view shows the picture; failure(error) when none came (no error: the
// data was no picture). An empty URL shows the placeholder and asks for nothing.
void setImageWithURL(const std::shared_ptr<ImageView>& imageView, const std::string& url,
                     const ImagePtr& placeholder = nullptr, unsigned long options = 0,
                     ImageDownloadSuccess success = {}, ImageDownloadFailure failure = {});
// Drops the view's pending load; its callbacks never run.
void cancelCurrentImageLoad(const ImageView& imageView);

}  // namespace ImageViewWebCache
}  // namespace ui
