#include "Core/HXNetworkClient.h"

namespace {

// The completion form through the success/failure form.
HXNetworkBaseClient::SuccessBlock successAdapter(HXNetworkClient::CompletionBlock completion) {
    if (!completion) return nullptr;
    return [completion](const HXNetworkBaseClient::WrapperPtr& wrapper, const ns::Value& object) {
        completion(wrapper, object, std::nullopt);
    };
}

HXNetworkBaseClient::FailureBlock failureAdapter(HXNetworkClient::CompletionBlock completion) {
    if (!completion) return nullptr;
    return [completion](const HXNetworkBaseClient::WrapperPtr& wrapper, const ns::Error& error) {
        completion(wrapper, ns::Value(), error);
    };
}

}  // namespace

HXNetworkBaseClient::WrapperPtr HXNetworkClient::sendWithMainQueueResults(
    const std::string& method, const std::string& path, const ns::Value& parameters,
    const ArrayQueryPaths& arrayQueryPaths, SuccessBlock success, FailureBlock failure) {
    const net::URLRequest request = normalRequestWithMethod(method, path, parameters);
    return enqueueOperationWithRequest(request, arrayQueryPaths, std::move(success), std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::enqueueOperationWithRequest(
    const net::URLRequest& request, const ArrayQueryPaths& arrayQueryPaths, SuccessBlock success,
    FailureBlock failure) {
    std::optional<ns::Dictionary> settings;
    if (arrayQueryPaths)
        settings = ns::Dictionary{{HXXMLResponseArrayQueryPathsKey, ns::Value(*arrayQueryPaths)}};
    return HXNetworkBaseClient::enqueueOperationWithRequest(request, settings, std::move(success),
                                                            std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::getPath(const std::string& path, const ns::Value& parameters,
                                                         SuccessBlock success, FailureBlock failure) {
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
    return uploadPath(path, parameters, std::nullopt, body, std::move(success), std::move(failure));
}

HXNetworkBaseClient::WrapperPtr HXNetworkClient::getPath(const std::string& path, const ns::Value& parameters,
                                                         CompletionBlock completion) {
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
    const net::URLRequest request = multipartFormRequestWithMethod("POST", path, parameters, body);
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

// ---- Resend

void HXNetworkClient::resendOperationWithWrapper(const WrapperPtr& wrapper,
                                                 const ns::Dictionary& properties) {
    if (!wrapper) return;
    const net::URLRequest request = wrapper->requestWithResendProperties(properties);
    const auto operation = HTTPRequestOperationWithRequest(request, wrapper);
    const std::weak_ptr<HXNetworkBaseClient> weakSelf = sharedSelf();
    // A short pause lets the cancelled exchange close before the same request goes out again.
    dispatch::Queue::main()->after(0.2, [weakSelf, operation, wrapper] {
        if (const auto client = weakSelf.lock()) client->enqueueHTTPRequestOperation(operation);
    });
}
