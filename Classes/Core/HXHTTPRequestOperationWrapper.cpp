/*
 * Implements the request handle: a mutex-guarded set of blocks, request and settings, plus a weak
 * link to the client and a strong one to the operation. Control methods cancel through the client
 * first, then clear delivered_ before a new send. Delivery methods record the value in
 * blockResponseObject_ and set delivered_. Accessors copy under mutex_, and every block or client
 * call runs after the lock is released, so a block can call back into the handle without
 * deadlocking on the non-recursive mutex.
 */
#include "Core/HXHTTPRequestOperationWrapper.h"

#include "Core/HXNetworkBaseClient.h"
#include "Core/HXNetworkClient.h"
#include "Core/NSDictionaryQVJSONSerialization.h"
#include "Core/NSStringJSON.h"
#include "Dispatch/Queue.h"
#include "Net/QueryString.h"

#include <utility>
#include <vector>

// This is the way to give the handle the shared ownership that self() relies on.
HXHTTPRequestOperationWrapper::Ptr HXHTTPRequestOperationWrapper::wrapperWithRequest(net::URLRequest request,
                                                                                     SuccessBlock success,
                                                                                     FailureBlock failure) {
    return std::make_shared<HXHTTPRequestOperationWrapper>(std::move(request), std::move(success),
                                                           std::move(failure));
}

HXHTTPRequestOperationWrapper::HXHTTPRequestOperationWrapper(net::URLRequest request, SuccessBlock success,
                                                             FailureBlock failure)
    : successBlock_(std::move(success)), failureBlock_(std::move(failure)), request_(std::move(request)) {}

HXHTTPRequestOperationWrapper::~HXHTTPRequestOperationWrapper() = default;

// Needs the handle to be owned by a shared_ptr already, as wrapperWithRequest makes it.
HXHTTPRequestOperationWrapper::Ptr HXHTTPRequestOperationWrapper::self() {
    return std::static_pointer_cast<HXHTTPRequestOperationWrapper>(shared_from_this());
}

// The client is held weakly, so once it is gone, or was never set, cancel does nothing.
void HXHTTPRequestOperationWrapper::cancel() {
    const auto client = this->client();
    if (client) client->cancelWrapper(self());
}

void HXHTTPRequestOperationWrapper::drop() {
    cancel();
    // Released outside the lock: a block's captures may hold things whose release does work.
    SuccessBlock success;
    FailureBlock failure;
    ProgressBlock upload, download;
    {
        std::lock_guard lock(mutex_);
        settings_.reset();
        request_ = net::URLRequest();
        success = std::move(successBlock_);
        failure = std::move(failureBlock_);
        upload = std::move(uploadProgressBlock_);
        download = std::move(downloadProgressBlock_);
        // A moved-from std::function is valid but unspecified, so each block is emptied
        // explicitly. Later deliveries and queued calls then find no block.
        successBlock_ = nullptr;
        failureBlock_ = nullptr;
        uploadProgressBlock_ = nullptr;
        downloadProgressBlock_ = nullptr;
    }
}

// Only an HXNetworkClient can resend. With any other client type, or none, the request is just
// cancelled and nothing is sent.
void HXHTTPRequestOperationWrapper::resendWithProperties(const ns::Dictionary& properties) {
    cancel();
    {
        std::lock_guard lock(mutex_);
        delivered_ = false;  // a new result is on its way
    }
    const auto client = std::dynamic_pointer_cast<HXNetworkClient>(this->client());
    if (client) client->resendOperationWithWrapper(self(), properties);
}

// Same order as a resend: cancel, clear delivered_, then hand the handle to the client, which must
// be an HXNetworkClient.
void HXHTTPRequestOperationWrapper::loadImageWithPath(const std::string& path, bool encodeAsImage) {
    cancel();
    {
        std::lock_guard lock(mutex_);
        delivered_ = false;  // a new result is on its way
    }
    if (const auto client = std::dynamic_pointer_cast<HXNetworkClient>(this->client())) {
        client->loadImageWithWrapper(self(), path, encodeAsImage);
    }
}

