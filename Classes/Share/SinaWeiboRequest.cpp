/*
 * Builds, sends and reads one microblog API call. SinaWeiboParams keeps the fields in the order
 * they were set. connect() turns them into a query string, a form-encoded body or a multipart
 * body, opens a connection whose callbacks come back to this object, and arms an idle timer.
 * Incoming bytes gather in responseData_ up to a size cap. The end of loading, a connection
 * failure, a refused body and a time-out each end in a delegate call followed by requestDidFinish,
 * while outcomeForReply chooses between result, error and invalid token from the parsed JSON
 * alone.
 */
#include "Share/SinaWeiboRequest.h"

#include <algorithm>

#include "Core/NSDataQVJSONDeserialization.h"
#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "Foundation/Timer.h"
#include "Net/URLError.h"
#include "Share/HXShareSettings.h"
#include "Share/WeiboError.h"
#include "Utility/NSStringurlEncoding.h"

namespace {

// NSURLErrorDomain's "resource exceeds maximum size".
constexpr long kDataLengthExceedsMaximum = -1103;
// The reader's mutable-containers option, as the phone's transport asks for it.
constexpr unsigned kMutableContainers = 1;

// Appends the text's bytes with no terminator; every header and field line of both bodies goes
// through here.
void append(ns::Data& data, std::string_view text) {
    data.insert(data.end(), text.begin(), text.end());
}

// True only for the text alternative; pictures and raw bytes become file parts.
bool isText(const SinaWeiboParams::Value& value) {
    return std::holds_alternative<std::string>(value);
}

// Byte-wise search, used to find the boundary line inside a file part's data, which may hold any
// bytes.
bool holds(const ns::Data& data, std::string_view needle) {
    return std::search(data.begin(), data.end(), needle.begin(), needle.end()) != data.end();
}

// Flattens an error into a dictionary value so it can sit inside another error's user info, as the
// parse error does in outcomeForReply.
ns::Value errorAsValue(const ns::Error& error) {
    return ns::Value(ns::Dictionary{{"domain", error.domain()},
                                    {"code", error.code()},
                                    {ns::NSLocalizedDescriptionKey, error.localizedDescription()}});
}

}  // namespace

// --- SinaWeiboParams

void SinaWeiboParams::set(const std::string& key, Value value) {
    // Linear scan: a repeated key overwrites the value in place, so the field keeps its first
    // position in the query and in the bodies.
    for (Entry& entry : entries_) {
        if (entry.key == key) {
            entry.value = std::move(value);
            return;
        }
    }
    entries_.push_back({key, std::move(value)});
}

