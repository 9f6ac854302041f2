/*
 * Runs URL loads on the shared network thread in two ways. An asynchronous connection gives its
 * transfer a delegate that posts each network-thread callback to the main queue. There the
 * connection checks its done flag before passing the event to its own delegate. The synchronous
 * load gives the transfer a collector that gathers the reply under a mutex and wakes the caller
 * blocked in wait. Both build the transfer description from the request after the system header
 * fields are added.
 */
#include "Net/URLConnection.h"

#include <condition_variable>
#include <functional>
#include <mutex>

#include "Dispatch/Queue.h"
#include "Foundation/Bundle.h"
#include "Foundation/Thread.h"
#include "Net/NetworkThread.h"
#include "Net/URLError.h"

namespace net {

namespace detail {

// Moves the network thread's calls to main, holding the connection only weakly so that releasing it stops
// everything.
class ConnectionTransferDelegate : public TransferDelegate {
public:
    explicit ConnectionTransferDelegate(std::weak_ptr<URLConnection> connection)
        : connection_(std::move(connection)) {}

    void transferReceivedResponse(std::shared_ptr<const HTTPURLResponse> response) override {
        // The response is captured by shared pointer, so the task on main shares it rather than
        // copying it.
        post([response](URLConnection& c) { c.deliverResponse(response); });
    }
    void transferReceivedData(const std::uint8_t* bytes, std::size_t length) override {
        // The bytes are copied here on the network thread and moved into the task. Main then reads
        // its own bytes, whatever becomes of the caller's buffer after this call returns.
        ns::Data data(bytes, bytes + length);
        post([data = std::move(data)](URLConnection& c) { c.deliverData(data); });
    }
    void transferFinished(std::optional<ns::Error> error) override {
        post([error = std::move(error)](URLConnection& c) { c.deliverFinish(error); });
    }

private:
    void post(std::function<void(URLConnection&)> fn) {
        dispatch::Queue::main()->async([weak = connection_, fn = std::move(fn)] {
            // The lock is taken on main when the task runs. If the connection has been released by
            // then, the call is dropped, so nothing reaches a destroyed connection.
            if (auto connection = weak.lock()) {
                fn(*connection);
            }
        });
    }
    std::weak_ptr<URLConnection> connection_;
};

// Collects a synchronous load and wakes the waiting thread.
class SynchronousCollector : public TransferDelegate {
public:
    void transferReceivedResponse(std::shared_ptr<const HTTPURLResponse> response) override {
        std::lock_guard lock(mutex_);
        result_.response = std::move(response);
    }
    void transferReceivedData(const std::uint8_t* bytes, std::size_t length) override {
        std::lock_guard lock(mutex_);
        result_.data.insert(result_.data.end(), bytes, bytes + length);
    }
    void transferFinished(std::optional<ns::Error> error) override {
        {
            std::lock_guard lock(mutex_);
            if (error && error->code() == NSURLErrorDataLengthExceedsMaximum) {
                ns::Data().swap(result_.data);  // no part of an oversized reply is answered
            }
            result_.error = std::move(error);
            // done_ is set under the lock and the notify comes after the lock is released. Because
            // wait's predicate rechecks done_, a finish that happens before wait starts is not
            // missed.
            done_ = true;
        }
        finished_.notify_all();
    }
    URLConnection::SynchronousResult wait() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return done_; });
        // The result is moved out, so the collector keeps only moved-from fields after the first
        // wait.
        return std::move(result_);
    }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    URLConnection::SynchronousResult result_;
};

}  // namespace detail

namespace {

detail::TransferRequest transferFor(const URLRequest& request) {
    // The transfer is built from a copy with the system fields added; the caller's request is left
    // unchanged.
    const URLRequest sent = requestWithSystemHeaders(request);
    detail::TransferRequest transfer;
    transfer.url = sent.URL();
    transfer.method = sent.HTTPMethod();
    transfer.headers = sent.allHTTPHeaderFields();
    transfer.body = sent.HTTPBody();
    transfer.timeout = sent.timeoutInterval();
    // The cap travels with the transfer; maximumResponseLength already resolves an unset cap to
    // the settings' default.
    transfer.maximumBytes = sent.maximumResponseLength();
    return transfer;
}

}  // namespace

