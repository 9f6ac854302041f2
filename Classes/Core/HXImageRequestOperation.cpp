/*
 * Takes tagged image requests, gets its cache key from the request settings, and turns a reply
 * into an image or byte value once. responseImage builds that value lazily under imageMutex_. The
 * first call after data arrives also stores the bytes in the shared image cache.
 */
#include "Core/HXImageRequestOperation.h"

#include "Core/HXImageResponseObject.h"
#include "Core/HXNetworkImageCache.h"

// Exact match: a request with any other tag value, or with no tag header, is not taken.
bool HXImageRequestOperation::canProcessRequest(const net::URLRequest& request) {
    return request.valueForHTTPHeaderField(kHXNetworkingRequestTagHeader) == kHXNetworkingRequestTagImage;
}

void HXImageRequestOperation::configWithSettings(const ns::Dictionary& settings) {
    std::lock_guard lock(imageMutex_);
    originalPath_ = settings[HXImageResponseOriginalPathKey].text();
}

ns::Value HXImageRequestOperation::responseImage() {
    // Read before imageMutex_ is taken. Until data exists made_ stays false, so an early call
    // returns an empty value and a later call still builds it.
    const std::optional<ns::Data> data = responseData();
    std::lock_guard lock(imageMutex_);
    if (made_ || !data) return responseImage_;
    made_ = true;
    const std::string key = originalPath_.value_or(request().URL());
    HXNetworkImageCache& cache = HXNetworkImageCache::sharedCache();
    // When the bytes do not decode, nothing is cached and the value is empty. The byte branch
    // always caches.
    if (encodeAsImage_) {
        ui::ImagePtr image = ui::Image::imageWithData(*data);
        if (image) cache.storeImage(image, *data, key, callbackAfterImageFileSaved_);
        responseImage_ = HXImageResponseObject::valueWithImage(std::move(image));
    } else {
        cache.storeImageData(*data, key, callbackAfterImageFileSaved_);
        responseImage_ = ns::Value(*data);
    }
    return responseImage_;
}

std::optional<std::string> HXImageRequestOperation::originalPath() const {
    std::lock_guard lock(imageMutex_);
    return originalPath_;
}

bool HXImageRequestOperation::encodeAsImage() const {
    std::lock_guard lock(imageMutex_);
    return encodeAsImage_;
}

void HXImageRequestOperation::setEncodeAsImage(bool encodeAsImage) {
    std::lock_guard lock(imageMutex_);
    encodeAsImage_ = encodeAsImage;
}

bool HXImageRequestOperation::callbackAfterImageFileSaved() const {
    std::lock_guard lock(imageMutex_);
    return callbackAfterImageFileSaved_;
}

void HXImageRequestOperation::setCallbackAfterImageFileSaved(bool callbackAfterImageFileSaved) {
    std::lock_guard lock(imageMutex_);
    callbackAfterImageFileSaved_ = callbackAfterImageFileSaved;
}
