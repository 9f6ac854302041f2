#pragma once
// Remote pictures into image views under the app's image-download rule. Each load first drops the view's
// pending one, then looks the URL's key up in the image cache (memory, then the disk folder, synchronously,
// so a cached picture shows in the same pass, without a fade). When downloads are not allowed only cached
// pictures show, otherwise the placeholder, and nothing is requested. When they are allowed a picture that
// is nowhere is downloaded and fades in over 0.5 s. Main thread.
//
// A URL whose data was no picture (or was refused for its size) is not fetched again while the app runs;
// a later callback load of it fails at once, so a waiting spinner stops.

#include <memory>
#include <optional>
#include <string>

#include "Render/Image.h"
#include "UIKit/ImageDownloader.h"
#include "UIKit/ImageView.h"

inline constexpr const char* kUIImageViewDisplayEffectKey = "UIImageView_DisplayEffect";
inline constexpr const char* kUIImageViewLoadWithAnimation = "UIImageView_LoadWithAnimation";
inline constexpr const char* kUIImageViewSaveToChannelImagePathKey = "UIImageView_SaveToChannelImagePath";

namespace UIImageViewNewsSetting {

using ImageViewPtr = std::shared_ptr<ui::ImageView>;

// The plain load: no callbacks.
void setImageWithUrl(const ImageViewPtr& view, const std::optional<std::string>& url,
                     const ui::ImagePtr& placeholderImage = nullptr, unsigned long options = 0);

// The callback load. success(picture, cached) and failure(error; none when the data was no picture or
// downloads are not allowed). With downloads not allowed a cached picture goes to success only: the view's
// image is left for the callback to set. Without a URL and with downloads allowed neither callback runs.
void setImageWithUrl(const ImageViewPtr& view, const std::optional<std::string>& url,
                     const ui::ImagePtr& placeholderImage, unsigned long options,
                     ui::ImageDownloadSuccess success, ui::ImageDownloadFailure failure);
void setImageWithUrl(const ImageViewPtr& view, const std::optional<std::string>& url,
                     const ui::ImagePtr& placeholderImage, ui::ImageDownloadSuccess success,
                     ui::ImageDownloadFailure failure);
void setImageWithUrl(const ImageViewPtr& view, const std::optional<std::string>& url,
                     ui::ImageDownloadSuccess success, ui::ImageDownloadFailure failure);

// The save-to-channel load, whatever the rule: the image cache's file first, then the channel-picture cache
// (each with the "_HL" picture as the highlighted image when the channel cache has one), else a download
// that stores the arrival among the channel pictures when saveToChannelImagePath is YES.
void setImageWithURL(const ImageViewPtr& view, const std::optional<std::string>& url,
                     const ui::ImagePtr& placeholderImage, bool saveToChannelImagePath);

// Drops the view's pending load; its callbacks never run.
void cancelCurrentImageLoad(const ui::ImageView& view);

// What a picture's arrival does to its view: shows it, fades it in when the user information asks for it and
// stores it among the channel pictures when asked and not there yet.
void imageDidArrive(ui::ImageView& view, const ui::ImagePtr& image, const std::string& url,
                    const ns::Dictionary& userInfo);

}  // namespace UIImageViewNewsSetting