URLRequest requestWithSystemHeaders(const URLRequest& request) {
    URLRequest sent = request;
    // For example, with CFBundleName "Reader" and CFBundleVersion "2.1" the field becomes
    // "Reader/2.1". A User-Agent the caller set is kept.
    if (!sent.valueForHTTPHeaderField("User-Agent")) {
        const ns::Bundle& bundle = ns::Bundle::main();
        sent.setValue(bundle.objectForInfoDictionaryKey("CFBundleName").description() + "/" +
                          bundle.objectForInfoDictionaryKey("CFBundleVersion").description(),
                      "User-Agent");
    }
    if (!sent.valueForHTTPHeaderField("Accept-Encoding")) {
        sent.setValue("gzip, deflate", "Accept-Encoding");
    }
    // Only a POST with a non-empty body gets the form type: a PUT body, or a POST with no body, is
    // sent without a Content-Type.
    if (sent.HTTPMethod() == "POST" && !sent.HTTPBody().empty() &&
        !sent.valueForHTTPHeaderField("Content-Type")) {
        sent.setValue("application/x-www-form-urlencoded", "Content-Type");
    }
    return sent;
}

std::shared_ptr<URLConnection> URLConnection::connectionWithRequest(
    const URLRequest& request, std::weak_ptr<URLConnectionDelegate> delegate, bool startImmediately) {
    auto connection = std::make_shared<URLConnection>(request, std::move(delegate));
    if (startImmediately) {
        connection->start();
    }
    return connection;
}

URLConnection::URLConnection(const URLRequest& request, std::weak_ptr<URLConnectionDelegate> delegate)
    : request_(request), delegate_(std::move(delegate)) {}

// Any transfer still running is cancelled when the last reference goes. The transfer's delegate
// holds the connection only weakly, so the transfer never keeps the connection alive.
URLConnection::~URLConnection() {
    if (transfer_) {
        transfer_->cancel();
    }
}

void URLConnection::start() {
    NS_ASSERT_MAIN_THREAD();
    // A second start, or a start after cancel or finish, does nothing.
    if (started_ || done_) {
        return;
    }
    started_ = true;
    // Only a weak reference goes to the network side, so an unreleased transfer cannot extend the
    // connection's life.
    std::weak_ptr<URLConnection> weak = std::static_pointer_cast<URLConnection>(shared_from_this());
    transfer_ = detail::NetworkThread::shared().start(
        transferFor(request_), std::make_shared<detail::ConnectionTransferDelegate>(weak));
}

void URLConnection::cancel() {
    NS_ASSERT_MAIN_THREAD();
    // done_ is set first, so callbacks already queued on main are dropped by the deliver methods
    // even if the transfer has already finished.
    done_ = true;
    if (transfer_) {
        transfer_->cancel();
    }
}

void URLConnection::deliverResponse(const HTTPURLResponsePtr& response) {
    if (done_) {
        return;
    }
    // The response is kept for the cache offer made in deliverFinish.
    response_ = response;
    if (auto delegate = delegate_.lock()) {
        delegate->connectionDidReceiveResponse(*this, response);
    }
}

void URLConnection::deliverData(const ns::Data& data) {
    if (done_) {
        return;
    }
    if (auto delegate = delegate_.lock()) {
        delegate->connectionDidReceiveData(*this, data);
    }
}

void URLConnection::deliverFinish(const std::optional<ns::Error>& error) {
    if (done_) {
        return;
    }
    // The transfer is over, so its handle is dropped; the destructor then has nothing to cancel.
    transfer_.reset();
    auto delegate = delegate_.lock();
    // With the delegate gone, the load ends without any call.
    if (!delegate) {
        done_ = true;
        return;
    }
    if (error) {
        // done_ is set before the callback, so a start or cancel made from inside it finds the
        // connection finished.
        done_ = true;
        delegate->connectionDidFailWithError(*this, *error);
        return;
    }
    // The delegate's answer is discarded; the offer happens only when a response arrived.
    if (response_) {
        (void)delegate->connectionWillCacheResponse(*this, response_);
    }
    if (done_) {
        return;  // cancelled from the cache offer
    }
    // Set before the callback, as in the failure case, so nothing is delivered after
    // connectionDidFinishLoading.
    done_ = true;
    delegate->connectionDidFinishLoading(*this);
}

URLConnection::SynchronousResult URLConnection::sendSynchronousRequest(const URLRequest& request) {
    auto collector = std::make_shared<detail::SynchronousCollector>();
    // The returned handle is not kept, so nothing here can cancel the load; the caller blocks
    // until the network thread calls transferFinished.
    detail::NetworkThread::shared().start(transferFor(request), collector);
    return collector->wait();
}

}  // namespace net
