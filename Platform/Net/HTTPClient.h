#pragma once
// The HTTP client: a base address, default header fields in order, a request builder and an operation queue
// of at most 4 running operations. The app's client classes derive from it.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "Foundation/Object.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Value.h"
#include "Net/HTTPRequestOperation.h"
#include "Net/HeaderList.h"
#include "Net/MultipartFormData.h"
#include "Net/OperationQueue.h"
#include "Net/URLRequest.h"

namespace net {

enum HTTPClientParameterEncoding : long {
    FormURLParameterEncoding = 0,
    JSONParameterEncoding = 1,
    PropertyListParameterEncoding = 2,
};

class HTTPClient : public ns::Object {
public:
    // With a base address, the client starts with three default headers, in this order: Accept-Encoding
    // "gzip", Accept-Language "*" and User-Agent "<bundle identifier>/<bundle version> (<system name> <system
    // version>, <device model>)". A base address with a path gets a closing "/" so relative paths land below
    // it. Without a base address, request paths must be whole URLs.
    explicit HTTPClient(std::optional<std::string> baseURL);
    ~HTTPClient() override;

    std::string className() const override { return "AFHTTPClient"; }

    const std::optional<std::string>& baseURL() const { return baseURL_; }
    void setBaseURL(std::optional<std::string> baseURL);

    ns::StringEncoding stringEncoding() const { return ns::NSUTF8StringEncoding; }
    HTTPClientParameterEncoding parameterEncoding() const { return parameterEncoding_; }
    void setParameterEncoding(HTTPClientParameterEncoding encoding) { parameterEncoding_ = encoding; }

    // --- Default headers: copied onto every request the client builds, in this order.
    std::optional<std::string> defaultValueForHeader(std::string_view header) const;
    // Re-setting a name replaces its value in place; none removes it.
    void setDefaultHeader(std::string_view header, std::optional<std::string> value);
    HeaderList defaultHeaders() const;

    // --- Operation classes: the last registered class whose canProcessRequest takes a request makes its
    // operation; the plain operation takes the rest. Registering a class again moves it to the front.
    template <class Operation>
    bool registerHTTPOperationClass() {
        static_assert(std::is_base_of_v<HTTPRequestOperation, Operation>);
        registerOperationClass(typeid(Operation), &Operation::canProcessRequest,
                               [](const URLRequest& request) -> HTTPRequestOperation::Ptr {
                                   return std::make_shared<Operation>(request);
                               });
        return true;
    }
    template <class Operation>
    void unregisterHTTPOperationClass() {
        unregisterOperationClass(typeid(Operation));
    }

    // --- Building requests
    // The path as given (the caller escapes it), resolved against the base address; cache policy "reload
    // ignoring local data"; the default timeout; the default headers. Parameters (a dictionary) of GET, HEAD
    // and DELETE go into the query after "?" (or "&" when the path already has a query); for other methods
    // they form the body in the parameter encoding, with its Content-Type.
    virtual URLRequest requestWithMethod(const std::string& method, const std::string& path,
                                         const ns::Value& parameters = {});
    // A request built as above without parameters, whose body is multipart/form-data: one field per parameter
    // pair, then what the block appends.
    virtual URLRequest multipartFormRequestWithMethod(const std::string& method, const std::string& path,
                                                      const ns::Value& parameters,
                                                      const std::function<void(MultipartFormData&)>& block);

    // --- Operations
    HTTPRequestOperation::Ptr HTTPRequestOperationWithRequest(const URLRequest& request,
                                                              HTTPRequestOperation::SuccessBlock success,
                                                              HTTPRequestOperation::FailureBlock failure);
    void enqueueHTTPRequestOperation(const HTTPRequestOperation::Ptr& operation);
    // Cancels the queued and running operations with that method (none: any) whose URL path is the path's
    // (none: any).
    void cancelAllHTTPOperationsWithMethod(const std::optional<std::string>& method,
                                           const std::optional<std::string>& path);
    OperationQueue& operationQueue() { return operationQueue_; }

    // --- Conveniences: build, make the operation, enqueue.
    void getPath(const std::string& path, const ns::Value& parameters,
                 HTTPRequestOperation::SuccessBlock success, HTTPRequestOperation::FailureBlock failure);
    void postPath(const std::string& path, const ns::Value& parameters,
                  HTTPRequestOperation::SuccessBlock success, HTTPRequestOperation::FailureBlock failure);
    void putPath(const std::string& path, const ns::Value& parameters,
                 HTTPRequestOperation::SuccessBlock success, HTTPRequestOperation::FailureBlock failure);
    void deletePath(const std::string& path, const ns::Value& parameters,
                    HTTPRequestOperation::SuccessBlock success, HTTPRequestOperation::FailureBlock failure);
    void patchPath(const std::string& path, const ns::Value& parameters,
                   HTTPRequestOperation::SuccessBlock success, HTTPRequestOperation::FailureBlock failure);

    // The request's URL: `path` resolved against the base address (a whole URL stays as it is); the text as
    // given when it cannot be resolved.
    std::string URLForPath(const std::string& path) const;

private:
    using Factory = std::function<HTTPRequestOperation::Ptr(const URLRequest&)>;
    struct OperationClass {
        std::type_index type;
        bool (*canProcess)(const URLRequest&);
        Factory make;
    };
    void registerOperationClass(std::type_index type, bool (*canProcess)(const URLRequest&), Factory make);
    void unregisterOperationClass(std::type_index type);

    mutable std::mutex mutex_;
    std::optional<std::string> baseURL_;
    HTTPClientParameterEncoding parameterEncoding_ = FormURLParameterEncoding;
    HeaderList defaultHeaders_;
    std::vector<OperationClass> operationClasses_;  // most recent first
    OperationQueue operationQueue_;
};

// "<identifier>/<version> (<system name> <system version>, <model>)" from the bundle's info dictionary and
// the device facts of the settings: the User-Agent of HTTPClient.
std::string defaultClientUserAgent();

}  // namespace net
