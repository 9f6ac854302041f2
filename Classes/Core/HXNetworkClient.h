#pragma once
// HXNetworkClient: front ends with result blocks on the main queue, completion-block forms, the multipart upload
// and resending a handle's request.

#include <functional>

#include "Core/HXNetworkBaseClient.h"

class HXNetworkClient : public HXNetworkBaseClient {
public:
    // (handle, result object or missing, error or none)
    using CompletionBlock =
        std::function<void(const WrapperPtr& wrapper, const ns::Value& responseObject, const std::optional<ns::Error>& error)>;
    using BodyBlock = std::function<void(net::MultipartFormData& formData)>;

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

    // Sends the handle's request again with the fields added: a new operation for the handle now, queued 0.2 s
    // later on the main queue. The handle's own request stays as it was.
    void resendOperationWithWrapper(const WrapperPtr& wrapper, const ns::Dictionary& properties);

protected:
    WrapperPtr sendWithMainQueueResults(const std::string& method, const std::string& path,
                                        const ns::Value& parameters, SuccessBlock success, FailureBlock failure);
};
