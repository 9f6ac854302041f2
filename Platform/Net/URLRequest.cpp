/*
 * Implements the request's response-size caps, read from the bundle's "platform" settings, and its
 * header and URL-path helpers. The path and extension are parsed from the URL text on each call
 * rather than stored.
 */
#include "Net/URLRequest.h"

#include "Foundation/Bundle.h"
#include "Foundation/URL.h"

namespace net {

namespace {

long long byteSetting(const char* name, long long fallback) {
    const auto bytes = ns::Bundle::main().settings()["platform"][name].integer();
    // A missing, zero or negative setting falls back. For example, maximumResponseBytes set to 0
    // gives the 8 MiB default.
    return bytes && *bytes > 0 ? *bytes : fallback;
}

}  // namespace

long long URLRequest::maximumResponseLength() const {
    // A cap set on the request wins; otherwise the settings are read again on every call.
    return maximumResponseLength_ ? *maximumResponseLength_ : defaultMaximumResponseLength();
}

long long URLRequest::defaultMaximumResponseLength() {
    // 8LL << 20 is 8 × 1,048,576 = 8,388,608 bytes.
    return byteSetting("maximumResponseBytes", 8LL << 20);
}

long long URLRequest::downloadMaximumResponseLength() {
    // 256LL << 20 is 268,435,456 bytes.
    return byteSetting("maximumDownloadBytes", 256LL << 20);
}

URLRequest::URLRequest(std::string url, URLRequestCachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), timeout_(timeoutInterval), cachePolicy_(cachePolicy) {}

void URLRequest::setValue(std::optional<std::string> value, std::string_view field) {
    // No value removes the field; a value replaces it, unlike addValue, which appends another.
    if (value) {
        headers_.set(field, std::move(*value));
    } else {
        headers_.remove(field);
    }
}

std::string URLRequest::URLPath() const {
    const auto url = ns::URL::URLWithString(url_);
    // URL text that does not parse gives an empty path rather than an error.
    return url ? url->path() : std::string();
}

std::string URLRequest::URLPathExtension() const {
    const auto url = ns::URL::URLWithString(url_);
    return url ? url->pathExtension() : std::string();
}

}  // namespace net
