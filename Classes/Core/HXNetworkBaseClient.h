#pragma once
// HXNetworkBaseClient: the app's HTTP client. It builds requests (path escaped, optional default parameters
// and default query parameters, an overridable building hook, an optional configuration block), gives every
// request a handle (HXHTTPRequestOperationWrapper) kept in a table keyed by its operation, delivers results
// to the handle's blocks, and cancels through the handle so that a cancelled handle hears nothing.
//
// Clients are made with std::make_shared and live for the process; the handle table of every client is read
// and changed only on one serial queue shared by all clients
// ("com.dunmar.networkclient.operationwrappers_serial_ queue"), synchronously. Building and enqueueing run on
// the caller's thread. Sequence: any thread; the table is touched only in tasks on that queue, the defaults
// and the error handler are guarded by mutex_, and the configuration block is fixed when the client is made.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "Core/HXHTTPRequestOperationWrapper.h"
#include "Dispatch/Queue.h"
#include "Foundation/Error.h"
#include "Foundation/Value.h"
#include "Net/HTTPClient.h"

// The label of the handle tables' queue.
inline constexpr const char* kHXOperationWrappersQueueLabel =
    "com.dunmar.networkclient.operationwrappers_serial_queue";

// An operation that takes per-request settings from its handle (image and XML loading).
class HXConfiguableRequestOperation {
public:
    virtual ~HXConfiguableRequestOperation() = default;
    virtual void configWithSettings(const ns::Dictionary& settings) = 0;
};

// What an error handler class answers: the error to hand on (none swallows it).
class HXNetworkErrorHandler {
public:
    virtual ~HXNetworkErrorHandler() = default;
    virtual std::optional<ns::Error> handleError(const ns::Error& error,
                                                 const HXHTTPRequestOperationWrapper::Ptr& wrapper) = 0;
};

class HXNetworkBaseClient : public net::HTTPClient {
public:
    using WrapperPtr = HXHTTPRequestOperationWrapper::Ptr;
    using SuccessBlock = HXHTTPRequestOperationWrapper::SuccessBlock;
    using FailureBlock = HXHTTPRequestOperationWrapper::FailureBlock;
    using RequestConfigBlock = std::function<void(net::URLRequest& request)>;

    // initWithBaseURL:
    explicit HXNetworkBaseClient(std::optional<std::string> baseURL);
    // initWithBaseURL:requestConfigBlock:
    HXNetworkBaseClient(std::optional<std::string> baseURL, RequestConfigBlock requestConfigBlock);
    // A client being torn down cancels everything it still runs first.
    ~HXNetworkBaseClient() override;

    std::string className() const override { return "HXNetworkBaseClient"; }

    void resetBaseURL(std::optional<std::string> baseURL) { setBaseURL(std::move(baseURL)); }

    // --- Defaults (no client of the app has any)
    // A missing value removes the key.
    void setDefaultParameter(const std::string& key, const ns::Value& value);
    void setDefaultQueryParameter(const std::string& key, const ns::Value& value);
    void removeParameter(const std::string& key);
    // The defaults overlaid with the parameters (a given parameter wins); the parameters as they are without
    // defaults, a copy of the defaults without parameters.
    ns::Value parametersByAppendDefaultParameters(const ns::Value& parameters) const;
    // The path with the default query parameters' query text after "?" (or "&" when the path has one).
    std::string pathByAppendDefaultQueryParameters(const std::string& path) const;

