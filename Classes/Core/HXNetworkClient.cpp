/*
 * Offers the app's request calls on top of the base client. Each HTTP verb comes in a
 * success/failure form and a single-completion form, with or without array query paths, and all of
 * them end in normalRequestWithMethod or multipartFormRequestWithMethod followed by
 * enqueueOperationWithRequest. Array query paths travel to the operation as one settings entry.
 * Image loading answers from the shared image cache when it can, otherwise it builds a tagged GET
 * without defaults and queues an image operation told how to hand its result over. Resend rebuilds
 * a handle's request and queues it after a short pause on the main queue.
 */
#include "Core/HXNetworkClient.h"

#include "Core/HXImageRequestOperation.h"
#include "Core/HXImageResponseObject.h"
#include "Core/HXNetworkImageCache.h"

namespace {

// The completion form through the success/failure form.
HXNetworkBaseClient::SuccessBlock successAdapter(HXNetworkClient::CompletionBlock completion) {
    // No completion gives no block, so the handle has nothing to call on that outcome.
    if (!completion) return nullptr;
    return [completion](const HXNetworkBaseClient::WrapperPtr& wrapper, const ns::Value& object) {
        // On success the completion gets the response object and no error.
        completion(wrapper, object, std::nullopt);
    };
}

HXNetworkBaseClient::FailureBlock failureAdapter(HXNetworkClient::CompletionBlock completion) {
    if (!completion) return nullptr;
    return [completion](const HXNetworkBaseClient::WrapperPtr& wrapper, const ns::Error& error) {
        // On failure it gets a missing value and the error, so one completion tells the two
        // outcomes apart by whether the error is set.
        completion(wrapper, ns::Value(), error);
    };
}

}  // namespace

