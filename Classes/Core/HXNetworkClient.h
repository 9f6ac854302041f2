#pragma once
// HXNetworkClient: front ends with result blocks on the main queue, completion-block forms, forms that hand
// an XML reply's array query paths to its operation, the multipart upload and resending a handle's request.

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

    // Sends the handle's request again with the fields added: a new operation for the handle now, queued 0.2
    // s later on the main queue. The handle's own request stays as it was.
    void resendOperationWithWrapper(const WrapperPtr& wrapper, const ns::Dictionary& properties);

protected:
    WrapperPtr sendWithMainQueueResults(const std::string& method, const std::string& path,
                                        const ns::Value& parameters, const ArrayQueryPaths& arrayQueryPaths,
                                        SuccessBlock success, FailureBlock failure);
};