    // --- Building
    using net::HTTPClient::requestWithMethod;
    // The general builder: path percent-escaped (URL delimiters kept), defaults when asked for, the building
    // hook, then the request configuration block. The tag only names the kind of request ("normal", "image").
    net::URLRequest requestWithMethod(const std::string& method, const std::string& path,
                                      const ns::Value& parameters, const std::string& tag,
                                      bool appendDefaultParameters);
    net::URLRequest normalRequestWithMethod(const std::string& method, const std::string& path,
                                            const ns::Value& parameters);
    // The building hook: the HTTP client's builder (no local cache; pipelining for GET and HEAD). Clients
    // that sign requests override it.
    virtual net::URLRequest _requestWithMethod(const std::string& method, const std::string& path,
                                               const ns::Value& parameters);
    // Multipart: escaped path with default query parameters, parameters over the defaults, then the multipart
    // hook. The request configuration block is not applied.
    net::URLRequest multipartFormRequestWithMethod(
        const std::string& method, const std::string& path, const ns::Value& parameters,
        const std::function<void(net::MultipartFormData&)>& block) override;
    virtual net::URLRequest _multipartFormRequestWithMethod(
        const std::string& method, const std::string& path, const ns::Value& parameters,
        const std::function<void(net::MultipartFormData&)>& block);

    // --- Handles and operations
    WrapperPtr wrapperWithRequest(const net::URLRequest& request, SuccessBlock success, FailureBlock failure);
    using net::HTTPClient::HTTPRequestOperationWithRequest;
    // Makes the operation for the request (the last registered class that takes it), wires it to the handle
    // and puts the handle in the table.
    net::HTTPRequestOperation::Ptr HTTPRequestOperationWithRequest(const net::URLRequest& request,
                                                                   const WrapperPtr& wrapper);
    // New handle with the settings, its operation, queued; results on the main queue.
    WrapperPtr enqueueOperationWithRequest(const net::URLRequest& request,
                                           const std::optional<ns::Dictionary>& settings,
                                           SuccessBlock success, FailureBlock failure);
    WrapperPtr enqueueOperationWithRequest(const net::URLRequest& request, SuccessBlock success,
                                           FailureBlock failure);

    // The handle table.
    void wrapOperation(const net::HTTPRequestOperation::Ptr& operation, const WrapperPtr& wrapper);
    void unwrapOperation(const net::HTTPRequestOperation::Ptr& operation);
    WrapperPtr wrapperOfOperation(const net::HTTPRequestOperation::Ptr& operation);
    std::size_t wrapperCount();

    // Neither of the handle's blocks starts after this returns; one whose delivery already began still runs.
    void cancelWrapper(const WrapperPtr& wrapper);
    void cancelAllRequests();

    // An object implementing HXNetworkErrorHandler replaces the one before (YES); anything else changes
    // nothing (NO).
    bool registerErrorHandlerClass(const std::shared_ptr<ns::Object>& handlerClass);
    void clearErrorHandlerClass();

    // Results may arrive on several queues at once; each enqueue says which (main or the default global
    // queue).
    void setCallbackQueues(const net::HTTPRequestOperation::Ptr& operation, bool callbackRunInGlobalQueue);

protected:
    std::shared_ptr<HXNetworkBaseClient> sharedSelf();

private:
    void operationSucceeded(const net::HTTPRequestOperation::Ptr& operation, const ns::Value& responseObject);
    void operationFailed(const net::HTTPRequestOperation::Ptr& operation, const ns::Error& error);
    void reportProgress(const net::HTTPRequestOperation::Ptr& operation, bool upload, long long soFar,
                        long long expected);

    const RequestConfigBlock requestConfigBlock_;  // fixed when the client is made
    mutable std::mutex mutex_;                     // the defaults and the error handler, set from any thread
    std::optional<ns::Dictionary> defaultParameters_;
    std::optional<ns::Dictionary> defaultQueryParameters_;
    std::shared_ptr<HXNetworkErrorHandler> errorHandler_;
    std::shared_ptr<ns::Object> errorHandlerObject_;

    // Touched only on the handle tables' queue.
    std::unordered_map<const net::HTTPRequestOperation*, WrapperPtr> wrappers_;
};

// Drops every block of an operation (progress and completion), so that nothing it captured stays alive and no
// completion runs any more.
void clearBlocksAfterComplete(const net::HTTPRequestOperation::Ptr& operation);
