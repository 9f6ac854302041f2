/*
 * Builds HTTP requests and runs them as operations, each tied to a handle kept in a per-client
 * table keyed by the operation's address. A request is escaped, optionally merged with default
 * parameters and default query text, passed to the building hook and then to the configuration
 * block. HTTPRequestOperationWithRequest wires the operation's result and progress blocks back to
 * the client through weak references and records the handle. A result looks the handle up, removes
 * it, drops the operation's blocks and then calls the handle; cancelling removes the handle, so a
 * result arriving later finds none and delivers nothing.
 */
#include "Core/HXNetworkBaseClient.h"

#include <vector>

#include "Foundation/ProcessWide.h"
#include "Foundation/TextHelpers.h"
#include "Net/NetworkActivityIndicatorManager.h"
#include "Net/QueryString.h"

namespace {

// What a URL may hold as it stands: RFC 3986's unreserved and reserved characters. Spaces, quotes, angle
// brackets,
// "%", non-ASCII bytes and the like are escaped; the delimiters / ? & = : # stay.
constexpr std::string_view kPathKeptCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!*'();:@&=+$,/?#";

// Runs on the raw path before the default query text is appended, so that text is added exactly as
// produced and is not escaped by this step.
std::string escapedPath(const std::string& path) {
    return ns::percentEncode(path, kPathKeptCharacters);
}

// Every client shares this one serial queue, so table tasks of different clients also run one at a
// time.
std::shared_ptr<dispatch::Queue> wrappersQueue() {
    // One for all clients, made with the first.
    static ns::ProcessWide<std::shared_ptr<dispatch::Queue>> queue("HXNetworkBaseClient wrappersQueue", [] {
        return dispatch::Queue::serial(kHXOperationWrappersQueueLabel);
    });
    return queue.get();
}

}  // namespace

// Used after a result, on cancel and in teardown; a null operation is ignored.
void clearBlocksAfterComplete(const net::HTTPRequestOperation::Ptr& operation) {
    if (!operation) return;
    operation->setUploadProgressBlock(nullptr);
    operation->setDownloadProgressBlock(nullptr);
    operation->setCompletionBlock(nullptr);
}

HXNetworkBaseClient::HXNetworkBaseClient(std::optional<std::string> baseURL)
    : HXNetworkBaseClient(std::move(baseURL), nullptr) {}

HXNetworkBaseClient::HXNetworkBaseClient(std::optional<std::string> baseURL,
                                         RequestConfigBlock requestConfigBlock)
    : net::HTTPClient(std::move(baseURL)), requestConfigBlock_(std::move(requestConfigBlock)) {
    wrappersQueue();  // made with the first client, before any table access needs it
    // The network activity indicator is switched on each time a client is made.
    net::NetworkActivityIndicatorManager::sharedManager().setEnabled(true);
}

HXNetworkBaseClient::~HXNetworkBaseClient() {
    // Stop queued operations first, then take all handles out of the table in one queue task and
    // cancel them after that task ends, so cancelling never runs inside a task on the shared
    // queue.
    operationQueue().cancelAllOperations();
    std::vector<WrapperPtr> wrappers;
    wrappersQueue()->sync([&] {
        for (auto& [operation, wrapper] : wrappers_) wrappers.push_back(wrapper);
        wrappers_.clear();
    });
    for (const WrapperPtr& wrapper : wrappers) {
        const auto operation = wrapper->operation();
        clearBlocksAfterComplete(operation);
        if (operation) operation->cancel();
        // With its operation cleared, the handle has nothing left to cancel later.
        wrapper->setOperation(nullptr);
    }
}

std::shared_ptr<HXNetworkBaseClient> HXNetworkBaseClient::sharedSelf() {
    // Needs the client to be owned by a shared_ptr already (shared_from_this throws bad_weak_ptr
    // otherwise), which is why clients are made with std::make_shared.
    return std::static_pointer_cast<HXNetworkBaseClient>(shared_from_this());
}

// ---- Defaults

void HXNetworkBaseClient::setDefaultParameter(const std::string& key, const ns::Value& value) {
    std::lock_guard lock(mutex_);
    // A missing value only removes; it never creates the dictionary, so an absent dictionary and
    // an empty one both mean no defaults.
    if (value.isMissing()) {
        if (defaultParameters_) defaultParameters_->remove(key);
        return;
    }
    if (!defaultParameters_) defaultParameters_.emplace();
    defaultParameters_->set(key, value);
}

void HXNetworkBaseClient::setDefaultQueryParameter(const std::string& key, const ns::Value& value) {
    std::lock_guard lock(mutex_);
    if (value.isMissing()) {
        if (defaultQueryParameters_) defaultQueryParameters_->remove(key);
        return;
    }
    if (!defaultQueryParameters_) defaultQueryParameters_.emplace();
    defaultQueryParameters_->set(key, value);
}

