#pragma once
// One HTTP request carried out as an operation: started by an operation queue (or directly), run on the
// network thread, its result handed to success and failure blocks on the queues the caller chose.
//
// The plain operation accepts any content type and any 2xx status; subclasses narrow what they accept and
// turn the body into their response object (JSON, image bytes, XML tree). Subclasses are made with
// std::make_shared<T>(request) and register with an HTTPClient to be chosen for the requests they accept.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Dispatch/Queue.h"
#include "Foundation/Error.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Net/HTTPURLResponse.h"
#include "Net/URLRequest.h"

namespace net {

namespace detail {
class TransferHandle;
class OperationTransferDelegate;
}  // namespace detail

class OperationQueue;

enum OperationQueuePriority : long {
    NSOperationQueuePriorityVeryLow = -8,
    NSOperationQueuePriorityLow = -4,
    NSOperationQueuePriorityNormal = 0,
    NSOperationQueuePriorityHigh = 4,
    NSOperationQueuePriorityVeryHigh = 8,
};

class HTTPRequestOperation : public ns::Object {
public:
    using Ptr = std::shared_ptr<HTTPRequestOperation>;
    using SuccessBlock = std::function<void(const Ptr& operation, const ns::Value& responseObject)>;
    using FailureBlock = std::function<void(const Ptr& operation, const ns::Error& error)>;
    // (bytes in this step, bytes so far, bytes expected or -1)
    using ProgressBlock =
        std::function<void(long long bytes, long long totalBytes, long long totalBytesExpected)>;

    explicit HTTPRequestOperation(URLRequest request);
    ~HTTPRequestOperation() override;

    std::string className() const override { return "AFHTTPRequestOperation"; }

    // Whether this class takes the request; the plain operation takes every request.
    static bool canProcessRequest(const URLRequest&) { return true; }

    // --- Running (any thread)
    // Starts the transfer; an operation already cancelled finishes at once. Only the first call counts.
    void start();
    // Stops the transfer (its connection is closed) and makes sure that no success or failure block, and no
    // progress block, starts after this returns; a block already running finishes. Idempotent.
    void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;

    // Ordering among waiting operations of a queue; a change reorders only operations that have not started.
    long queuePriority() const;
    void setQueuePriority(long priority);

    // Runs once, on a global queue, when the operation has finished (cancelled ones included), then is
    // released.
    void setCompletionBlock(std::function<void()> block);
    std::function<void()> completionBlock() const;

    // --- The exchange (any thread; answers what has arrived so far)
    const URLRequest& request() const { return request_; }
    HTTPURLResponsePtr response() const;
    // The decoded body, once the operation has finished with a response; none before and without one.
    std::optional<ns::Data> responseData() const;
    // The body as text in the Content-Type's charset, else UTF-8; none when it does not decode.
    std::optional<std::string> responseString() const;
    // The transport error, else the operation's judgement of the reply (status, content type, body).
    virtual std::optional<ns::Error> error() const;

    // --- What the operation accepts
    virtual std::set<std::string> acceptableContentTypes() const { return {}; }  // empty: any
    bool hasAcceptableStatusCode() const;   // 200-299 (true while no response has arrived)
    bool hasAcceptableContentType() const;  // true while no response has arrived

    // --- Results
    // The queues the result blocks run on; none (the default) means the main queue.
    void setSuccessCallbackQueue(std::shared_ptr<dispatch::Queue> queue);
    void setFailureCallbackQueue(std::shared_ptr<dispatch::Queue> queue);
    std::shared_ptr<dispatch::Queue> successCallbackQueue() const;
    std::shared_ptr<dispatch::Queue> failureCallbackQueue() const;

    // Installs the completion block that hands the result over: nothing when cancelled; failure with error()
    // when the exchange failed or the reply is not accepted; else, on processingQueue() when the class has
    // one, the response object is made, and failure follows if that failed, success otherwise. For a class
    // with a processing queue this block runs on that queue rather than on a global one.
    virtual void setCompletionBlockWithSuccess(SuccessBlock success, FailureBlock failure);

    // The body as this class delivers it: the plain operation gives the bytes (missing when there is no
    // body).
    virtual ns::Value responseObject();

    // Progress on main: upload while the body is sent, download while the reply arrives.
    void setUploadProgressBlock(ProgressBlock block);
    void setDownloadProgressBlock(ProgressBlock block);

protected:
    // Where subclasses turn the body into their response object; none: on the completion block's thread.
    virtual std::shared_ptr<dispatch::Queue> processingQueue() const { return nullptr; }
    // Runs fn on the queue (main when none) unless the operation is cancelled by the time it would start.
    void deliverResult(const std::shared_ptr<dispatch::Queue>& queue, std::function<void()> fn);
    Ptr self() { return std::static_pointer_cast<HTTPRequestOperation>(shared_from_this()); }
    // Body length and response together, for subclasses' checks.
    bool hasBody() const;

private:
    friend class OperationQueue;
    friend class detail::OperationTransferDelegate;

    void didReceiveResponse(HTTPURLResponsePtr response);
    void didReceiveData(const std::uint8_t* bytes, std::size_t length);
    void didSendBodyData(long long bytes, long long total, long long expected);
    void didFinish(std::optional<ns::Error> error);
    void finishWithoutTransfer();
    void runCompletionBlock();

    const URLRequest request_;

    mutable std::mutex mutex_;
    enum class State { Ready, Executing, Finished } state_ = State::Ready;
    bool cancelled_ = false;
    long priority_ = NSOperationQueuePriorityNormal;
    HTTPURLResponsePtr response_;
    ns::Data data_;
    std::optional<ns::Error> transportError_;
    std::shared_ptr<detail::TransferHandle> transfer_;
    std::function<void()> completionBlock_;
    std::shared_ptr<dispatch::Queue> completionQueue_;  // where completionBlock_ runs; none: a global queue
    std::shared_ptr<dispatch::Queue> successQueue_;
    std::shared_ptr<dispatch::Queue> failureQueue_;
    ProgressBlock uploadProgress_;
    ProgressBlock downloadProgress_;
    // Told when the operation has finished, so its queue can start the next one.
    std::function<void()> onFinished_;
};

}  // namespace net
