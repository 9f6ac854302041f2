/*
 * Runs one HTTP exchange as an operation: start() turns the request into a TransferRequest for the
 * network thread, whose delegate feeds the response, body chunks, upload progress and the finish
 * back into the operation. All mutable state sits behind mutex_, and each method copies what it
 * needs under the lock and calls blocks, queues or the transfer handle only after releasing it. A
 * finish, through the transfer (didFinish) or without one after a cancel (finishWithoutTransfer),
 * marks the operation Finished, tells its queue through onFinished_, then schedules the completion
 * block. The block installed by setCompletionBlockWithSuccess checks error(), builds the response
 * object, on the processing queue when there is one, and hands the result to deliverResult, which
 * drops it if the operation has been cancelled by then.
 */
#include "Net/HTTPRequestOperation.h"

#include <algorithm>

#include "Foundation/TextHelpers.h"
#include "Net/NetworkActivityIndicatorManager.h"
#include "Net/NetworkThread.h"
#include "Net/URLError.h"

namespace net {

namespace detail {

// Keeps the operation alive while its transfer runs and forwards the network thread's calls.
class OperationTransferDelegate : public TransferDelegate {
public:
    // The delegate holds the operation strongly, so the operation lives at least until
    // transferFinished even when nothing else holds it.
    explicit OperationTransferDelegate(std::shared_ptr<HTTPRequestOperation> operation)
        : operation_(std::move(operation)) {}

    void transferReceivedResponse(std::shared_ptr<const HTTPURLResponse> response) override {
        operation_->didReceiveResponse(std::move(response));
    }
    void transferReceivedData(const std::uint8_t* bytes, std::size_t length) override {
        operation_->didReceiveData(bytes, length);
    }
    void transferSentBodyData(long long bytes, long long total, long long expected) override {
        operation_->didSendBodyData(bytes, total, expected);
    }
    void transferFinished(std::optional<ns::Error> error) override {
        // Moving the pointer out lets the delegate release the operation once didFinish returns,
        // while the local keeps it alive during that call.
        auto operation = std::move(operation_);
        operation->didFinish(std::move(error));
    }

private:
    std::shared_ptr<HTTPRequestOperation> operation_;
};

}  // namespace detail

namespace {

// Joins the items with ", " in the set's sorted order; e.g. {"text/json", "application/json"}
// gives "application/json, text/json", and an empty set gives "".
std::string joined(const std::set<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

}  // namespace

HTTPRequestOperation::HTTPRequestOperation(URLRequest request) : request_(std::move(request)) {}

HTTPRequestOperation::~HTTPRequestOperation() = default;

void HTTPRequestOperation::start() {
    {
        std::lock_guard lock(mutex_);
        // Only a Ready operation starts, so a second call, or a call after a cancel has already
        // finished it, returns here.
        if (state_ != State::Ready) {
            return;
        }
        // A cancelled operation stays Ready, and finishWithoutTransfer below then marks it
        // Finished with a cancellation error.
        if (!cancelled_) {
            state_ = State::Executing;
        }
    }
    if (isCancelled()) {
        finishWithoutTransfer();
        return;
    }
    // Paired with the decrement in didFinish, which only transfers started here reach.
    NetworkActivityIndicatorManager::sharedManager().incrementActivityCount();
    detail::TransferRequest transfer;
    transfer.url = request_.URL();
    transfer.method = request_.HTTPMethod();
    transfer.headers = request_.allHTTPHeaderFields();
    transfer.body = request_.HTTPBody();
    transfer.timeout = request_.timeoutInterval();
    transfer.maximumBytes = request_.maximumResponseLength();
    // self() relies on shared_from_this, so the operation must be owned by a shared_ptr before
    // start is called.
    auto handle = detail::NetworkThread::shared().start(
        std::move(transfer), std::make_shared<detail::OperationTransferDelegate>(self()));
    bool cancelNow = false;
    {
        std::lock_guard lock(mutex_);
        // The handle is stored only while Executing; if the transfer has already finished on the
        // network thread, didFinish has set Finished and the handle is dropped.
        if (state_ == State::Executing) {
            transfer_ = handle;
        }
        // A cancel that arrived after the state became Executing but before the handle was stored
        // found no transfer to stop; the flag read here makes start stop it instead.
        cancelNow = cancelled_;
    }
    if (cancelNow) {
        handle->cancel();
    }
}

void HTTPRequestOperation::cancel() {
    std::shared_ptr<detail::TransferHandle> transfer;
    std::function<void()> dequeue;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) {
            return;
        }
        // Also after the finish: a result block that has not started yet must not start any more.
        cancelled_ = true;
        transfer = transfer_;
        // Only a Ready operation that a queue has given onFinished_ is finished here; a Ready
        // operation without a queue finishes when start() sees the flag.
        if (state_ == State::Ready) {
            dequeue = onFinished_;
        }
    }
    // A running transfer reports its end through the delegate's transferFinished, which reaches
    // didFinish.
    if (transfer) {
        transfer->cancel();
    } else if (dequeue) {
        // Waiting in a queue: it finishes now and leaves its place to the others.
        finishWithoutTransfer();
    }
}