void HXHTTPRequestOperationWrapper::loadImageFileWithPath(const std::string& path, bool encodeAsImage) {
    cancel();
    {
        std::lock_guard lock(mutex_);
        delivered_ = false;
    }
    if (const auto client = std::dynamic_pointer_cast<HXNetworkClient>(this->client())) {
        client->loadImageFileWithWrapper(self(), path, encodeAsImage);
    }
}

net::URLRequest HXHTTPRequestOperationWrapper::requestWithResendProperties(
    const ns::Dictionary& properties) const {
    net::URLRequest copy = request();
    if (properties.empty()) return copy;
    ns::Dictionary fields = properties;
    const std::string& method = copy.HTTPMethod();
    if (method == "GET" || method == "HEAD" || method == "DELETE") {
        const std::string& url = copy.URL();
        copy.setURL(url + (url.find('?') == std::string::npos ? "?" : "&") +
                    net::queryStringFromParameters(ns::Value(fields)));
        return copy;
    }
    const auto client = this->client();
    // Without a client the body is treated as form-encoded.
    const auto encoding = client ? client->parameterEncoding() : net::FormURLParameterEncoding;
    ns::Data body = copy.HTTPBody();
    switch (encoding) {
        case net::FormURLParameterEncoding: {
            const std::string query = net::queryStringFromParameters(ns::Value(fields));
            // The "&" goes only between an existing body and the new query, so an empty body gets
            // the bare query.
            if (!body.empty()) body.push_back('&');
            body.insert(body.end(), query.begin(), query.end());
            break;
        }
        case net::JSONParameterEncoding: {
            // Existing body keys are set over the new fields, so on a clash the body wins: body
            // {"a":1} with properties {"a":2,"b":3} becomes {"a":1,"b":3}. A body that is not a
            // JSON object is replaced by the fields alone.
            if (!body.empty()) {
                const auto parsed = NSStringJSON::objectFromJSONString(ns::stringFromData(body));
                if (parsed && parsed->dictionary()) {
                    for (const auto& [key, value] : *parsed->dictionary()) fields.set(key, value);
                }
            }
            body = ns::dataFromString(NSDictionaryQVJSONSerialization::JSONString(fields).value_or(""));
            break;
        }
        // The body is left as it was, and the fields are not added.
        case net::PropertyListParameterEncoding:
            break;
    }
    copy.setHTTPBody(std::move(body));
    return copy;
}

void HXHTTPRequestOperationWrapper::resetRequest(net::URLRequest request) {
    std::lock_guard lock(mutex_);
    request_ = std::move(request);
}

// Reads through the current operation, so the answer follows whatever setOperation last attached.
net::HTTPURLResponsePtr HXHTTPRequestOperationWrapper::response() const {
    const auto operation = this->operation();
    return operation ? operation->response() : nullptr;
}

std::optional<ns::Data> HXHTTPRequestOperationWrapper::responseData() const {
    const auto operation = this->operation();
    return operation ? operation->responseData() : std::nullopt;
}

std::optional<std::string> HXHTTPRequestOperationWrapper::responseString() const {
    const auto operation = this->operation();
    return operation ? operation->responseString() : std::nullopt;
}

// Records the value and marks delivery even when no block is set. The block is copied under the
// lock and run after it; the block gets a strong reference that lasts for the whole call.
void HXHTTPRequestOperationWrapper::callbackSuccessBlockWithResponseObject(const ns::Value& responseObject) {
    SuccessBlock block;
    {
        std::lock_guard lock(mutex_);
        blockResponseObject_ = responseObject;
        delivered_ = true;
        block = successBlock_;
    }
    if (!block) return;
    const Ptr me = self();
    block(me, responseObject);
}

void HXHTTPRequestOperationWrapper::callbackFailureBlockWithError(const ns::Error& error) {
    FailureBlock block;
    {
        std::lock_guard lock(mutex_);
        blockResponseObject_ = error;
        delivered_ = true;
        block = failureBlock_;
    }
    if (!block) return;
    const Ptr me = self();
    block(me, error);
}

