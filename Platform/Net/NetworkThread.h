#pragma once
// The one network thread: every HTTP transfer of the process runs on it, through libcurl's multi interface.
// Operations and connections hand it a transfer and hear back on that thread; they move results to the queues
// their callers chose. Internal to Net.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Error.h"
#include "Foundation/Value.h"
#include "Net/HTTPURLResponse.h"
#include "Net/HeaderList.h"

namespace net::detail {

struct TransferRequest {
    std::string url;
    std::string method = "GET";
    HeaderList
        headers;  // sent as given, in order; nothing else is added but Host, Content-Length, Content-Type
    ns::Data body;
    double timeout = 60;  // seconds without any progress before the transfer fails with "timed out"
    // NO: a redirect is the response (status and Location as sent), for callers that decide on each hop.
    bool followRedirects = true;
    // Decoded body bytes past which the transfer stops with NSURLErrorDataLengthExceedsMaximum; the bytes
    // beyond it are never handed on.
    long long maximumBytes = 8LL << 20;
};

// Hears a transfer on the network thread. Calls come in this order: response (once, when the final reply's
// header block is complete), body data (decoded), finished (exactly once, last). Upload progress may come
// before the response.
class TransferDelegate {
public:
    virtual ~TransferDelegate() = default;
    virtual void transferReceivedResponse(std::shared_ptr<const HTTPURLResponse> response) = 0;
    virtual void transferReceivedData(const std::uint8_t* bytes, std::size_t length) = 0;
    virtual void transferSentBodyData(long long bytesWritten, long long totalBytesWritten,
                                      long long totalBytesExpected) {
        (void)bytesWritten, (void)totalBytesWritten, (void)totalBytesExpected;
    }
    // No error: the whole reply arrived (whatever its status). A cancelled transfer finishes with
    // NSURLErrorCancelled, one whose body grew past its maximum with NSURLErrorDataLengthExceedsMaximum.
    virtual void transferFinished(std::optional<ns::Error> error) = 0;
};

class NetworkThread;

// Names one transfer. cancel() may be called on any thread, any number of times: the transfer stops and its
// connection is closed (not reused), then the delegate hears transferFinished(cancelled) on the network
// thread.
class TransferHandle {
public:
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }

private:
    friend class NetworkThread;
    TransferHandle(NetworkThread* thread, std::uint64_t id) : thread_(thread), id_(id) {}
    NetworkThread* thread_;
    std::uint64_t id_;
    std::atomic<bool> cancelled_{false};
};

class NetworkThread {
public:
    static NetworkThread& shared();

    // Starts a transfer. The delegate is held until it has heard transferFinished.
    std::shared_ptr<TransferHandle> start(TransferRequest request,
                                          std::shared_ptr<TransferDelegate> delegate);

    // Transfers started and not yet finished (tests).
    std::size_t activeTransferCount() const;

    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    struct Private;

private:
    NetworkThread();
    friend class TransferHandle;
    void cancel(std::uint64_t id);
    std::unique_ptr<Private> d_;
};

}  // namespace net::detail