bool HTTPRequestOperation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool HTTPRequestOperation::isExecuting() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Executing;
}

bool HTTPRequestOperation::isFinished() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Finished;
}

long HTTPRequestOperation::queuePriority() const {
    std::lock_guard lock(mutex_);
    return priority_;
}

void HTTPRequestOperation::setQueuePriority(long priority) {
    std::lock_guard lock(mutex_);
    priority_ = priority;
}

void HTTPRequestOperation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    completionBlock_ = std::move(block);
    // A block set by hand drops the processing queue that setCompletionBlockWithSuccess chose, so
    // it runs on a global queue.
    completionQueue_ = nullptr;
}

std::function<void()> HTTPRequestOperation::completionBlock() const {
    std::lock_guard lock(mutex_);
    return completionBlock_;
}

HTTPURLResponsePtr HTTPRequestOperation::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

std::optional<ns::Data> HTTPRequestOperation::responseData() const {
    std::lock_guard lock(mutex_);
    // Partial data is never handed out while the transfer runs; a transport failure with no
    // response gives none as well.
    if (state_ != State::Finished || !response_) {
        return std::nullopt;
    }
    return data_;
}

std::optional<std::string> HTTPRequestOperation::responseString() const {
    const auto data = responseData();
    if (!data) {
        return std::nullopt;
    }
    const auto response = this->response();
    const auto charset = response ? response->textEncodingName() : std::nullopt;
    const std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
    // No charset, "utf-8" and "utf8" decode directly as UTF-8; any other label is converted to
    // UTF-8 from that charset.
    if (charset && *charset != "utf-8" && *charset != "utf8") {
        return ns::convertEncoding(bytes, charset->c_str(), "UTF-8");
    }
    return ns::stringWithData(*data, ns::NSUTF8StringEncoding);
}

bool HTTPRequestOperation::hasBody() const {
    std::lock_guard lock(mutex_);
    return !data_.empty();
}

bool HTTPRequestOperation::hasAcceptableStatusCode() const {
    const auto response = this->response();
    // E.g. 204 passes while 199 and 304 fail; with no response yet the check passes.
    return !response || (response->statusCode() >= 200 && response->statusCode() <= 299);
}

bool HTTPRequestOperation::hasAcceptableContentType() const {
    const auto response = this->response();
    if (!response) {
        return true;
    }
    const auto acceptable = acceptableContentTypes();
    // The MIME type must equal one entry of the set as it stands.
    return acceptable.empty() || acceptable.count(response->MIMEType()) > 0;
}

