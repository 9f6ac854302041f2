#pragma once
// HXHTTPRequestOperationWrapper: the handle of one request to a server. The API client makes one per request
// and hands it back to the sender; the sender registers it with the core under a request key. Through it the
// client delivers the result to the sender's blocks, the blocks read the reply, and the registry cancels the
// request so that neither block runs afterwards.
//
// response(), responseData() and responseString() forward to the operation currently carrying the request, so
// they answer while the request runs and inside its result block, and are absent afterwards and after a
// cancel.
//
// Sequence: any thread (the sender, the registry queue and the callback queues all reach a handle); the
// fields are guarded by mutex_, which is never held while a block or the client runs.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "Foundation/Error.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Net/HTTPRequestOperation.h"
#include "Net/HTTPURLResponse.h"
#include "Net/URLRequest.h"

class HXNetworkBaseClient;

class HXHTTPRequestOperationWrapper : public ns::Object {
public:
    using Ptr = std::shared_ptr<HXHTTPRequestOperationWrapper>;
    using SuccessBlock = std::function<void(const Ptr& wrapper, const ns::Value& responseObject)>;
    using FailureBlock = std::function<void(const Ptr& wrapper, const ns::Error& error)>;
    // (fraction done, bytes expected, bytes so far)
    using ProgressBlock = std::function<void(double fraction, long long bytesExpected, long long bytesSoFar)>;
    // The value handed to the last block call: nothing yet, a result object or an error.
    using BlockValue = std::variant<std::monostate, ns::Value, ns::Error>;

    // initWithRequest:successBlock:failureBlock:. Handles live in shared_ptrs (make one with this).
    static Ptr wrapperWithRequest(net::URLRequest request, SuccessBlock success, FailureBlock failure);
    HXHTTPRequestOperationWrapper(net::URLRequest request, SuccessBlock success, FailureBlock failure);
    ~HXHTTPRequestOperationWrapper() override;

    // Asks the client to cancel it: once this returns neither result block starts (one already running
    // finishes). Without a client or an operation nothing happens; a second cancel is as the first.
    void cancel();
    // cancel, then lets go of the request, the settings and all four blocks.
    void drop();
    // cancel, then the client sends the request again with the fields added (resendOperationWithWrapper).
    void resendWithProperties(const ns::Dictionary& properties);
    // The request to resend: a copy of this one with the fields added to its query (GET, HEAD, DELETE) or to
    // its body by the client's parameter encoding.
    net::URLRequest requestWithResendProperties(const ns::Dictionary& properties) const;
    void resetRequest(net::URLRequest request);
    // cancel, then the client loads the picture at the path into this handle (loadImageWithWrapper, or
    // loadImageFileWithWrapper, whose cache writes the file before the block runs).
    void loadImageWithPath(const std::string& path, bool encodeAsImage);
    void loadImageFileWithPath(const std::string& path, bool encodeAsImage);

    net::HTTPURLResponsePtr response() const;
    std::optional<ns::Data> responseData() const;
    std::optional<std::string> responseString() const;

    // Runs the block now, on this thread (the client calls these on the callback queue it chose).
    void callbackSuccessBlockWithResponseObject(const ns::Value& responseObject);
    void callbackFailureBlockWithError(const ns::Error& error);
    // Runs the block later, on the operation's callback queue (main when there is none); the handle and the
    // value stay alive until then.
    void callbackSuccessBlockInSuccessQueueWithResponseObject(ns::Value responseObject);
    void callbackFailureBlockInFailureQueueWithError(ns::Error error);

    // Whether a result has been handed to a block (or queued for one) since the request was last sent. The
    // registry refuses to register such a handle: its result block already ran its removal, so the entry
    // would otherwise stay behind when a fast reply beats the sender's registration.
    bool hasDeliveredResult() const;

    std::shared_ptr<HXNetworkBaseClient> client() const;
    void setClient(const std::shared_ptr<HXNetworkBaseClient>& client);  // not held
    net::HTTPRequestOperation::Ptr operation() const;
    void setOperation(net::HTTPRequestOperation::Ptr operation);
    net::URLRequest request() const;
    std::optional<ns::Dictionary> settings() const;
    void setSettings(std::optional<ns::Dictionary> settings);
    SuccessBlock successBlock() const;
    FailureBlock failureBlock() const;
    ProgressBlock uploadProgressBlock() const;
    void setUploadProgressBlock(ProgressBlock block);
    ProgressBlock downloadProgressBlock() const;
    void setDownloadProgressBlock(ProgressBlock block);
    BlockValue blockResponseObject() const;

private:
    Ptr self();

    // Guards the fields only; never held while a block or the client runs, since a cancel from the registry
    // may meet a result block running on its callback queue.
    mutable std::mutex mutex_;
    SuccessBlock successBlock_;
    FailureBlock failureBlock_;
    ProgressBlock uploadProgressBlock_;
    ProgressBlock downloadProgressBlock_;
    std::weak_ptr<HXNetworkBaseClient> client_;
    net::HTTPRequestOperation::Ptr operation_;
    net::URLRequest request_;
    std::optional<ns::Dictionary> settings_;
    BlockValue blockResponseObject_;
    bool delivered_ = false;
};
