/*
 * Builds NSURLErrorDomain errors. Each known code maps to a fixed description, which is stored
 * with the failing URL in the error's userInfo.
 */
#include "Net/URLError.h"

namespace net {
namespace {

const char* descriptionFor(long code) {
    switch (code) {
        case NSURLErrorCancelled:
            return "cancelled";
        case NSURLErrorBadURL:
            return "bad URL";
        case NSURLErrorTimedOut:
            return "The request timed out.";
        case NSURLErrorUnsupportedURL:
            return "unsupported URL";
        case NSURLErrorCannotFindHost:
            return "A server with the specified hostname could not be found.";
        case NSURLErrorCannotConnectToHost:
            return "Could not connect to the server.";
        case NSURLErrorNetworkConnectionLost:
            return "The network connection was lost.";
        case NSURLErrorHTTPTooManyRedirects:
            return "too many HTTP redirects";
        case NSURLErrorNotConnectedToInternet:
            return "The Internet connection appears to be offline.";
        case NSURLErrorBadServerResponse:
            // This code's description is the generic couldn't-be-completed sentence naming the
            // domain and code, unlike the plain phrases of the others.
            return "The operation couldn't be completed. (NSURLErrorDomain error -1011.)";
        case NSURLErrorCannotDecodeContentData:
            return "cannot decode raw data";
        case NSURLErrorDataLengthExceedsMaximum:
            return "resource exceeds maximum size";
        case NSURLErrorSecureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be made.";
        // Codes with no case, NSURLErrorUnknown among them, all read "unknown error".
        default:
            return "unknown error";
    }
}

}  // namespace

ns::Error urlError(long code, const std::string& url) {
    ns::Dictionary info;
    info.set(ns::NSLocalizedDescriptionKey, descriptionFor(code));
    // The URL is stored as given, even when it is text that did not parse.
    info.set(ns::NSURLErrorFailingURLErrorKey, url);
    // The code goes in unchanged, so callers compare error->code() against the URLErrorCode
    // values.
    return ns::Error(ns::NSURLErrorDomain, code, std::move(info));
}

}  // namespace net