// Null when the key was never set; the returned pointer lasts only until a later set() appends,
// since growing the vector may move its entries.
const SinaWeiboParams::Value* SinaWeiboParams::find(const std::string& key) const {
    for (const Entry& entry : entries_) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

// Null both for a missing key and for a key that holds a picture or bytes.
const std::string* SinaWeiboParams::text(const std::string& key) const {
    const Value* value = find(key);
    return value ? std::get_if<std::string>(value) : nullptr;
}

// --- Building

std::shared_ptr<SinaWeiboRequest> SinaWeiboRequest::requestWithURL(
    const std::string& url, const std::string& httpMethod, bool isPhpPostMethod, SinaWeiboParams params,
    std::weak_ptr<SinaWeiboRequestDelegate> delegate) {
    return std::make_shared<SinaWeiboRequest>(url, httpMethod, isPhpPostMethod, std::move(params),
                                              std::move(delegate));
}

std::shared_ptr<SinaWeiboRequest> SinaWeiboRequest::requestWithURL(
    const std::string& url, const std::string& httpMethod, SinaWeiboParams params,
    std::weak_ptr<SinaWeiboRequestDelegate> delegate) {
    // The short form always passes false, so a POST made through it goes out with a multipart
    // body.
    return requestWithURL(url, httpMethod, false, std::move(params), std::move(delegate));
}

SinaWeiboRequest::SinaWeiboRequest(std::string url, std::string httpMethod, bool isPhpPostMethod,
                                   SinaWeiboParams params, std::weak_ptr<SinaWeiboRequestDelegate> delegate)
    : url_(std::move(url)),
      httpMethod_(std::move(httpMethod)),
      params_(std::move(params)),
      delegate_(std::move(delegate)),
      isPhpPostMethod_(isPhpPostMethod) {}

// Cancels any connection still held when the request is destroyed.
SinaWeiboRequest::~SinaWeiboRequest() {
    if (connection_) connection_->cancel();
}

std::string SinaWeiboRequest::serializeURL(const std::string& url, const SinaWeiboParams& params,
                                           const std::string& /*httpMethod*/) {
    std::string out = url;
    out += url.find('?') != std::string::npos ? "&" : "?";
    bool first = true;
    for (const auto& [key, value] : params.entries()) {
        const std::string* text = std::get_if<std::string>(&value);
        if (!text) continue;  // pictures and bytes travel only in a body
        if (!first) out += "&";
        first = false;
        // Only the value is escaped; the key goes in unchanged.
        out += key + "=" + NSStringurlEncoding::urlEncoding(*text);
    }
    return out;
}

std::optional<SinaWeiboRequest::Body> SinaWeiboRequest::multipartBody(const SinaWeiboParams& params) {
    // The opening line is written once and then again after every text part, so it also stands in
    // front of the first file part.
    const std::string boundaryLine = std::string("--") + kBoundary;
    const std::string opening = boundaryLine + "\r\n";
    Body body;
    append(body.bytes, opening);
    for (const auto& [key, value] : params.entries()) {
        const std::string* text = std::get_if<std::string>(&value);
        if (!text) continue;
        // Checked field by field before the field is written; one offending key or value makes the
        // whole body none.
        if (text->find(boundaryLine) != std::string::npos || key.find(boundaryLine) != std::string::npos) {
            return std::nullopt;
        }
        // Text part: the name header, a blank line, the raw value, then CRLF.
        append(body.bytes, "Content-Disposition: form-data; name=\"" + key + "\"\r\n\r\n" + *text + "\r\n");
        append(body.bytes, opening);
    }
    for (const auto& [key, value] : params.entries()) {
        if (isText(value)) continue;
        // Set for every non-text field, even a null picture; connect() uses it to decide whether
        // to send the multipart Content-Type header.
        body.hasFileParts = true;
        ns::Data bytes;
        const char* contentType = "content/unknown";
        if (const auto* image = std::get_if<ui::ImagePtr>(&value)) {
            contentType = "image/png";
            // A null picture, or one with no PNG form, still yields a part with empty content.
            if (*image) bytes = (*image)->PNGRepresentation().value_or(ns::Data{});
        } else {
            // A value that is neither text nor picture can only be the bytes alternative.
            bytes = std::get<ns::Data>(value);
        }
        if (holds(bytes, boundaryLine) || key.find(boundaryLine) != std::string::npos) {
            return std::nullopt;
        }
        append(body.bytes, "Content-Disposition: form-data; name=\"" + key + "\"; filename=\"file\"\r\n");
        append(body.bytes,
               std::string("Content-Type: ") + contentType + "\r\nContent-Transfer-Encoding: binary\r\n\r\n");
        body.bytes.insert(body.bytes.end(), bytes.begin(), bytes.end());
        append(body.bytes, "\r\n" + boundaryLine + "--\r\n");
    }
    // With only text fields the body ends on an opening boundary line and hasFileParts stays
    // false.
    return body;
}

ns::Data SinaWeiboRequest::phpPostBody(const SinaWeiboParams& params) {
    ns::Data body;
    for (const auto& [key, value] : params.entries()) {
        const std::string* text = std::get_if<std::string>(&value);
        if (!text) continue;
        // Both key and value are escaped and each pair ends with "&", so a=1 and b=2 give
        // "a=1&b=2&"; with no text field the body is empty.
        append(body,
               NSStringurlEncoding::urlEncoding(key) + "=" + NSStringurlEncoding::urlEncoding(*text) + "&");
    }
    return body;
}

// --- Running

void SinaWeiboRequest::connect() {
    NS_ASSERT_MAIN_THREAD();
    const bool isPost = httpMethod_ == "POST";
    // A PHP-style POST keeps the URL bare because its fields travel in the body; in every other
    // case, multipart POST included, the text fields also go into the query.
    const std::string target = isPhpPostMethod_ && isPost ? url_ : serializeURL(url_, params_, httpMethod_);
    // The local cache is ignored; kTimeoutInterval is given to the request as well as to the idle
    // timer.
    net::URLRequest request(target, net::NSURLRequestReloadIgnoringLocalCacheData, kTimeoutInterval);
    request.setHTTPMethod(httpMethod_);
    if (isPost) {
        if (isPhpPostMethod_) {
            request.setHTTPBody(phpPostBody(params_));
        } else {
            std::optional<Body> body = multipartBody(params_);
            // No connection is made: the refusal is queued on the main queue so the delegate hears
            // it only after connect() returns, and pendingRefusal_ keeps isConnecting() true until
            // then.
            if (!body) {
                // Reported on a later pass, as any other failure of a started request.
                pendingRefusal_ = true;
                ns::Error error =
                    ns::Error::withDescription(HXMicroblogErrorDomain, kSinaWeiboBoundaryInValueErrorCode,
                                               "A field holds the multipart boundary");
                // Captured weakly, so a request released before the block runs reports nothing;
                // disconnect() clears pendingRefusal_, which makes the queued block do nothing.
                dispatch::Queue::main()->async([weak = weak_from_this(), error] {
                    auto self = weak.lock();
                    if (self && self->pendingRefusal_) {
                        self->pendingRefusal_ = false;
                        self->failAndFinish(error);
                    }
                });
                return;
            }
            // Without a file part no Content-Type is set here, although the body still has the
            // multipart layout.
            if (body->hasFileParts) {
                request.setValue(std::string("multipart/form-data; boundary=") + kBoundary, "Content-Type");
            }
            request.setHTTPBody(std::move(body->bytes));
        }
    }
    // The buffer starts empty, then the connection is made with this request as its delegate
    // through a weak pointer.
    responseData_.clear();
    connection_ = net::URLConnection::connectionWithRequest(request, weak_from_this());
    armTimeout();
}

void SinaWeiboRequest::disconnect() {
    NS_ASSERT_MAIN_THREAD();
    // Clearing the flag silences a queued boundary refusal, and stopConnection drops the timer and
    // the connection, so the delegate is not told of this request again.
    pendingRefusal_ = false;
    responseData_ = ns::Data{};
    stopConnection();
}

void SinaWeiboRequest::stopConnection() {
    // Drops the pending time-out together with the connection; each step does nothing when its
    // part is already gone.
    timeout_.reset();
    if (connection_) {
        connection_->cancel();
        connection_.reset();
    }
}

void SinaWeiboRequest::armTimeout() {
    // Records the start as the last activity; only one timer exists at a time, so a second call
    // only refreshes the time.
    lastActivity_ = ns::Date::now().timeIntervalSince1970();
    if (timeout_) return;
    waitForTimeout(kTimeoutInterval);
}

void SinaWeiboRequest::waitForTimeout(double seconds) {
    auto timer =
        ns::Timer::timer(seconds, false, ns::bindWeak(weak_from_this(), &SinaWeiboRequest::timeoutFired));
    // A time-out must come also while the user drags a list.
    timer->addToRunLoop(ns::NSRunLoopCommonModes);
    timeout_ = ns::ScheduledWork(std::move(timer));
}

void SinaWeiboRequest::timeoutFired() {
    // The timer fires once, so it is dropped first; a request whose connection is already gone
    // ignores the firing.
    timeout_.reset();
    if (!connection_) return;
    const double idle = ns::Date::now().timeIntervalSince1970() - lastActivity_;
    // Example: data arrived 50 s into a 180 s wait; the timer fires at 180 s, idle is 130, so a
    // new timer waits the remaining 50 s.
    if (idle < kTimeoutInterval) {
        // Something arrived meanwhile: wait out the rest from the last arrival.
        waitForTimeout(kTimeoutInterval - idle);
        return;
    }
    // Idle for the whole interval: reported as a URL time-out error for this URL.
    failAndFinish(net::urlError(net::NSURLErrorTimedOut, url_));
}

void SinaWeiboRequest::connectionDidReceiveResponse(net::URLConnection&, const net::HTTPURLResponsePtr&) {
    // Each new response restarts the body and counts as activity for the idle timer.
    responseData_.clear();
    lastActivity_ = ns::Date::now().timeIntervalSince1970();
}

void SinaWeiboRequest::connectionDidReceiveData(net::URLConnection&, const ns::Data& data) {
    lastActivity_ = ns::Date::now().timeIntervalSince1970();
    // Checked before appending, so the buffer never passes kMaximumReplyBytes (8 MiB); a chunk
    // that would cross it ends the request with the size error instead.
    if (responseData_.size() + data.size() > kMaximumReplyBytes) {
        ns::Error error = net::urlError(kDataLengthExceedsMaximum, url_);
        error.userInfo().set(ns::NSLocalizedDescriptionKey, "resource exceeds maximum size");
        failAndFinish(error);
        return;
    }
    responseData_.insert(responseData_.end(), data.begin(), data.end());
}

bool SinaWeiboRequest::connectionWillCacheResponse(net::URLConnection&, const net::HTTPURLResponsePtr&) {
    return false;  // nothing of these replies belongs in a cache
}

void SinaWeiboRequest::connectionDidFinishLoading(net::URLConnection&) {
    NS_ASSERT_MAIN_THREAD();
    // A reply of any HTTP status goes to parsing.
    handleReply();
}

void SinaWeiboRequest::connectionDidFailWithError(net::URLConnection&, const ns::Error& error) {
    NS_ASSERT_MAIN_THREAD();
    failAndFinish(error);
}

void SinaWeiboRequest::failAndFinish(const ns::Error& error) {
    // The connection is stopped before the delegate hears of the failure, and requestDidFinish
    // always follows.
    auto keep = shared_from_this();  // the delegate may let go of the request in its calls
    stopConnection();
    if (auto delegate = delegate_.lock()) delegate->requestDidFailWithError(*this, error);
    finish();
}

void SinaWeiboRequest::handleReply() {
    auto keep = shared_from_this();
    // The reply becomes an outcome first; then the buffer and the connection are released before
    // any delegate call.
    Outcome outcome = outcomeForReply(responseData_);
    responseData_ = ns::Data{};
    stopConnection();
    if (auto delegate = delegate_.lock()) {
        switch (outcome.kind) {
            case Outcome::Kind::Result:
                delegate->requestDidFinishLoadingWithResult(*this, outcome.result);
                break;
            case Outcome::Kind::Error:
                delegate->requestDidFailWithError(*this, outcome.error);
                break;
            case Outcome::Kind::InvalidToken:
                // This call carries no request argument, only the error.
                delegate->requestDidFailWithInvalidToken(outcome.error);
                break;
        }
    }
    // requestDidFinish follows whichever outcome was reported.
    finish();
}

void SinaWeiboRequest::finish() {
    responseData_ = ns::Data{};
    if (auto delegate = delegate_.lock()) delegate->requestDidFinish(*this);
}

SinaWeiboRequest::Outcome SinaWeiboRequest::outcomeForReply(const ns::Data& body) {
    Outcome outcome;
    ns::Error parseError;
    std::optional<ns::Value> parsed =
        NSDataQVJSONDeserialization::objectFromJSONStringWithOptions(body, kMutableContainers, &parseError);
    // Bytes that do not parse give error 200, with the reader's own error nested under "error".
    if (!parsed) {
        outcome.kind = Outcome::Kind::Error;
        outcome.error = ns::Error(HXMicroblogErrorDomain, kSinaWeiboParseErrorCode,
                                  ns::Dictionary{{"error", errorAsValue(parseError)},
                                                 {ns::NSLocalizedDescriptionKey, "Data parse error"}});
        return outcome;
    }
    ns::Value result = std::move(*parsed);
    // A top-level list or scalar is the result as it stands.
    if (!result.isDictionary()) {
        outcome.result = std::move(result);
        return outcome;
    }
    // Treated as the proxy's envelope only when both keys are present: statuses -3 and 0 replace
    // the result with its "data", -1 becomes the proxy-domain error 300, and any other status
    // leaves the whole dictionary to the error_code check.
    if (result.dictionary()->contains("status") && result.dictionary()->contains("data")) {
        const long status = result["status"].integerValue();
        if (status == -3 || status == 0) {
            ns::Value data = result["data"];
            result = std::move(data);
        } else if (status == -1) {
            ns::Dictionary userInfo{{"error", result}};
            // The description is taken from data.message when that is text.
            if (auto message = result["data"]["message"].text()) {
                userInfo.set(ns::NSLocalizedDescriptionKey, *message);
            }
            outcome.kind = Outcome::Kind::Error;
            outcome.error = ns::Error(HXShareSettings::weiboProxyErrorDomain(), kSinaWeiboProxyErrorCode,
                                      std::move(userInfo));
            return outcome;
        }
    }
    // An unwrapped "data" that is no dictionary (a list, null) carries no error code: it is the result.
    const long code = result.isDictionary() ? result["error_code"].integerValue() : 0;
    // An error_code of 0 leaves the dictionary as the result; any other code becomes the error's
    // code, with the reply nested under "error" and its "error" text, when text, as the
    // description.
    if (code == 0) {
        outcome.result = std::move(result);
        return outcome;
    }
    ns::Dictionary userInfo{{"error", result}};
    if (auto reason = result["error"].text()) {
        userInfo.set(ns::NSLocalizedDescriptionKey, *reason);
    }
    // WeiboError::isInvalidToken alone decides which of the two failure kinds the delegate hears.
    outcome.kind = WeiboError::isInvalidToken(code) ? Outcome::Kind::InvalidToken : Outcome::Kind::Error;
    outcome.error = ns::Error(HXMicroblogErrorDomain, code, std::move(userInfo));
    return outcome;
}
