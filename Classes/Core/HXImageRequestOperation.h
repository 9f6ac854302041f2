#pragma once
// HXImageRequestOperation: the image operation of the network framework. It takes the requests marked with
// the header "DQ_Networking_Request_Tag: image" (the client's image loading marks its requests so), and every
// reply it receives goes into the shared HXNetworkImageCache under its original path, so the next load of
// that path is answered from the cache.
// Sequence: any thread (configured by the sender, read on the processing and callback queues); the fields
// are guarded by imageMutex_.

#include <mutex>
#include <optional>
#include <string>

#include "Core/HXNetworkBaseClient.h"
#include "Net/ImageRequestOperation.h"

// The request settings' entry that names the cache key of the reply (the path the caller asked for).
inline constexpr const char* HXImageResponseOriginalPathKey = "HXImageResponseOriginalPathKey";
// The header that marks what kind of request a request is, and its value for image loading.
inline constexpr const char* kHXNetworkingRequestTagHeader = "DQ_Networking_Request_Tag";
inline constexpr const char* kHXNetworkingRequestTagImage = "image";

class HXImageRequestOperation : public net::ImageRequestOperation, public HXConfiguableRequestOperation {
public:
    explicit HXImageRequestOperation(net::URLRequest request)
        : net::ImageRequestOperation(std::move(request)) {}
    std::string className() const override { return "HXImageRequestOperation"; }

    // Only requests whose tag header says "image".
    static bool canProcessRequest(const net::URLRequest& request);
    // The original path from the settings, replacing the one before (none when the settings have none).
    void configWithSettings(const ns::Dictionary& settings) override;

    // Made on the first call once the reply is in: with encodeAsImage the decoded picture (an
    // HXImageResponseObject; missing when the bytes are no picture), else the bytes. What was received is
    // stored in the shared cache under the original path (or the request's URL), before this returns when
    // callbackAfterImageFileSaved is set. Later calls answer the same object.
    ns::Value responseImage();
    ns::Value responseObject() override { return responseImage(); }

    std::optional<std::string> originalPath() const;
    bool encodeAsImage() const;
    void setEncodeAsImage(bool encodeAsImage);
    bool callbackAfterImageFileSaved() const;
    void setCallbackAfterImageFileSaved(bool callbackAfterImageFileSaved);

private:
    mutable std::mutex imageMutex_;
    std::optional<std::string> originalPath_;
    bool encodeAsImage_ = false;
    bool callbackAfterImageFileSaved_ = false;
    bool made_ = false;
    ns::Value responseImage_;
};