// The value is recorded and delivery is marked before the early return, so a missing block still
// counts as delivered. The queued call reads the block again when it runs, so a drop between
// queueing and running means no block is called. The captured self keeps the handle alive until
// then.
void HXHTTPRequestOperationWrapper::callbackSuccessBlockInSuccessQueueWithResponseObject(
    ns::Value responseObject) {
    {
        std::lock_guard lock(mutex_);
        blockResponseObject_ = responseObject;
        delivered_ = true;
        if (!successBlock_) return;
    }
    const auto operation = this->operation();
    auto queue = operation ? operation->successCallbackQueue() : nullptr;
    if (!queue) queue = dispatch::Queue::main();
    queue->async([me = self(), value = std::move(responseObject)] {
        const SuccessBlock block = me->successBlock();
        if (!block) return;
        block(me, value);
    });
}

// Mirrors the success path, using the operation's failure queue.
void HXHTTPRequestOperationWrapper::callbackFailureBlockInFailureQueueWithError(ns::Error error) {
    {
        std::lock_guard lock(mutex_);
        blockResponseObject_ = error;
        delivered_ = true;
        if (!failureBlock_) return;
    }
    const auto operation = this->operation();
    auto queue = operation ? operation->failureCallbackQueue() : nullptr;
    if (!queue) queue = dispatch::Queue::main();
    queue->async([me = self(), error = std::move(error)] {
        const FailureBlock block = me->failureBlock();
        if (!block) return;
        block(me, error);
    });
}

bool HXHTTPRequestOperationWrapper::hasDeliveredResult() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

// Null once the client has been destroyed, since only a weak reference is kept.
std::shared_ptr<HXNetworkBaseClient> HXHTTPRequestOperationWrapper::client() const {
    std::lock_guard lock(mutex_);
    return client_.lock();
}

void HXHTTPRequestOperationWrapper::setClient(const std::shared_ptr<HXNetworkBaseClient>& client) {
    std::lock_guard lock(mutex_);
    client_ = client;
}

net::HTTPRequestOperation::Ptr HXHTTPRequestOperationWrapper::operation() const {
    std::lock_guard lock(mutex_);
    return operation_;
}

// old is declared before the lock guard, so it is destroyed after the guard releases mutex_. The
// replaced operation is therefore let go outside the lock.
void HXHTTPRequestOperationWrapper::setOperation(net::HTTPRequestOperation::Ptr operation) {
    net::HTTPRequestOperation::Ptr old;
    std::lock_guard lock(mutex_);
    old = std::exchange(operation_, std::move(operation));
}

net::URLRequest HXHTTPRequestOperationWrapper::request() const {
    std::lock_guard lock(mutex_);
    return request_;
}

std::optional<ns::Dictionary> HXHTTPRequestOperationWrapper::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void HXHTTPRequestOperationWrapper::setSettings(std::optional<ns::Dictionary> settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

HXHTTPRequestOperationWrapper::SuccessBlock HXHTTPRequestOperationWrapper::successBlock() const {
    std::lock_guard lock(mutex_);
    return successBlock_;
}

HXHTTPRequestOperationWrapper::FailureBlock HXHTTPRequestOperationWrapper::failureBlock() const {
    std::lock_guard lock(mutex_);
    return failureBlock_;
}

HXHTTPRequestOperationWrapper::ProgressBlock HXHTTPRequestOperationWrapper::uploadProgressBlock() const {
    std::lock_guard lock(mutex_);
    return uploadProgressBlock_;
}

void HXHTTPRequestOperationWrapper::setUploadProgressBlock(ProgressBlock block) {
    std::lock_guard lock(mutex_);
    uploadProgressBlock_ = std::move(block);
}

HXHTTPRequestOperationWrapper::ProgressBlock HXHTTPRequestOperationWrapper::downloadProgressBlock() const {
    std::lock_guard lock(mutex_);
    return downloadProgressBlock_;
}

void HXHTTPRequestOperationWrapper::setDownloadProgressBlock(ProgressBlock block) {
    std::lock_guard lock(mutex_);
    downloadProgressBlock_ = std::move(block);
}

// Holds monostate until the first delivery; each later delivery overwrites it.
HXHTTPRequestOperationWrapper::BlockValue HXHTTPRequestOperationWrapper::blockResponseObject() const {
    std::lock_guard lock(mutex_);
    return blockResponseObject_;
}
