#include "Core/ImageSetting.h"

#include "Net/Reachability.h"

ImageSetting::ImageSetting() {
    setImageDownloadEnabled(false);
}

void ImageSetting::encodeWithCoder(ns::KeyedArchiver& coder) const {
    coder.encodeBool(imageDownloadEnabled_, kImageSettingDownloadEnabledKey);
}

bool ImageSetting::initWithCoder(const ns::KeyedUnarchiver& coder) {
    setImageDownloadEnabled(coder.decodeBoolForKey(kImageSettingDownloadEnabledKey));
    return true;
}

void ImageSetting::setImageDownloadEnabled(bool enabled) {
    imageDownloadEnabled_ = enabled;
    // Every internet monitor reads the same source, so a fresh one answers what the core's monitor would,
    // also while a record is being decoded and no core may be asked.
    assignCanDownloadImages(
        net::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

void ImageSetting::assignCanDownloadImages(long networkStatus) {
    if (!imageDownloadEnabled_) {
        canDownloadImages_ = true;
    } else if (networkStatus == net::ReachableViaWiFi) {
        canDownloadImages_ = true;
    } else if (networkStatus == net::ReachableViaWWAN) {
        canDownloadImages_ = false;
    }
    // No network: nothing loads anyway, and the last answer is the better guess for when it comes back.
}

bool ImageSetting::imageManagerShouldDownloadImageForURL(const std::string& /*url*/) const {
    return canDownloadImages_;
}
