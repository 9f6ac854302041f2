#include "Net/URLRequest.h"

#include "Foundation/URL.h"

namespace net {

URLRequest::URLRequest(std::string url, URLRequestCachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), timeout_(timeoutInterval), cachePolicy_(cachePolicy) {}

void URLRequest::setValue(std::optional<std::string> value, std::string_view field) {
    if (value) {
        headers_.set(field, std::move(*value));
    } else {
        headers_.remove(field);
    }
}

std::string URLRequest::URLPath() const {
    const auto url = ns::URL::URLWithString(url_);
    return url ? url->path() : std::string();
}

std::string URLRequest::URLPathExtension() const {
    const auto url = ns::URL::URLWithString(url_);
    return url ? url->pathExtension() : std::string();
}

}  // namespace net
