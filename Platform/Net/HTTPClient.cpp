/*
 * Builds requests against an optional base address with default headers, wraps each in an
 * operation made by the first registered class that accepts it (or a plain HTTP operation), and
 * runs it on the client's operation queue. The base address, the default headers and the
 * registered classes share one mutex. Each reader copies what it needs under that mutex, so
 * parsing, checks and factories run without holding it. Every verb helper goes build, wrap,
 * enqueue, in that order.
 */
#include "Net/HTTPClient.h"

#include <algorithm>

#include "Foundation/Bundle.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/PropertyListSerialization.h"
#include "Foundation/URL.h"
#include "Net/QueryString.h"

namespace net {

std::string defaultClientUserAgent() {
    const ns::Bundle& bundle = ns::Bundle::main();
    const ns::Value platform = bundle.settings()["platform"];
    // "%@" of a missing value reads "(null)", as it would on the phone.
    return bundle.objectForInfoDictionaryKey("CFBundleIdentifier").description() + "/" +
           bundle.objectForInfoDictionaryKey("CFBundleVersion").description() + " (" +
           platform["systemName"].description() + " " + platform["systemVersion"].description() + ", " +
           platform["model"].description() + ")";
}

HTTPClient::HTTPClient(std::optional<std::string> baseURL) {
    setBaseURL(std::move(baseURL));
    // Every request built here asks for gzip and accepts any language unless these defaults are
    // changed.
    defaultHeaders_.set("Accept-Encoding", "gzip");
    defaultHeaders_.set("Accept-Language", "*");
    defaultHeaders_.set("User-Agent", defaultClientUserAgent());
}

HTTPClient::~HTTPClient() = default;

void HTTPClient::setBaseURL(std::optional<std::string> baseURL) {
    if (baseURL) {
        const auto url = ns::URL::URLWithString(*baseURL);
        if (url && !url->encodedPath().empty() && baseURL->back() != '/' && !url->query() &&
            !url->fragment()) {
            *baseURL += '/';
        }
    }
    std::lock_guard lock(mutex_);
    baseURL_ = std::move(baseURL);
}

std::optional<std::string> HTTPClient::defaultValueForHeader(std::string_view header) const {
    std::lock_guard lock(mutex_);
    return defaultHeaders_.value(header);
}

void HTTPClient::setDefaultHeader(std::string_view header, std::optional<std::string> value) {
    std::lock_guard lock(mutex_);
    // A missing value removes the header, so later requests go without it.
    if (value) {
        defaultHeaders_.set(header, std::move(*value));
    } else {
        defaultHeaders_.remove(header);
    }
}

HeaderList HTTPClient::defaultHeaders() const {
    std::lock_guard lock(mutex_);
    return defaultHeaders_;
}

void HTTPClient::registerOperationClass(std::type_index type, bool (*canProcess)(const URLRequest&),
                                        Factory make) {
    std::lock_guard lock(mutex_);
    // Registering a type again replaces its entry, and the newest entry goes to the front, so it
    // is asked before every older one.
    operationClasses_.erase(std::remove_if(operationClasses_.begin(), operationClasses_.end(),
                                           [&](const OperationClass& c) { return c.type == type; }),
                            operationClasses_.end());
    operationClasses_.insert(operationClasses_.begin(), OperationClass{type, canProcess, std::move(make)});
}

void HTTPClient::unregisterOperationClass(std::type_index type) {
    std::lock_guard lock(mutex_);
    operationClasses_.erase(std::remove_if(operationClasses_.begin(), operationClasses_.end(),
                                           [&](const OperationClass& c) { return c.type == type; }),
                            operationClasses_.end());
}

std::string HTTPClient::URLForPath(const std::string& path) const {
    std::optional<std::string> base;
    {
        std::lock_guard lock(mutex_);
        base = baseURL_;
    }
    if (base) {
        if (const auto baseURL = ns::URL::URLWithString(*base)) {
            if (const auto url = ns::URL::URLWithString(path, *baseURL)) {
                return url->absoluteString();
            }
        }
    }
    if (const auto url = ns::URL::URLWithString(path)) {
        return url->absoluteString();
    }
    return path;
}

URLRequest HTTPClient::requestWithMethod(const std::string& method, const std::string& path,
                                         const ns::Value& parameters) {
    // Each request ignores locally cached data.
    URLRequest request(URLForPath(path), NSURLRequestReloadIgnoringLocalCacheData);
    request.setHTTPMethod(method);
    // The defaults are a copy taken under the lock, so a concurrent change does not land halfway
    // through a request.
    for (const auto& [name, value] : defaultHeaders()) {
        request.setValue(value, name);
    }
    if (method == "GET" || method == "HEAD") {
        request.setHTTPShouldUsePipelining(true);
    }
    // Parameters that are not a dictionary add neither a query nor a body.
    if (!parameters.dictionary()) {
        return request;
    }
    if (method == "GET" || method == "HEAD" || method == "DELETE") {
        const std::string query = queryStringFromParameters(parameters);
        if (!query.empty()) {
            // The join is chosen from the path as given: "list?page=2" with query "n=3" ends in
            // "list?page=2&n=3".
            request.setURL(request.URL() + (path.find('?') == std::string::npos ? "?" : "&") + query);
        }
        return request;
    }
    // The other verbs carry the parameters in the body, encoded by the client's parameter encoding
    // with a matching Content-Type.
    switch (parameterEncoding_) {
        case FormURLParameterEncoding:
            request.setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
            request.setHTTPBody(ns::dataFromString(queryStringFromParameters(parameters)));
            break;
        case JSONParameterEncoding:
            request.setValue("application/json; charset=utf-8", "Content-Type");
            // If serialization fails, the body is set to empty data instead of being left unset.
            request.setHTTPBody(ns::JSONSerialization::dataWithJSONObject(parameters).value_or(ns::Data{}));
            break;
        case PropertyListParameterEncoding:
            request.setValue("application/x-plist; charset=utf-8", "Content-Type");
            request.setHTTPBody(ns::PropertyListSerialization::dataWithPropertyList(
                                    parameters, ns::PropertyListSerialization::NSPropertyListXMLFormat_v1_0)
                                    .value_or(ns::Data{}));
            break;
    }
    return request;
}

URLRequest HTTPClient::multipartFormRequestWithMethod(const std::string& method, const std::string& path,
                                                      const ns::Value& parameters,
                                                      const std::function<void(MultipartFormData&)>& block) {
    // The base request is built without parameters; they all go into the form instead.
    URLRequest request = HTTPClient::requestWithMethod(method, path);
    MultipartFormData form;
    for (const QueryStringPair& pair : queryStringPairsFromParameters(parameters)) {
        // A null value becomes an empty part.
        const std::string text = pair.value.isNull() ? std::string() : pair.value.description();
        form.appendPartWithFormData(ns::dataFromString(text), pair.field);
    }
    // The block's parts follow the parameter parts. Content-Type and body are read only after the
    // block, so they cover everything it appended.
    if (block) {
        block(form);
    }
    request.setValue(form.contentType(), "Content-Type");
    request.setHTTPBody(form.body());
    return request;
}

HTTPRequestOperation::Ptr HTTPClient::HTTPRequestOperationWithRequest(
    const URLRequest& request, HTTPRequestOperation::SuccessBlock success,
    HTTPRequestOperation::FailureBlock failure) {
    std::vector<OperationClass> classes;
    {
        std::lock_guard lock(mutex_);
        // Copied so that canProcess and the factories run without holding the lock.
        classes = operationClasses_;
    }
    HTTPRequestOperation::Ptr operation;
    // The first class whose check accepts the request makes the operation. If none accepts it, a
    // plain HTTPRequestOperation is made.
    for (const OperationClass& c : classes) {
        if (c.canProcess(request)) {
            operation = c.make(request);
            break;
        }
    }
    if (!operation) {
        operation = std::make_shared<HTTPRequestOperation>(request);
    }
    operation->setCompletionBlockWithSuccess(std::move(success), std::move(failure));
    return operation;
}

void HTTPClient::enqueueHTTPRequestOperation(const HTTPRequestOperation::Ptr& operation) {
    operationQueue_.addOperation(operation);
}

void HTTPClient::cancelAllHTTPOperationsWithMethod(const std::optional<std::string>& method,
                                                   const std::optional<std::string>& path) {
    // The wanted path goes through URLForPath, so a relative path is compared with the resolved
    // request path. A missing method or path matches every queued operation.
    const std::string wantedPath = path ? URLRequest(URLForPath(*path)).URLPath() : std::string();
    for (const auto& operation : operationQueue_.operations()) {
        const URLRequest& request = operation->request();
        if (method && request.HTTPMethod() != *method) {
            continue;
        }
        if (path && request.URLPath() != wantedPath) {
            continue;
        }
        operation->cancel();
    }
}

namespace {

// Shared by the verb methods: it builds the request with the parameters, wraps it with the two
// blocks and enqueues it at once.
void enqueue(HTTPClient& client, const std::string& method, const std::string& path,
             const ns::Value& parameters, HTTPRequestOperation::SuccessBlock success,
             HTTPRequestOperation::FailureBlock failure) {
    const URLRequest request = client.requestWithMethod(method, path, parameters);
    client.enqueueHTTPRequestOperation(
        client.HTTPRequestOperationWithRequest(request, std::move(success), std::move(failure)));
}

}  // namespace

void HTTPClient::getPath(const std::string& path, const ns::Value& parameters,
                         HTTPRequestOperation::SuccessBlock success,
                         HTTPRequestOperation::FailureBlock failure) {
    enqueue(*this, "GET", path, parameters, std::move(success), std::move(failure));
}

void HTTPClient::postPath(const std::string& path, const ns::Value& parameters,
                          HTTPRequestOperation::SuccessBlock success,
                          HTTPRequestOperation::FailureBlock failure) {
    enqueue(*this, "POST", path, parameters, std::move(success), std::move(failure));
}

void HTTPClient::putPath(const std::string& path, const ns::Value& parameters,
                         HTTPRequestOperation::SuccessBlock success,
                         HTTPRequestOperation::FailureBlock failure) {
    enqueue(*this, "PUT", path, parameters, std::move(success), std::move(failure));
}

void HTTPClient::deletePath(const std::string& path, const ns::Value& parameters,
                            HTTPRequestOperation::SuccessBlock success,
                            HTTPRequestOperation::FailureBlock failure) {
    enqueue(*this, "DELETE", path, parameters, std::move(success), std::move(failure));
}

void HTTPClient::patchPath(const std::string& path, const ns::Value& parameters,
                           HTTPRequestOperation::SuccessBlock success,
                           HTTPRequestOperation::FailureBlock failure) {
    enqueue(*this, "PATCH", path, parameters, std::move(success), std::move(failure));
}

}  // namespace net