// Only the body defaults; the default query parameters are left alone.
void HXNetworkBaseClient::removeParameter(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (defaultParameters_) defaultParameters_->remove(key);
}

ns::Value HXNetworkBaseClient::parametersByAppendDefaultParameters(const ns::Value& parameters) const {
    std::lock_guard lock(mutex_);
    // Without defaults the parameters come back untouched, whatever kind of value they are.
    if (!defaultParameters_ || defaultParameters_->empty()) return parameters;
    const ns::Dictionary* given = parameters.dictionary();
    // Parameters that are not a dictionary are not merged: only the defaults are sent.
    if (!given) return ns::Value(*defaultParameters_);
    ns::Dictionary merged = *defaultParameters_;
    // Given keys overwrite defaults. Example: defaults {a:1, b:2} with parameters {b:3} give {a:1,
    // b:3}.
    for (const auto& [key, value] : *given) merged.set(key, value);
    return ns::Value(std::move(merged));
}

std::string HXNetworkBaseClient::pathByAppendDefaultQueryParameters(const std::string& path) const {
    std::lock_guard lock(mutex_);
    if (!defaultQueryParameters_ || defaultQueryParameters_->empty()) return path;
    // Example: with default query text "v=1", "list" becomes "list?v=1" and "list?page=2" becomes
    // "list?page=2&v=1".
    return path + (path.find('?') == std::string::npos ? "?" : "&") +
           net::queryStringFromParameters(ns::Value(*defaultQueryParameters_));
}

// ---- Building

net::URLRequest HXNetworkBaseClient::requestWithMethod(const std::string& method, const std::string& path,
                                                       const ns::Value& parameters,
                                                       const std::string& /*tag*/,
                                                       bool appendDefaultParameters) {
    std::string escaped = escapedPath(path);
    ns::Value params = parameters;
    // Image requests pass false, so they carry neither kind of default.
    if (appendDefaultParameters) {
        escaped = pathByAppendDefaultQueryParameters(escaped);
        params = parametersByAppendDefaultParameters(params);
    }
    // The virtual hook sees the final path and parameters, and the configuration block runs after
    // it, so the block can still change what the hook produced.
    net::URLRequest request = _requestWithMethod(method, escaped, params);
    if (requestConfigBlock_) requestConfigBlock_(request);
    return request;
}

net::URLRequest HXNetworkBaseClient::normalRequestWithMethod(const std::string& method,
                                                             const std::string& path,
                                                             const ns::Value& parameters) {
    return requestWithMethod(method, path, parameters, "normal", true);
}

net::URLRequest HXNetworkBaseClient::_requestWithMethod(const std::string& method, const std::string& path,
                                                        const ns::Value& parameters) {
    net::URLRequest request = net::HTTPClient::requestWithMethod(method, path, parameters);
    // Every request goes to the network: a cached reply would show a stale page.
    request.setCachePolicy(net::NSURLRequestReloadIgnoringLocalCacheData);
    // Pipelining is allowed only for GET and HEAD, the HTTP methods with no side effects.
    request.setHTTPShouldUsePipelining(method == "GET" || method == "HEAD");
    return request;
}

net::URLRequest HXNetworkBaseClient::multipartFormRequestWithMethod(
    const std::string& method, const std::string& path, const ns::Value& parameters,
    const std::function<void(net::MultipartFormData&)>& block) {
    // Defaults are always appended here; unlike requestWithMethod there is no flag to leave them
    // out.
    const std::string escaped = pathByAppendDefaultQueryParameters(escapedPath(path));
    return _multipartFormRequestWithMethod(method, escaped, parametersByAppendDefaultParameters(parameters),
                                           block);
}

net::URLRequest HXNetworkBaseClient::_multipartFormRequestWithMethod(
    const std::string& method, const std::string& path, const ns::Value& parameters,
    const std::function<void(net::MultipartFormData&)>& block) {
    return net::HTTPClient::multipartFormRequestWithMethod(method, path, parameters, block);
}

// ---- Handles and operations

HXNetworkBaseClient::WrapperPtr HXNetworkBaseClient::wrapperWithRequest(const net::URLRequest& request,
                                                                        SuccessBlock success,
                                                                        FailureBlock failure) {
    // Only makes the handle; it has no table entry until an operation is wrapped for it.
    return HXHTTPRequestOperationWrapper::wrapperWithRequest(request, std::move(success), std::move(failure));
}