// Judged in this order: transport error, then status, then content type; e.g. a 404 with an HTML
// body reports the status, not the content type.
std::optional<ns::Error> HTTPRequestOperation::error() const {
    HTTPURLResponsePtr response;
    bool body = false;
    {
        std::lock_guard lock(mutex_);
        if (transportError_) {
            return transportError_;
        }
        response = response_;
        body = !data_.empty();
    }
    // With neither a transport error nor a response there is nothing to judge yet.
    if (!response) {
        return std::nullopt;
    }
    ns::Dictionary info;
    info.set(ns::NSURLErrorFailingURLErrorKey, request_.URL());
    // The casts turn the const response pointer into the ns::Object pointer that is stored under
    // this key.
    info.set(HTTPClientOperationFailingURLResponseErrorKey,
             std::const_pointer_cast<ns::Object>(std::static_pointer_cast<const ns::Object>(response)));
    if (!hasAcceptableStatusCode()) {
        info.set(ns::NSLocalizedDescriptionKey,
                 "Expected status code in (200-299), got " + std::to_string(response->statusCode()));
        return ns::Error(HTTPClientErrorDomain, HTTPClientErrorUnacceptableStatusCode, std::move(info));
    }
    // An empty body is acceptable whatever it is labelled: there is nothing to misread.
    if (body && !hasAcceptableContentType()) {
        const std::string type = response->MIMEType();
        // E.g. "Expected content type {(application/json, text/json)}, got text/html"; an empty
        // MIME type shows as "none".
        info.set(ns::NSLocalizedDescriptionKey, "Expected content type {(" +
                                                    joined(acceptableContentTypes()) + ")}, got " +
                                                    (type.empty() ? "none" : type));
        return ns::Error(HTTPClientErrorDomain, HTTPClientErrorUnacceptableContentType, std::move(info));
    }
    return std::nullopt;
}

void HTTPRequestOperation::setSuccessCallbackQueue(std::shared_ptr<dispatch::Queue> queue) {
    std::lock_guard lock(mutex_);
    successQueue_ = std::move(queue);
}

void HTTPRequestOperation::setFailureCallbackQueue(std::shared_ptr<dispatch::Queue> queue) {
    std::lock_guard lock(mutex_);
    failureQueue_ = std::move(queue);
}

std::shared_ptr<dispatch::Queue> HTTPRequestOperation::successCallbackQueue() const {
    std::lock_guard lock(mutex_);
    return successQueue_;
}

std::shared_ptr<dispatch::Queue> HTTPRequestOperation::failureCallbackQueue() const {
    std::lock_guard lock(mutex_);
    return failureQueue_;
}

ns::Value HTTPRequestOperation::responseObject() {
    auto data = responseData();
    // A missing body gives an empty Value; subclasses override this to parse the bytes.
    return data ? ns::Value(std::move(*data)) : ns::Value();
}

void HTTPRequestOperation::setCompletionBlockWithSuccess(SuccessBlock success, FailureBlock failure) {
    // The block holds the operation weakly, because the operation itself holds the block.
    std::weak_ptr<HTTPRequestOperation> weak = self();
    const auto processing = processingQueue();
    setCompletionBlock([weak, success = std::move(success), failure = std::move(failure)] {
        const Ptr operation = weak.lock();
        // A cancelled or released operation delivers nothing, failure included.
        if (!operation || operation->isCancelled()) {
            return;
        }
        const auto fail = [operation, failure](ns::Error error) {
            if (failure) {
                operation->deliverResult(operation->failureCallbackQueue(),
                                         [operation, failure, error] { failure(operation, error); });
            }
        };
        // Checked before the response object is made, so a failed exchange or rejected reply never
        // reaches the processing queue.
        if (auto error = operation->error()) {
            fail(std::move(*error));
            return;
        }
        auto process = [operation, success, fail] {
            if (operation->isCancelled()) {
                return;
            }
            ns::Value object = operation->responseObject();
            // error() is virtual and asked again once the response object exists, so a subclass
            // can report a failure of that step.
            if (auto error = operation->error()) {
                fail(std::move(*error));
            } else if (success) {
                operation->deliverResult(operation->successCallbackQueue(),
                                         [operation, success, object] { success(operation, object); });
            }
        };
        const auto queue = operation->processingQueue();
        // When the block already runs on the processing queue, as it does when installed here,
        // processing happens inline without another hop.
        if (queue && !queue->isCurrent()) {
            queue->async(std::move(process));
        } else {
            process();
        }
    });
    // The checks before processing are quick, so the block starts on the processing queue itself rather than
    // on a global one: the reply reaches its result queue one thread hand-over sooner.
    std::lock_guard lock(mutex_);
    // Set after setCompletionBlock, which clears completionQueue_.
    completionQueue_ = processing;
}

void HTTPRequestOperation::setUploadProgressBlock(ProgressBlock block) {
    std::lock_guard lock(mutex_);
    uploadProgress_ = std::move(block);
}

void HTTPRequestOperation::setDownloadProgressBlock(ProgressBlock block) {
    std::lock_guard lock(mutex_);
    downloadProgress_ = std::move(block);
}

