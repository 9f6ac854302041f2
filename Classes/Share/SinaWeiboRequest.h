#pragma once
// One call of the microblog's REST API, or of the proxy that fronts some of its operations: builds the URL
// and body, runs one connection on the main run loop, and turns the reply into a result or an error for its
// delegate. A request is used once. Main thread (debug builds check it).
//
// Every reply body is read, whatever its HTTP status: JSON or the code-200 parse error; the proxy's envelope
// ("status"/"data") unwrapped, its status -1 the code-300 error of the proxy's domain; a non-zero
// "error_code" an error of HXMicroblogErrorDomain, sent down the invalid-token call when the code means a
// refused token.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/ScheduledWork.h"
#include "Foundation/Value.h"
#include "Net/URLConnection.h"
#include "Render/Image.h"

class SinaWeiboRequest;

// All optional; a gone delegate hears nothing.
class SinaWeiboRequestDelegate {
public:
    virtual ~SinaWeiboRequestDelegate() = default;
    // request:didFinishLoadingWithResult: — the reply parsed and carries no error.
    virtual void requestDidFinishLoadingWithResult(SinaWeiboRequest& /*request*/,
                                                   const ns::Value& /*result*/) {}
    // request:didFailWithError: — no reply, a reply that does not parse, a proxy failure, or a service error
    // that is not about the token.
    virtual void requestDidFailWithError(SinaWeiboRequest& /*request*/, const ns::Error& /*error*/) {}
    // The service refused the access token.
    virtual void requestDidFailWithInvalidToken(const ns::Error& /*error*/) {}
    // The last call of every request that ended (never after disconnect()).
    virtual void requestDidFinish(SinaWeiboRequest& /*request*/) {}
};

// The request's fields in the order they were set (setting a key again keeps its place): texts, or a picture
// (sent as a PNG file part) or raw bytes for a file part.
class SinaWeiboParams {
public:
    using Value = std::variant<std::string, ui::ImagePtr, ns::Data>;
    struct Entry {
        std::string key;
        Value value;
    };

    void set(const std::string& key, Value value);
    const std::vector<Entry>& entries() const { return entries_; }
    const Value* find(const std::string& key) const;
    const std::string* text(const std::string& key) const;
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

// The HXMicroblogErrorDomain codes made here besides the service's own.
inline constexpr long kSinaWeiboParseErrorCode = 200;
inline constexpr long kSinaWeiboProxyErrorCode = 300;
// A field that holds the multipart boundary line would end its part early and forge the parts after it: such
// a request is refused before anything is sent.
inline constexpr long kSinaWeiboBoundaryInValueErrorCode = 400;

class SinaWeiboRequest : public net::URLConnectionDelegate,
                         public std::enable_shared_from_this<SinaWeiboRequest> {
public:
    static constexpr const char* kBoundary = "293iosfksdfkiowjksdf31jsiuwq003s02dsaffafass3qw";
    // 180: the connection gives up when nothing arrives for this long (on the run loop's clock).
    static constexpr double kTimeoutInterval = 180;
    // The replies are small JSON documents; a body past this is cut off as too large.
    static constexpr std::size_t kMaximumReplyBytes = 8u << 20;

    static std::shared_ptr<SinaWeiboRequest> requestWithURL(const std::string& url,
                                                            const std::string& httpMethod,
                                                            bool isPhpPostMethod, SinaWeiboParams params,
                                                            std::weak_ptr<SinaWeiboRequestDelegate> delegate);
    static std::shared_ptr<SinaWeiboRequest> requestWithURL(const std::string& url,
                                                            const std::string& httpMethod,
                                                            SinaWeiboParams params,
                                                            std::weak_ptr<SinaWeiboRequestDelegate> delegate);
    SinaWeiboRequest(std::string url, std::string httpMethod, bool isPhpPostMethod, SinaWeiboParams params,
                     std::weak_ptr<SinaWeiboRequestDelegate> delegate);
    ~SinaWeiboRequest() override;

    const std::string& url() const { return url_; }
    const std::string& httpMethod() const { return httpMethod_; }
    const SinaWeiboParams& params() const { return params_; }
    bool isPhpPostMethod() const { return isPhpPostMethod_; }
    std::shared_ptr<SinaWeiboRequestDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SinaWeiboRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    // Builds the request and starts it at once. Called once.
    void connect();
    // Stops it; no delegate call follows.
    void disconnect();
    bool isConnecting() const { return connection_ != nullptr || pendingRefusal_; }

    // The URL with the text fields as a query after "?" (or "&" when the URL has a query): keys as they are,
    // values escaped but for A-Z a-z 0-9 - . _ ~; pictures and bytes are left out.
    static std::string serializeURL(const std::string& url, const SinaWeiboParams& params,
                                    const std::string& httpMethod);
    // The multipart body (text fields, then file parts), and whether it holds a file part. None when a field
    // holds the boundary line.
    struct Body {
        ns::Data bytes;
        bool hasFileParts = false;
    };
    static std::optional<Body> multipartBody(const SinaWeiboParams& params);
    // "key=value&" for each text field, both form-encoded.
    static ns::Data phpPostBody(const SinaWeiboParams& params);

    // What a reply body comes to.
    struct Outcome {
        enum class Kind { Result, Error, InvalidToken } kind = Kind::Result;
        ns::Value result;
        ns::Error error;
    };
    static Outcome outcomeForReply(const ns::Data& body);

    // URLConnectionDelegate
    void connectionDidReceiveResponse(net::URLConnection& connection,
                                      const net::HTTPURLResponsePtr& response) override;
    void connectionDidReceiveData(net::URLConnection& connection, const ns::Data& data) override;
    bool connectionWillCacheResponse(net::URLConnection& connection,
                                     const net::HTTPURLResponsePtr& response) override;
    void connectionDidFinishLoading(net::URLConnection& connection) override;
    void connectionDidFailWithError(net::URLConnection& connection, const ns::Error& error) override;

private:
    void armTimeout();
    void waitForTimeout(double seconds);
    void timeoutFired();
    void stopConnection();
    void failAndFinish(const ns::Error& error);
    void handleReply();
    void finish();

    std::string url_;
    std::string httpMethod_;
    SinaWeiboParams params_;
    std::shared_ptr<net::URLConnection> connection_;
    ns::Data responseData_;
    std::weak_ptr<SinaWeiboRequestDelegate> delegate_;
    bool isPhpPostMethod_ = false;
    bool pendingRefusal_ = false;
    ns::ScheduledWork timeout_;
    double lastActivity_ = 0;
};
