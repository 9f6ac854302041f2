#pragma once
// ImageSetting: whether remote pictures may be downloaded now. The stored switch restricts downloads to Wi-Fi
// (off: any network will do); canDownloadImages is the answer the image loader reads before every remote
// picture, worked out again whenever the switch is set and whenever the network changes.
// Sequence: the switch is set on main; both answers are atomic, since the image loader reads them from any
// thread.

#include <atomic>
#include <string>

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Object.h"

inline constexpr const char* kImageSettingDownloadEnabledKey = "ImageDownloadEnabled";

class ImageSetting : public ns::Object {
public:
    // The switch off: pictures load on any network.
    ImageSetting();
    std::string className() const override { return "ImageSetting"; }

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

    bool imageDownloadEnabled() const { return imageDownloadEnabled_; }
    // Stores the switch and works the answer out again with the internet status as it is now.
    void setImageDownloadEnabled(bool enabled);
    // The rule, for a reachability status (0 none, 1 Wi-Fi, 2 cellular): switch off, YES; Wi-Fi, YES;
    // cellular, NO; no network, the answer stays as it was.
    void assignCanDownloadImages(long networkStatus);

    // Any thread: the image loader asks from wherever it runs.
    bool canDownloadImages() const { return canDownloadImages_; }
    void setCanDownloadImages(bool can) { canDownloadImages_ = can; }
    // The image manager's question for one picture; the answer does not depend on the URL.
    bool imageManagerShouldDownloadImageForURL(const std::string& url) const;

private:
    std::atomic<bool> imageDownloadEnabled_{false};
    std::atomic<bool> canDownloadImages_{false};
};
