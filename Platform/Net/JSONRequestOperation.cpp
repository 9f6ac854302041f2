/*
 * Parses a finished JSON operation's body once, on first request, under a mutex that also guards
 * the reading options and the parse error. responseJSON caches both the value and any error, and
 * error prefers that parse error over the base operation's own. contentTypesFromHTTPHeader splits
 * a comma-separated Accept value into media types.
 */
#include "Net/JSONRequestOperation.h"

#include <sstream>

#include "Foundation/JSONSerialization.h"

namespace net {

std::set<std::string> contentTypesFromHTTPHeader(const std::optional<std::string>& header) {
    std::set<std::string> types;
    if (!header) {
        return types;
    }
    std::stringstream items(*header);
    std::string item;
    // Each comma-separated item goes through mediaTypeOf, so "Application/JSON; q=0.9, text/html"
    // yields application/json and text/html; empty items are dropped.
    while (std::getline(items, item, ',')) {
        const std::string type = mediaTypeOf(item);
        if (!type.empty()) {
            types.insert(type);
        }
    }
    return types;
}

std::set<std::string> JSONRequestOperation::defaultAcceptableContentTypes() {
    return {"application/json", "text/json", "text/javascript", "text/html"};
}

bool JSONRequestOperation::canProcessRequest(const URLRequest& request) {
    const auto acceptable = defaultAcceptableContentTypes();
    for (const std::string& type : contentTypesFromHTTPHeader(request.valueForHTTPHeaderField("Accept"))) {
        if (acceptable.count(type)) {
            return true;
        }
    }
    // Unlike the image check, the extension is compared as given, so ".JSON" does not match.
    return request.URLPathExtension() == "json";
}

void JSONRequestOperation::setJSONReadingOptions(unsigned options) {
    std::lock_guard lock(jsonMutex_);
    // Options take effect only if set before the single parse in responseJSON.
    readingOptions_ = options;
}

ns::Value JSONRequestOperation::responseJSON() {
    std::lock_guard lock(jsonMutex_);
    // Before the operation finishes, the still-empty json_ is returned without setting parsed_, so
    // a call after finishing still parses.
    if (parsed_ || !isFinished()) {
        return json_;
    }
    // Set before parsing, so an empty body or a failed parse is never retried.
    parsed_ = true;
    const auto data = responseData();
    if (data && !data->empty()) {
        ns::Error error;
        if (auto value = ns::JSONSerialization::JSONObjectWithData(*data, readingOptions_, &error)) {
            json_ = std::move(*value);
        } else {
            jsonError_ = std::move(error);
        }
    }
    return json_;
}

std::optional<ns::Error> JSONRequestOperation::error() const {
    {
        // The inner scope releases jsonMutex_ before the base class runs.
        std::lock_guard lock(jsonMutex_);
        if (jsonError_) {
            return jsonError_;
        }
    }
    return HTTPRequestOperation::error();
}

// A concurrent queue: a large reply being parsed never keeps a later one waiting behind it.
std::shared_ptr<dispatch::Queue> JSONRequestOperation::processingQueue() const {
    return dispatch::Queue::global();
}

}  // namespace net
