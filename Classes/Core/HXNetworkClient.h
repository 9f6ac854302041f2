#pragma once
// HXNetworkClient: front ends with result blocks on the main queue, completion-block forms, forms that hand
// an XML reply's array query paths to its operation, the multipart upload, image loading through the shared
// HXNetworkImageCache and resending a handle's request.

#include <functional>
#include <optional>

#include "Core/HXNetworkBaseClient.h"

// The request settings' entry that tells the XML operation which paths of its reply are arrays.
inline constexpr const char* HXXMLResponseArrayQueryPathsKey = "HXXMLResponseArrayQueryPathsKey";

class HXNetworkClient : public HXNetworkBaseClient {
public:
    // (handle, result object or missing, error or none)
    using CompletionBlock = std::function<void(const WrapperPtr& wrapper, const ns::Value& responseObject,
                                               const std::optional<ns::Error>& error)>;
    using BodyBlock = std::function<void(net::MultipartFormData& formData)>;

    // The paths of an XML reply to read as arrays; none sends no settings at all.
    using ArrayQueryPaths = std::optional<ns::Array>;

    using HXNetworkBaseClient::HXNetworkBaseClient;
    std::string className() const override { return "HXNetworkClient"; }

    WrapperPtr getPath(const std::string& path, const ns::Value& parameters, SuccessBlock success,
                       FailureBlock failure);
    WrapperPtr postPath(const std::string& path, const ns::Value& parameters, SuccessBlock success,
                        FailureBlock failure);
    WrapperPtr putPath(const std::string& path, const ns::Value& parameters, SuccessBlock success,
                       FailureBlock failure);
    WrapperPtr deletePath(const std::string& path, const ns::Value& parameters, SuccessBlock success,
                          FailureBlock failure);
    // A multipart/form-data POST: the parameters as fields, then what the body block appends.
    WrapperPtr uploadPath(const std::string& path, const ns::Value& parameters, const BodyBlock& body,
                          SuccessBlock success, FailureBlock failure);

    WrapperPtr getPath(const std::string& path, const ns::Value& parameters, CompletionBlock completion);
    WrapperPtr postPath(const std::string& path, const ns::Value& parameters, CompletionBlock completion);
    WrapperPtr putPath(const std::string& path, const ns::Value& parameters, CompletionBlock completion);
    WrapperPtr deletePath(const std::string& path, const ns::Value& parameters, CompletionBlock completion);
    WrapperPtr uploadPath(const std::string& path, const ns::Value& parameters, const BodyBlock& body,
                          CompletionBlock completion);

    // As the forms above, with the request settings { HXXMLResponseArrayQueryPathsKey: paths } when paths are
    // given, for an operation that takes settings (HXConfiguableRequestOperation).
    WrapperPtr getPath(const std::string& path, const ns::Value& parameters,
                       const ArrayQueryPaths& arrayQueryPaths, SuccessBlock success, FailureBlock failure);
    WrapperPtr postPath(const std::string& path, const ns::Value& parameters,
                        const ArrayQueryPaths& arrayQueryPaths, SuccessBlock success, FailureBlock failure);
    WrapperPtr putPath(const std::string& path, const ns::Value& parameters,
                       const ArrayQueryPaths& arrayQueryPaths, SuccessBlock success, FailureBlock failure);
    WrapperPtr deletePath(const std::string& path, const ns::Value& parameters,
                          const ArrayQueryPaths& arrayQueryPaths, SuccessBlock success, FailureBlock failure);
    WrapperPtr uploadPath(const std::string& path, const ns::Value& parameters,
                          const ArrayQueryPaths& arrayQueryPaths, const BodyBlock& body, SuccessBlock success,
                          FailureBlock failure);
    WrapperPtr getPath(const std::string& path, const ns::Value& parameters,
                       const ArrayQueryPaths& arrayQueryPaths, CompletionBlock completion);
    WrapperPtr postPath(const std::string& path, const ns::Value& parameters,
                        const ArrayQueryPaths& arrayQueryPaths, CompletionBlock completion);
    WrapperPtr putPath(const std::string& path, const ns::Value& parameters,
                       const ArrayQueryPaths& arrayQueryPaths, CompletionBlock completion);
    WrapperPtr deletePath(const std::string& path, const ns::Value& parameters,
                          const ArrayQueryPaths& arrayQueryPaths, CompletionBlock completion);
    WrapperPtr uploadPath(const std::string& path, const ns::Value& parameters,
                          const ArrayQueryPaths& arrayQueryPaths, const BodyBlock& body,
                          CompletionBlock completion);

    using HXNetworkBaseClient::enqueueOperationWithRequest;
    // Queued with results on the main queue; the paths, when given, become the request's settings.
    WrapperPtr enqueueOperationWithRequest(const net::URLRequest& request,
                                           const ArrayQueryPaths& arrayQueryPaths, SuccessBlock success,
                                           FailureBlock failure);

    // --- Image loading. A path the shared HXNetworkImageCache holds is answered at once, on this thread,
    // through the success block with no handle, and no handle is returned; any other path goes out as a GET
    // for the image operation (HXImageRequestOperation, which the image client registers), whose reply the
    // cache keeps under the path. With encodeAsImage the result object is the picture
    // (HXImageResponseObject), else its bytes. An empty path loads nothing.
    WrapperPtr loadImageWithPath(const std::string& path, bool encodeAsImage, SuccessBlock success,
                                 FailureBlock failure);
    WrapperPtr loadImageWithPath(const std::string& path, bool encodeAsImage, CompletionBlock completion);
    // As loadImageWithPath, but the cache has written the file before the result block runs.
    WrapperPtr loadImageFileWithPath(const std::string& path, bool encodeAsImage, SuccessBlock success,
                                     FailureBlock failure);
    // Loads the path into an existing handle: a cached picture reaches its success block later on its success
    // queue; else the handle's request becomes the image GET and goes out with a new operation.
    void loadImageWithWrapper(const WrapperPtr& wrapper, const std::string& path, bool encodeAsImage);
    void loadImageFileWithWrapper(const WrapperPtr& wrapper, const std::string& path, bool encodeAsImage);
    // What the cache holds for the path: the picture (encodeAsImage) or its bytes; missing when nothing
    // usable.
    ns::Value cachedImageResponseObjectOfPath(const std::string& path, bool encodeAsImage) const;

    WrapperPtr _loadImageWithPath(const std::string& path, bool callbackAfterImageFileSaved,
                                  bool encodeAsImage, SuccessBlock success, FailureBlock failure);
    void _loadImageWithWrapper(const WrapperPtr& wrapper, const std::string& path,
                               bool callbackAfterImageFileSaved, bool encodeAsImage);

    // Sends the handle's request again with the fields added: a new operation for the handle now, queued
    // 0.2 s later on the main queue. The handle's own request stays as it was.
    void resendOperationWithWrapper(const WrapperPtr& wrapper, const ns::Dictionary& properties);

protected:
    // The GET of an image: the general builder without defaults, marked for the image operation.
    net::URLRequest imageRequestWithPath(const std::string& path);
    // A new operation for the handle's image request, told how to hand its result over, then queued.
    void enqueueImageOperation(const net::URLRequest& request, const WrapperPtr& wrapper,
                               bool callbackAfterImageFileSaved, bool encodeAsImage);

    WrapperPtr sendWithMainQueueResults(const std::string& method, const std::string& path,
                                        const ns::Value& parameters, const ArrayQueryPaths& arrayQueryPaths,
                                        SuccessBlock success, FailureBlock failure);
};