net::HTTPRequestOperation::Ptr HXNetworkBaseClient::HTTPRequestOperationWithRequest(
    const net::URLRequest& request, const WrapperPtr& wrapper) {
    // The operation's blocks reach the client weakly: a client torn down takes its results with it.
    const std::weak_ptr<HXNetworkBaseClient> weakSelf = sharedSelf();
    net::HTTPRequestOperation::Ptr operation = net::HTTPClient::HTTPRequestOperationWithRequest(
        request,
        [weakSelf](const net::HTTPRequestOperation::Ptr& op, const ns::Value& responseObject) {
            if (const auto client = weakSelf.lock()) client->operationSucceeded(op, responseObject);
        },
        [weakSelf](const net::HTTPRequestOperation::Ptr& op, const ns::Error& error) {
            if (const auto client = weakSelf.lock()) client->operationFailed(op, error);
        });
    // The handle is in the table before the operation can run, because the operation is only
    // queued later by the caller.
    wrapOperation(operation, wrapper);
    // Settings reach only operations that implement HXConfiguableRequestOperation; any other
    // operation ignores them.
    if (const auto settings = wrapper->settings()) {
        if (auto* configurable = dynamic_cast<HXConfiguableRequestOperation*>(operation.get())) {
            configurable->configWithSettings(*settings);
        }
    }
    // The progress blocks hold the operation weakly: the operation owns these blocks, so a strong
    // capture would keep it alive through itself.
    const std::weak_ptr<net::HTTPRequestOperation> weakOperation = operation;
    operation->setUploadProgressBlock(
        [weakSelf, weakOperation](long long, long long soFar, long long expected) {
            const auto client = weakSelf.lock();
            const auto op = weakOperation.lock();
            if (client && op) client->reportProgress(op, true, soFar, expected);
        });
    operation->setDownloadProgressBlock(
        [weakSelf, weakOperation](long long, long long soFar, long long expected) {
            const auto client = weakSelf.lock();
            const auto op = weakOperation.lock();
            if (client && op) client->reportProgress(op, false, soFar, expected);
        });
    return operation;
}

void HXNetworkBaseClient::reportProgress(const net::HTTPRequestOperation::Ptr& operation, bool upload,
                                         long long soFar, long long expected) {
    // Looked up on every progress event, so a handle that was cancelled or has its result reports
    // no more progress.
    const WrapperPtr wrapper = wrapperOfOperation(operation);
    if (!wrapper) return;
    const auto block = upload ? wrapper->uploadProgressBlock() : wrapper->downloadProgressBlock();
    if (!block) return;
    // Example: 512 of 2048 bytes gives 0.25; an expected size of 0 or below gives 0 instead of
    // dividing by it.
    const double fraction = expected > 0 ? static_cast<double>(soFar) / static_cast<double>(expected) : 0.0;
    // Progress always goes to the main queue, whichever queue results use; the block is captured
    // by value for this one call.
    dispatch::Queue::main()->async([block, fraction, expected, soFar] { block(fraction, expected, soFar); });
}

void HXNetworkBaseClient::setCallbackQueues(const net::HTTPRequestOperation::Ptr& operation,
                                            bool callbackRunInGlobalQueue) {
    if (!callbackRunInGlobalQueue) return;  // none: the main queue
    const auto global = dispatch::Queue::global(dispatch::Queue::Priority::Default);
    operation->setSuccessCallbackQueue(global);
    operation->setFailureCallbackQueue(global);
}

HXNetworkBaseClient::WrapperPtr HXNetworkBaseClient::enqueueOperationWithRequest(
    const net::URLRequest& request, const std::optional<ns::Dictionary>& settings, SuccessBlock success,
    FailureBlock failure) {
    // The order matters: the settings must be on the handle before
    // HTTPRequestOperationWithRequest, which hands them to the operation.
    const WrapperPtr wrapper = wrapperWithRequest(request, std::move(success), std::move(failure));
    wrapper->setSettings(settings);
    const auto operation = HTTPRequestOperationWithRequest(request, wrapper);
    enqueueHTTPRequestOperation(operation);
    // The returned handle is what cancelWrapper takes.
    return wrapper;
}

HXNetworkBaseClient::WrapperPtr HXNetworkBaseClient::enqueueOperationWithRequest(
    const net::URLRequest& request, SuccessBlock success, FailureBlock failure) {
    return enqueueOperationWithRequest(request, std::nullopt, std::move(success), std::move(failure));
}

void HXNetworkBaseClient::wrapOperation(const net::HTTPRequestOperation::Ptr& operation,
                                        const WrapperPtr& wrapper) {
    // The client is set on every call, even when the operation is already wrapped.
    wrapper->setClient(sharedSelf());
    const auto previous = wrapper->operation();
    // Wrapping the same operation again leaves the table as it is.
    if (previous == operation) return;
    wrappersQueue()->sync([&] {
        // A handle given a new operation loses its old entry, so the old operation's late result
        // finds no handle.
        if (previous) wrappers_.erase(previous.get());
        wrappers_[operation.get()] = wrapper;
    });
    wrapper->setOperation(operation);
}

