#pragma once
// An HTTP request as the phone's mutable URL request holds it: URL, method, header fields in order, body,
// timeout and cache policy. A plain value: copies are independent.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Value.h"
#include "Net/HeaderList.h"

namespace net {

enum URLRequestCachePolicy : unsigned long {
    NSURLRequestUseProtocolCachePolicy = 0,
    NSURLRequestReloadIgnoringLocalCacheData = 1,
    NSURLRequestReturnCacheDataElseLoad = 2,
    NSURLRequestReturnCacheDataDontLoad = 3,
};

// The timeout every request starts with, in seconds.
inline constexpr double URLRequestDefaultTimeoutInterval = 60;

class URLRequest {
public:
    URLRequest() = default;
    explicit URLRequest(std::string url,
                        URLRequestCachePolicy cachePolicy = NSURLRequestUseProtocolCachePolicy,
                        double timeoutInterval = URLRequestDefaultTimeoutInterval);

    // The URL's text; a request whose text is no URL fails when sent, with a bad-URL error.
    const std::string& URL() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }
    // The URL's path (decoded) and its extension without the dot, for the operation classes' checks.
    std::string URLPath() const;
    std::string URLPathExtension() const;

    const std::string& HTTPMethod() const { return method_; }  // "GET" unless set
    void setHTTPMethod(std::string method) { method_ = std::move(method); }

    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const {
        return headers_.value(field);
    }
    // Sets or, with none, removes the field; a set keeps the field's place.
    void setValue(std::optional<std::string> value, std::string_view field);
    void addValue(std::string_view value, std::string_view field) { headers_.add(field, value); }
    const HeaderList& allHTTPHeaderFields() const { return headers_; }

    const ns::Data& HTTPBody() const { return body_; }
    void setHTTPBody(ns::Data body) { body_ = std::move(body); }

    double timeoutInterval() const { return timeout_; }
    void setTimeoutInterval(double seconds) { timeout_ = seconds; }

    URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }

    // The most bytes of decoded body the reply may bring (a compressed reply counts as it unpacks). Past it
    // the transfer stops and fails with NSURLErrorDataLengthExceedsMaximum, and nothing of the body is kept.
    // Unless set, the settings' "platform" "maximumResponseBytes" (8 MiB), enough for any API reply or page;
    // a download that writes to a file as it arrives sets downloadMaximumResponseLength() instead.
    long long maximumResponseLength() const;
    void setMaximumResponseLength(long long bytes) { maximumResponseLength_ = bytes; }
    static long long defaultMaximumResponseLength();
    // The settings' "platform" "maximumDownloadBytes" (256 MiB): the cap of audio and other file downloads.
    static long long downloadMaximumResponseLength();

    // Accepted and without effect: one request at a time goes over a connection.
    bool HTTPShouldUsePipelining() const { return pipelining_; }
    void setHTTPShouldUsePipelining(bool on) { pipelining_ = on; }

private:
    std::string url_;
    std::string method_ = "GET";
    HeaderList headers_;
    ns::Data body_;
    double timeout_ = URLRequestDefaultTimeoutInterval;
    URLRequestCachePolicy cachePolicy_ = NSURLRequestUseProtocolCachePolicy;
    bool pipelining_ = false;
    std::optional<long long> maximumResponseLength_;  // none: the setting
};

}  // namespace net