HXNetworkBaseClient::WrapperPtr HXNetworkClient::sendWithMainQueueResults(
    const std::string& method, const std::string& path, const ns::Value& parameters,
    const ArrayQueryPaths& arrayQueryPaths, SuccessBlock success, FailureBlock failure) {
    // Goes through normalRequestWithMethod, so defaults are appended and the configuration block
    // runs.
    const net::URLRequest request = normalRequestWithMethod(method, path, parameters);
    return enqueueOperationWithRequest(request, arrayQueryPaths, std::move(success), std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::enqueueOperationWithRequest(
    const net::URLRequest& request, const ArrayQueryPaths& arrayQueryPaths, SuccessBlock success,
    FailureBlock failure) {
    std::optional<ns::Dictionary> settings;
    // Without array query paths the operation gets no settings at all, not an empty dictionary.
    if (arrayQueryPaths)
        settings = ns::Dictionary{{HXXMLResponseArrayQueryPathsKey, ns::Value(*arrayQueryPaths)}};
    return HXNetworkBaseClient::enqueueOperationWithRequest(request, settings, std::move(success),
                                                            std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::getPath(const std::string& path, const ns::Value& parameters,
                                                         SuccessBlock success, FailureBlock failure) {
    // The plain verb forms pass no array query paths.
    return sendWithMainQueueResults("GET", path, parameters, std::nullopt, std::move(success),
                                    std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::postPath(const std::string& path,
                                                          const ns::Value& parameters, SuccessBlock success,
                                                          FailureBlock failure) {
    return sendWithMainQueueResults("POST", path, parameters, std::nullopt, std::move(success),
                                    std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::putPath(const std::string& path, const ns::Value& parameters,
                                                         SuccessBlock success, FailureBlock failure) {
    return sendWithMainQueueResults("PUT", path, parameters, std::nullopt, std::move(success),
                                    std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::deletePath(const std::string& path,
                                                            const ns::Value& parameters, SuccessBlock success,
                                                            FailureBlock failure) {
    return sendWithMainQueueResults("DELETE", path, parameters, std::nullopt, std::move(success),
                                    std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::uploadPath(const std::string& path,
                                                            const ns::Value& parameters,
                                                            const BodyBlock& body, SuccessBlock success,
                                                            FailureBlock failure) {
    // An upload without array query paths takes the same multipart path as the one with them.
    return uploadPath(path, parameters, std::nullopt, body, std::move(success), std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::getPath(const std::string& path, const ns::Value& parameters,
                                                         CompletionBlock completion) {
    // The completion forms only adapt the blocks; building and queuing are those of the
    // success/failure forms.
    return getPath(path, parameters, successAdapter(completion), failureAdapter(completion));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::postPath(const std::string& path,
                                                          const ns::Value& parameters,
                                                          CompletionBlock completion) {
    return postPath(path, parameters, successAdapter(completion), failureAdapter(completion));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::putPath(const std::string& path, const ns::Value& parameters,
                                                         CompletionBlock completion) {
    return putPath(path, parameters, successAdapter(completion), failureAdapter(completion));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::deletePath(const std::string& path,
                                                            const ns::Value& parameters,
                                                            CompletionBlock completion) {
    return deletePath(path, parameters, successAdapter(completion), failureAdapter(completion));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::uploadPath(const std::string& path,
                                                            const ns::Value& parameters,
                                                            const BodyBlock& body,
                                                            CompletionBlock completion) {
    return uploadPath(path, parameters, body, successAdapter(completion), failureAdapter(completion));
}

// ---- Array query paths

HXNetworkBaseClient::WrapperPtr HXNetworkClient::getPath(const std::string& path, const ns::Value& parameters,
                                                         const ArrayQueryPaths& arrayQueryPaths,
                                                         SuccessBlock success, FailureBlock failure) {
    return sendWithMainQueueResults("GET", path, parameters, arrayQueryPaths, std::move(success),
                                    std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::postPath(const std::string& path,
                                                          const ns::Value& parameters,
                                                          const ArrayQueryPaths& arrayQueryPaths,
                                                          SuccessBlock success, FailureBlock failure) {
    return sendWithMainQueueResults("POST", path, parameters, arrayQueryPaths, std::move(success),
                                    std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::putPath(const std::string& path, const ns::Value& parameters,
                                                         const ArrayQueryPaths& arrayQueryPaths,
                                                         SuccessBlock success, FailureBlock failure) {
    return sendWithMainQueueResults("PUT", path, parameters, arrayQueryPaths, std::move(success),
                                    std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::deletePath(const std::string& path,
                                                            const ns::Value& parameters,
                                                            const ArrayQueryPaths& arrayQueryPaths,
                                                            SuccessBlock success, FailureBlock failure) {
    return sendWithMainQueueResults("DELETE", path, parameters, arrayQueryPaths, std::move(success),
                                    std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::uploadPath(const std::string& path,
                                                            const ns::Value& parameters,
                                                            const ArrayQueryPaths& arrayQueryPaths,
                                                            const BodyBlock& body, SuccessBlock success,
                                                            FailureBlock failure) {
    // Uploads are always POST multipart requests built by the multipart builder, with the body
    // block passed to it; the configuration block does not run for them.
    const net::URLRequest request = multipartFormRequestWithMethod("POST", path, parameters, body);
    // Shares the settings step with the verb forms, so array query paths reach upload operations
    // too.
    return enqueueOperationWithRequest(request, arrayQueryPaths, std::move(success), std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::getPath(const std::string& path, const ns::Value& parameters,
                                                         const ArrayQueryPaths& arrayQueryPaths,
                                                         CompletionBlock completion) {
    return getPath(path, parameters, arrayQueryPaths, successAdapter(completion), failureAdapter(completion));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::postPath(const std::string& path,
                                                          const ns::Value& parameters,
                                                          const ArrayQueryPaths& arrayQueryPaths,
                                                          CompletionBlock completion) {
    return postPath(path, parameters, arrayQueryPaths, successAdapter(completion),
                    failureAdapter(completion));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::putPath(const std::string& path, const ns::Value& parameters,
                                                         const ArrayQueryPaths& arrayQueryPaths,
                                                         CompletionBlock completion) {
    return putPath(path, parameters, arrayQueryPaths, successAdapter(completion), failureAdapter(completion));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::deletePath(const std::string& path,
                                                            const ns::Value& parameters,
                                                            const ArrayQueryPaths& arrayQueryPaths,
                                                            CompletionBlock completion) {
    return deletePath(path, parameters, arrayQueryPaths, successAdapter(completion),
                      failureAdapter(completion));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::uploadPath(const std::string& path,
                                                            const ns::Value& parameters,
                                                            const ArrayQueryPaths& arrayQueryPaths,
                                                            const BodyBlock& body,
                                                            CompletionBlock completion) {
    return uploadPath(path, parameters, arrayQueryPaths, body, successAdapter(completion),
                      failureAdapter(completion));
}

// ---- Image loading

net::URLRequest HXNetworkClient::imageRequestWithPath(const std::string& path) {
    // appendDefaultParameters is false, so image URLs carry no default parameters or default query
    // text; the hook and the configuration block still run.
    net::URLRequest request =
        requestWithMethod("GET", path, ns::Value(), kHXNetworkingRequestTagImage, false);
    // The tag travels as a header: it is what the image operation recognises its requests by.
    request.setValue(kHXNetworkingRequestTagImage, kHXNetworkingRequestTagHeader);
    return request;
}

void HXNetworkClient::enqueueImageOperation(const net::URLRequest& request, const WrapperPtr& wrapper,
                                            bool callbackAfterImageFileSaved, bool encodeAsImage) {
    // Wrapping happens here; an operation of another class gets neither image flag and is queued
    // as it is.
    const auto operation = HTTPRequestOperationWithRequest(request, wrapper);
    // Told before it is queued, so the reply can never be handed over by the operation's defaults.
    if (auto* image = dynamic_cast<HXImageRequestOperation*>(operation.get())) {
        image->setEncodeAsImage(encodeAsImage);
        image->setCallbackAfterImageFileSaved(callbackAfterImageFileSaved);
    }
    enqueueHTTPRequestOperation(operation);
}

ns::Value HXNetworkClient::cachedImageResponseObjectOfPath(const std::string& path,
                                                           bool encodeAsImage) const {
    // encodeAsImage decides what a cached hit is: a decoded picture as an HXImageResponseObject,
    // or the raw bytes.
    HXNetworkImageCache& cache = HXNetworkImageCache::sharedCache();
    // A picture that does not load gives a missing value, which the callers treat as a miss.
    if (encodeAsImage) return HXImageResponseObject::valueWithImage(cache.imageFromURL(path));
    const auto data = cache.imageDataFromURL(path);
    // Absent bytes also give a missing value.
    return data ? ns::Value(*data) : ns::Value();
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::_loadImageWithPath(const std::string& path,
                                                                    bool callbackAfterImageFileSaved,
                                                                    bool encodeAsImage, SuccessBlock success,
                                                                    FailureBlock failure) {
    // An empty path answers nobody: neither block is called and no handle is returned.
    if (path.empty()) return nullptr;
    if (HXNetworkImageCache::sharedCache().hasCachedURL(path)) {
        const ns::Value cached = cachedImageResponseObjectOfPath(path, encodeAsImage);
        if (!cached.isMissing()) {
            // A hit is answered at once on the caller's thread, before this returns, with a null
            // handle; the failure block is not called.
            if (success) success(nullptr, cached);
            // A null result here means answered from the cache, so there is nothing to cancel.
            return nullptr;
        }
        // A cached file that no longer reads as a picture: fetched again, so the caller still hears an
        // answer.
    }
    const net::URLRequest request = imageRequestWithPath(path);
    const WrapperPtr wrapper = wrapperWithRequest(request, std::move(success), std::move(failure));
    // The path as given, before escaping, reaches the operation through the handle's settings.
    wrapper->setSettings(ns::Dictionary{{HXImageResponseOriginalPathKey, path}});
    enqueueImageOperation(request, wrapper, callbackAfterImageFileSaved, encodeAsImage);
    return wrapper;
}

void HXNetworkClient::_loadImageWithWrapper(const WrapperPtr& wrapper, const std::string& path,
                                            bool callbackAfterImageFileSaved, bool encodeAsImage) {
    // Needs a handle made by the caller; with none, or with an empty path, nothing happens and no
    // block is called.
    if (!wrapper || path.empty()) return;
    if (HXNetworkImageCache::sharedCache().hasCachedURL(path)) {
        ns::Value cached = cachedImageResponseObjectOfPath(path, encodeAsImage);
        if (!cached.isMissing()) {
            // A hit goes through the handle's own success-queue delivery, unlike
            // _loadImageWithPath, which calls the block directly.
            wrapper->callbackSuccessBlockInSuccessQueueWithResponseObject(std::move(cached));
            return;
        }
    }
    const net::URLRequest request = imageRequestWithPath(path);
    // The handle is reused: its request is replaced, and wrapping the new operation removes the
    // table entry of any earlier one.
    wrapper->resetRequest(request);
    wrapper->setSettings(ns::Dictionary{{HXImageResponseOriginalPathKey, path}});
    enqueueImageOperation(request, wrapper, callbackAfterImageFileSaved, encodeAsImage);
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::loadImageWithPath(const std::string& path,
                                                                   bool encodeAsImage, SuccessBlock success,
                                                                   FailureBlock failure) {
    // The loadImage methods pass false and the loadImageFile methods pass true as
    // callbackAfterImageFileSaved; nothing else differs between them.
    return _loadImageWithPath(path, false, encodeAsImage, std::move(success), std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::loadImageWithPath(const std::string& path,
                                                                   bool encodeAsImage,
                                                                   CompletionBlock completion) {
    return loadImageWithPath(path, encodeAsImage, successAdapter(completion), failureAdapter(completion));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::loadImageFileWithPath(const std::string& path,
                                                                       bool encodeAsImage,
                                                                       SuccessBlock success,
                                                                       FailureBlock failure) {
    return _loadImageWithPath(path, true, encodeAsImage, std::move(success), std::move(failure));
}

void HXNetworkClient::loadImageWithWrapper(const WrapperPtr& wrapper, const std::string& path,
                                           bool encodeAsImage) {
    _loadImageWithWrapper(wrapper, path, false, encodeAsImage);
}

void HXNetworkClient::loadImageFileWithWrapper(const WrapperPtr& wrapper, const std::string& path,
                                               bool encodeAsImage) {
    _loadImageWithWrapper(wrapper, path, true, encodeAsImage);
}

// ---- Resend

void HXNetworkClient::resendOperationWithWrapper(const WrapperPtr& wrapper,
                                                 const ns::Dictionary& properties) {
    if (!wrapper) return;
    // The new request comes from the handle and the given properties.
    const net::URLRequest request = wrapper->requestWithResendProperties(properties);
    // Making the operation rewraps the handle at once, so the old operation's entry is gone and
    // any late result from it finds no handle.
    const auto operation = HTTPRequestOperationWithRequest(request, wrapper);
    const std::weak_ptr<HXNetworkBaseClient> weakSelf = sharedSelf();
    // A short pause lets the cancelled exchange close before the same request goes out again.
    dispatch::Queue::main()->after(0.2, [weakSelf, operation, wrapper] {
        // The delayed task holds the operation and the handle; if the client is gone by then, the
        // operation is never queued and the handle hears nothing.
        if (const auto client = weakSelf.lock()) client->enqueueHTTPRequestOperation(operation);
    });
}