void HXNetworkBaseClient::unwrapOperation(const net::HTTPRequestOperation::Ptr& operation) {
    if (!operation) return;
    WrapperPtr removed;  // released after the queue task, outside it
    wrappersQueue()->sync([&] {
        // An unknown operation is ignored, so removing twice changes nothing.
        const auto it = wrappers_.find(operation.get());
        if (it == wrappers_.end()) return;
        removed = std::move(it->second);
        wrappers_.erase(it);
    });
}

HXNetworkBaseClient::WrapperPtr HXNetworkBaseClient::wrapperOfOperation(
    const net::HTTPRequestOperation::Ptr& operation) {
    if (!operation) return nullptr;
    return wrappersQueue()->sync([&]() -> WrapperPtr {
        const auto it = wrappers_.find(operation.get());
        return it == wrappers_.end() ? nullptr : it->second;
    });
}

std::size_t HXNetworkBaseClient::wrapperCount() {
    return wrappersQueue()->sync([&] { return wrappers_.size(); });
}

void HXNetworkBaseClient::operationSucceeded(const net::HTTPRequestOperation::Ptr& operation,
                                             const ns::Value& responseObject) {
    // The handle is read before unwrapOperation drops the table's reference, and this local keeps
    // it alive through the callback.
    const WrapperPtr wrapper = wrapperOfOperation(operation);
    unwrapOperation(operation);
    clearBlocksAfterComplete(operation);
    if (!wrapper) return;  // cancelled through its handle
    wrapper->callbackSuccessBlockWithResponseObject(responseObject);
    // The handle is detached only if it still points at this operation; a resend from inside the
    // success block gives it a new one, which stays.
    if (wrapper->operation() == operation) wrapper->setOperation(nullptr);
}

void HXNetworkBaseClient::operationFailed(const net::HTTPRequestOperation::Ptr& operation,
                                          const ns::Error& error) {
    const WrapperPtr wrapper = wrapperOfOperation(operation);
    unwrapOperation(operation);
    clearBlocksAfterComplete(operation);
    if (!wrapper) return;
    // Without a handler the error goes to the failure block unchanged.
    std::optional<ns::Error> remaining = error;
    std::shared_ptr<HXNetworkErrorHandler> handler;
    {
        // Copied under the lock and called outside it, so a handler may register or clear handlers
        // without waiting on mutex_ held by this call.
        std::lock_guard lock(mutex_);
        handler = errorHandler_;
    }
    // A handler may return a different error, or none, in which case the failure block is not
    // called.
    if (handler) remaining = handler->handleError(error, wrapper);
    if (remaining) wrapper->callbackFailureBlockWithError(*remaining);
    // As on success, a handle that the handler resent keeps its new operation.
    if (wrapper->operation() == operation) wrapper->setOperation(nullptr);
}

void HXNetworkBaseClient::cancelWrapper(const WrapperPtr& wrapper) {
    if (!wrapper) return;
    // A reference of its own keeps the handle alive past unwrapOperation, even when the caller's
    // pointer came from the table.
    const WrapperPtr hold = wrapper;
    const auto operation = wrapper->operation();
    if (!operation) return;
    // Blocks are dropped before cancel, so a result that cancel itself sets off has nothing to
    // call.
    clearBlocksAfterComplete(operation);
    operation->cancel();
    // Removed after cancel: a result block already running finds no handle and delivers nothing.
    unwrapOperation(operation);
    if (wrapper->operation() == operation) wrapper->setOperation(nullptr);
}

void HXNetworkBaseClient::cancelAllRequests() {
    operationQueue().cancelAllOperations();
    std::vector<WrapperPtr> wrappers;
    wrappersQueue()->sync([&] {
        for (auto& [operation, wrapper] : wrappers_) wrappers.push_back(wrapper);
    });
    // Each handle goes through cancelWrapper outside any queue task, because cancelWrapper itself
    // runs tasks on that queue.
    for (const WrapperPtr& wrapper : wrappers) cancelWrapper(wrapper);
    // A final clear drops the entries that cancelWrapper leaves, such as those of handles whose
    // operation had already been cleared.
    wrappersQueue()->sync([&] { wrappers_.clear(); });
}

bool HXNetworkBaseClient::registerErrorHandlerClass(const std::shared_ptr<ns::Object>& handlerClass) {
    // Accepted only if the object implements HXNetworkErrorHandler; the same object is then kept
    // under both types.
    auto handler = std::dynamic_pointer_cast<HXNetworkErrorHandler>(handlerClass);
    if (!handler) return false;
    std::lock_guard lock(mutex_);
    errorHandler_ = std::move(handler);
    errorHandlerObject_ = handlerClass;
    return true;
}

void HXNetworkBaseClient::clearErrorHandlerClass() {
    std::lock_guard lock(mutex_);
    errorHandler_.reset();
    errorHandlerObject_.reset();
}