void HTTPRequestOperation::deliverResult(const std::shared_ptr<dispatch::Queue>& queue,
                                         std::function<void()> fn) {
    // The cancel check runs on the target queue when the block would start, so a cancel made after
    // scheduling still suppresses the result.
    const auto target = queue ? queue : dispatch::Queue::main();
    target->async([operation = self(), fn = std::move(fn)] {
        if (operation->isCancelled()) {
            return;
        }
        fn();
    });
}

void HTTPRequestOperation::didReceiveResponse(HTTPURLResponsePtr response) {
    std::lock_guard lock(mutex_);
    response_ = std::move(response);
}

void HTTPRequestOperation::didReceiveData(const std::uint8_t* bytes, std::size_t length) {
    ProgressBlock progress;
    long long total = 0;
    long long expected = -1;
    {
        std::lock_guard lock(mutex_);
        // E.g. three 1000-byte chunks with Content-Length 3000 report (1000, 1000, 3000), (1000,
        // 2000, 3000), (1000, 3000, 3000).
        data_.insert(data_.end(), bytes, bytes + length);
        progress = downloadProgress_;
        total = static_cast<long long>(data_.size());
        // A compressed reply announces the compressed length, which says nothing about the decoded bytes.
        if (response_ && !response_->valueForHTTPHeaderField("Content-Encoding")) {
            // Without a response yet, or for an encoded reply, expected stays -1.
            expected = response_->expectedContentLength();
        }
    }
    if (progress) {
        const auto step = static_cast<long long>(length);
        // Sent through deliverResult, so download progress stops once the operation is cancelled.
        deliverResult(dispatch::Queue::main(),
                      [progress, step, total, expected] { progress(step, total, expected); });
    }
}

void HTTPRequestOperation::didSendBodyData(long long bytes, long long total, long long expected) {
    ProgressBlock progress;
    {
        std::lock_guard lock(mutex_);
        progress = uploadProgress_;
    }
    if (progress) {
        deliverResult(dispatch::Queue::main(),
                      [progress, bytes, total, expected] { progress(bytes, total, expected); });
    }
}

void HTTPRequestOperation::didFinish(std::optional<ns::Error> error) {
    // finishWithoutTransfer does not decrement, as no transfer incremented the count on that path.
    NetworkActivityIndicatorManager::sharedManager().decrementActivityCount();
    std::function<void()> finished;
    {
        std::lock_guard lock(mutex_);
        transportError_ = std::move(error);
        if (transportError_ && transportError_->code() == NSURLErrorDataLengthExceedsMaximum) {
            // Swapping with an empty Data frees the buffer instead of only emptying it.
            ns::Data().swap(data_);  // the part that came is no reply: nothing of it is kept or read
        }
        state_ = State::Finished;
        transfer_.reset();
        // Moved out and cleared under the lock so the queue is told once; it runs after the lock
        // is released.
        finished = std::move(onFinished_);
        onFinished_ = nullptr;
    }
    if (finished) {
        finished();
    }
    // Scheduled after onFinished_, so the queue has been told before the result is handed over.
    runCompletionBlock();
}

void HTTPRequestOperation::finishWithoutTransfer() {
    std::function<void()> finished;
    {
        std::lock_guard lock(mutex_);
        // A finish already recorded by didFinish or an earlier call leaves the operation as it is.
        if (state_ == State::Finished) {
            return;
        }
        // Only cancel paths lead here, so the result is a cancellation error for the request's
        // URL.
        transportError_ = urlError(NSURLErrorCancelled, request_.URL());
        state_ = State::Finished;
        finished = std::move(onFinished_);
        onFinished_ = nullptr;
    }
    if (finished) {
        finished();
    }
    runCompletionBlock();
}

void HTTPRequestOperation::runCompletionBlock() {
    std::function<void()> block;
    std::shared_ptr<dispatch::Queue> queue;
    {
        std::lock_guard lock(mutex_);
        // Moving the block out makes it run at most once; a later call finds nothing.
        block = std::move(completionBlock_);
        completionBlock_ = nullptr;
        queue = std::move(completionQueue_);
    }
    if (block) {
        // The block holds the operation only weakly; the operation lives until the block has run.
        const auto target = queue ? queue : dispatch::Queue::global();
        target->async([operation = self(), block = std::move(block)] { block(); });
    }
}

}  // namespace net
