#pragma once
// The transport errors the phone reports in "NSURLErrorDomain", and the HTTP client's own error domain.

#include <string>

#include "Foundation/Error.h"

namespace net {

enum URLErrorCode : long {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorCannotDecodeContentData = -1016,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
};

// The HTTP client's own domain: a reply that arrived but is not what the operation accepts.
inline constexpr const char* HTTPClientErrorDomain = "HTTPClientErrorDomain";
enum HTTPClientErrorCode : long {
    HTTPClientErrorUnacceptableStatusCode = -1011,
    HTTPClientErrorUnacceptableContentType = -1016,
};
// userInfo key of the response (an HTTPURLResponse object) in the client's errors.
inline constexpr const char* HTTPClientOperationFailingURLResponseErrorKey =
    "HTTPClientOperationFailingURLResponseErrorKey";

// An NSURLErrorDomain error with the phone's description and the failing URL in userInfo.
ns::Error urlError(long code, const std::string& url);

}  // namespace net
