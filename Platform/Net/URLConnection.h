#pragma once
// Plain URL loading outside the HTTP client: the asynchronous connection whose delegate hears the exchange on
// main, and the synchronous load for background threads.
//
// Both send the request's own header fields and add what the phone's loading system adds: User-Agent
// "<CFBundleName>/<CFBundleVersion>" and Accept-Encoding "gzip, deflate" when the request has none, and
// Content-Type "application/x-www-form-urlencoded" for a POST body without one. The status is reported, not
// judged: a 404 page arrives like any other.

#include <memory>
#include <optional>

#include "Foundation/Error.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Net/HTTPURLResponse.h"
#include "Net/URLRequest.h"

namespace net {

namespace detail {
class TransferHandle;
class ConnectionTransferDelegate;
}  // namespace detail

class URLConnection;

// Hears a connection on main, in this order: the response (the app resets its buffer there), data chunks, the
// offer to cache the response, then finished or failed.
class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(URLConnection& connection, const HTTPURLResponsePtr& response) {
        (void)connection, (void)response;
    }
    virtual void connectionDidReceiveData(URLConnection& connection, const ns::Data& data) {
        (void)connection, (void)data;
    }
    // Answering true would ask for the response to be cached; nothing is cached either way.
    virtual bool connectionWillCacheResponse(URLConnection& connection, const HTTPURLResponsePtr& response) {
        (void)connection, (void)response;
        return false;
    }
    virtual void connectionDidFinishLoading(URLConnection& connection) { (void)connection; }
    virtual void connectionDidFailWithError(URLConnection& connection, const ns::Error& error) {
        (void)connection, (void)error;
    }
};

class URLConnection : public ns::Object {
public:
    // The delegate is held weakly: a gone delegate hears nothing. Releasing the last reference to a
    // connection that is still loading cancels it.
    static std::shared_ptr<URLConnection> connectionWithRequest(const URLRequest& request,
                                                                std::weak_ptr<URLConnectionDelegate> delegate,
                                                                bool startImmediately = true);
    ~URLConnection() override;

    std::string className() const override { return "NSURLConnection"; }

    // Main thread. start() counts once; after cancel() the delegate hears nothing more.
    void start();
    void cancel();
    const URLRequest& originalRequest() const { return request_; }

    // A blocking load for a background thread (never main: it would stall the run loop for the whole
    // exchange). Always answers the body (maybe empty), the response when one came, and the error.
    struct SynchronousResult {
        ns::Data data;
        HTTPURLResponsePtr response;
        std::optional<ns::Error> error;
        long statusCode() const { return response ? response->statusCode() : 0; }
    };
    static SynchronousResult sendSynchronousRequest(const URLRequest& request);

    URLConnection(const URLRequest& request, std::weak_ptr<URLConnectionDelegate> delegate);

private:
    friend class detail::ConnectionTransferDelegate;
    void deliverResponse(const HTTPURLResponsePtr& response);
    void deliverData(const ns::Data& data);
    void deliverFinish(const std::optional<ns::Error>& error);

    URLRequest request_;
    std::weak_ptr<URLConnectionDelegate> delegate_;
    std::shared_ptr<detail::TransferHandle> transfer_;
    HTTPURLResponsePtr response_;
    bool started_ = false;
    bool done_ = false;  // cancelled, finished or failed: nothing more is delivered
};

// The request as the phone's loading system sends it (the fields above added).
URLRequest requestWithSystemHeaders(const URLRequest& request);

}  // namespace net
